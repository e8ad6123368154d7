#pragma once
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/packs/Pack.h"
#include "engine/core/Event.h"
#include "engine/store/SettingsStore.h"
#include "settings/SettingsEnums.h"

namespace engine {
class Resources;
class World;
}  // namespace engine

namespace economy {

// The design catalogue and what the player has unlocked of it: per pack position and
// part (faces, back, background) one flag, persisted as 1 under "CardFaceKey{i}",
// "CardBackKey{i}" and "BackgroundKey{i}". Flags only ever go from locked to unlocked.
class PacksManager {
 public:
  static constexpr const char* CardFaceKey = "CardFaceKey";
  static constexpr const char* CardBackKey = "CardBackKey";
  static constexpr const char* BackgroundKey = "BackgroundKey";
  // The catalogue as the build copies it into the resource folder.
  static constexpr const char* kCataloguePath = "cards/catalogue";
  static constexpr int kMaxPrice = 1'000'000'000;
  static constexpr int kFreePacks = 2;  // positions every player owns

  explicit PacksManager(engine::ISettingsStore& store, IPackResources* resources = nullptr);

  // The source of every picture; the packs use it too.
  void SetResources(IPackResources* resources);
  IPackResources* Resources() const { return _resources; }

  // Catalogue. A document with a pack whose ID is not its position, an unknown type, a
  // wrong type of field or a price out of range is refused whole with an error line,
  // and the catalogue already held stays. The error text is returned through `error`.
  static std::optional<std::vector<Pack>> ParseCatalogue(const nlohmann::json& doc, std::string* error = nullptr);
  bool LoadCatalogue(const nlohmann::json& doc);
  bool LoadCatalogueFromResources(engine::Resources& resources);  // reads kCataloguePath
  bool SetPacks(std::vector<Pack> packs);

  int PackCount() const { return static_cast<int>(_packs.size()); }
  // Null (with a log line) outside the catalogue.
  const Pack* GetPack(int index) const;
  std::vector<const Pack*> GetPacks(PackType type) const;

  // A chosen design as stored (face, back or background index): a position outside the
  // catalogue, from an old or damaged file, reads as pack 0, with one log line per part
  // and value. The store keeps what it holds.
  int ResolveIndex(settings::PackPart part, int stored) const;
  const Pack* ChosenPack(settings::PackPart part, int stored) const { return GetPack(ResolveIndex(part, stored)); }
  // The same through the world's catalogue; with none registered only a negative index
  // is refused (it reads as 0).
  static int ResolveIndex(engine::World& world, settings::PackPart part, int stored);

  // Fills the unlock flags from the catalogue and the store.
  void LoadProducts();

  // Raised once per flag that goes from locked to unlocked (the part and the pack's
  // position), after the flag and its key are set; loading the flags raises nothing.
  engine::Event<settings::PackPart, int> OnUnlocked;

  // An index outside the catalogue is logged and changes nothing.
  void SetUnlockedCardFace(int index, bool persistent);
  void SetUnlockedCardBack(int index, bool persistent);
  void SetUnlockedBackground(int index, bool persistent);
  void SetPackUnlocked(int index, bool persistent);
  void UnlockAll(bool persistent, PackType type);

  // False (with a log line) outside the catalogue.
  bool IsCardFaceUnlocked(int index) const;
  bool IsCardBackUnlocked(int index) const;
  bool IsBackgroundUnlocked(int index) const;

  // Every entry unlocked, across every pack; false for an empty list.
  bool AllFacesUnlocked() const;
  bool AllBacksUnlocked() const;
  bool AllBackgrounds() const;

  // Catalogue-wide pictures; null with a log line when missing.
  Pack::Sprite GetIcon(rules::CardColor color) const;
  Pack::Sprite GetSpecialCardFrontForType(rules::SpecialCardType type) const;
  Pack::Sprite GetSpecialCardBack() const;
  Pack::Animation GetSpecialCardAnimatedBack() const;

 private:
  void SetUnlocked(settings::PackPart part, std::vector<bool>& list, const char* key, const char* what, int index,
                   bool persistent);
  bool IsUnlocked(const std::vector<bool>& list, const char* what, int index) const;
  Pack::Sprite Picture(const std::string& path) const;

  engine::ISettingsStore& _store;
  IPackResources* _resources = nullptr;
  std::vector<Pack> _packs;
  std::vector<std::string> _icons;               // by CardColor
  std::vector<std::string> _specialCardsFronts;  // by SpecialCardType
  std::string _specialCardBackSprite;
  std::string _specialCardBackAnimation;
  std::vector<bool> _cardFaceUnlocked, _cardBackUnlocked, _backgroundUnlocked;
  mutable std::set<std::pair<settings::PackPart, int>> refusedIndices_;  // logged once each
};

}  // namespace economy
