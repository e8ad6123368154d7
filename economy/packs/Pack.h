#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "economy/packs/PackResources.h"
#include "engine/core/Random.h"
#include "rules/CardData.h"
#include "rules/PackDeck.h"
#include "settings/SettingsEnums.h"

namespace economy {

// How a pack is obtained.
enum class PackType : std::int32_t { Normal = 0, DailyReward = 1, Premium = 2 };

const char* ToString(PackType type);
std::optional<PackType> ParsePackType(std::string_view name);

// One design pack: its number, how it is obtained, its prices, and where its pictures
// are. Nothing is kept here: every getter looks its resource up by path (the resource
// layer caches), and a missing one gives null with a log line.
class Pack {
 public:
  using Sprite = std::shared_ptr<engine::Sprite>;
  using Animation = std::shared_ptr<engine::VectorAnimation>;
  static constexpr int kRanks = 13;

  Pack() = default;
  Pack(int id, PackType type, int cardFacePrice = 0, int cardBackPrice = 0, int backgroundPrice = 0,
       std::string name = {});

  int ID() const { return _id; }
  PackType Type() const { return _type; }
  int CardFacePrice() const { return _cardFacePrice; }
  int CardBackPrice() const { return _cardBackPrice; }
  int BackgroundPrice() const { return _backgroundPrice; }
  const std::string& Name() const { return _name; }

  // The source the getters load from; without one they all give null.
  void SetResources(IPackResources* resources) { _resources = resources; }
  IPackResources* Resources() const { return _resources; }

  // index: rank 0 (Ace) to 12 (King); anything else gives null with a log line.
  Sprite GetCardFront(rules::CardColor color, int index) const;
  std::vector<Sprite> GetCardsFronts(rules::CardColor color) const;
  std::map<rules::CardColor, std::vector<Sprite>> GetCardsDictionary() const;
  Sprite GetBackground() const;
  Sprite GetBackgroundSmall() const;
  Sprite GetAce() const;
  Sprite GetExtra() const;  // the stock marker
  Sprite GetFrame() const;
  Sprite GetBackSprite() const;
  Animation GetBackAnimation() const;

  // Whether the files of one part of the design are there (a browser mounts most designs
  // a while after the start, all of a pack at once). True without a source.
  bool FilesPresent(settings::PackPart part) const;

  // The deck of a deal, from the rules.
  std::vector<rules::CardData> GetCardsData() const { return rules::PackDeck::GetCardsData(); }
  rules::PackDeck::SpecialList GetRandomSpecialCardsSequence(engine::IRandom& random) const {
    return rules::PackDeck::GetRandomSpecialCardsSequence(random);
  }
  std::vector<rules::CardData> AddSpecialCards(const std::vector<rules::CardData>& cards,
                                               const rules::PackDeck::SpecialList& specials) const {
    return rules::PackDeck::AddSpecialCards(cards, specials);
  }

  // Resource paths ("cards/pack_{id}/...").
  static std::string FolderPath(int id);
  static std::string CardFrontPath(int id, rules::CardColor color, int index);
  static std::string BackgroundPath(int id);
  static std::string BackgroundSmallPath(int id);
  static std::string AcePath(int id);
  static std::string ExtraPath(int id);
  static std::string FramePath(int id);
  static std::string BackSpritePath(int id);
  static std::string BackAnimationPath(int id);

 private:
  Sprite LoadSprite(const std::string& path) const;

  int _id = 0;
  PackType _type = PackType::Normal;
  int _cardFacePrice = 0, _cardBackPrice = 0, _backgroundPrice = 0;
  std::string _name;
  IPackResources* _resources = nullptr;
};

}  // namespace economy
