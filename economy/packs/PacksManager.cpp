/*
 * Holds the pack catalogue, the unlock flags for its three parts and the paths of the pictures
 * shared by all packs. A catalogue goes through ParseCatalogue and SetPacks, which replace the
 * held packs only when the whole new list is good. LoadProducts must follow, because the flag
 * lists are built there from the packs and the store, and the unlock methods and queries check
 * against those lists. Unlocking goes through SetUnlocked, which sets the flag, optionally writes
 * the store key, then raises OnUnlocked.
 */
#include "economy/packs/PacksManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"

namespace economy {
namespace {

// These words go into log lines only; the store keys are separate constants.
const char* const kFaces = "card face";
const char* const kBacks = "card back";
const char* const kBackgrounds = "background";

// std::all_of gives true for an empty list, so without the first test everything would count as
// unlocked before LoadProducts.
bool AllTrue(const std::vector<bool>& list) {
  return !list.empty() && std::all_of(list.begin(), list.end(), [](bool b) { return b; });
}

// An optional whole number in [0, kMaxPrice]; false with the reason when it is not.
bool ReadPrice(const nlohmann::json& entry, const char* key, int& out, std::string& why) {
  // A missing key is accepted and leaves the price at 0.
  out = 0;
  auto it = entry.find(key);
  if (it == entry.end()) return true;
  if (!it->is_number_integer()) {
    why = std::string(key) + " is not a whole number";
    return false;
  }
  // Read in 64 bits so the range is checked before narrowing: 3000000000 is refused here instead
  // of wrapping in an int.
  auto v = it->get<std::int64_t>();
  if (v < 0 || v > PacksManager::kMaxPrice) {
    why = std::string(key) + " " + std::to_string(v) + " is out of range";
    return false;
  }
  out = static_cast<int>(v);
  return true;
}

}  // namespace

// The order of suits matters: GetIcon uses the number of a CardColor as the position in _icons.
PacksManager::PacksManager(engine::ISettingsStore& store, IPackResources* resources) : _store(store) {
  for (rules::CardColor c : {rules::CardColor::Hearts, rules::CardColor::Diamonds, rules::CardColor::Spades,
                             rules::CardColor::Clubs})
    _icons.push_back(std::string("cards/icons/") + rules::ToString(c));
  // Indexed by the number of a SpecialCardType, so the order must follow that enum.
  _specialCardsFronts = {"cards/special/front_gold", "cards/special/front_hint", "cards/special/front_undo"};
  _specialCardBackSprite = "cards/special/back";
  _specialCardBackAnimation = "cards/special/animation/skeleton_SkeletonData";
  SetResources(resources);
}

// The manager and its packs keep the bare pointer and do not own it. The source must outlive them
// or be replaced here first; null is allowed and leaves them without pictures.
void PacksManager::SetResources(IPackResources* resources) {
  _resources = resources;
  for (Pack& p : _packs) p.SetResources(resources);
}

// Builds a separate list and gives up at the first bad entry, so a caller never sees half a
// catalogue. The error text names the entry by its position, counted from 0.
std::optional<std::vector<Pack>> PacksManager::ParseCatalogue(const nlohmann::json& doc, std::string* error) {
  auto refuse = [error](const std::string& why) -> std::optional<std::vector<Pack>> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (!doc.is_object() || !doc.contains("packs") || !doc["packs"].is_array())
    return refuse("no \"packs\" list");
  std::vector<Pack> packs;
  const auto& list = doc["packs"];
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto& e = list[i];
    std::string at = "pack at position " + std::to_string(i) + ": ";
    if (!e.is_object()) return refuse(at + "not an object");
    auto id = e.find("ID");
    if (id == e.end() || !id->is_number_integer()) return refuse(at + "ID is missing or not a whole number");
    // The first entry must have ID 0, the second ID 1 and so on. Inserting or reordering entries
    // therefore means renumbering them, which also moves them to other folders and unlock keys.
    if (id->get<std::int64_t>() != static_cast<std::int64_t>(i))
      return refuse(at + "ID " + std::to_string(id->get<std::int64_t>()) + " does not equal its catalogue position " +
                    std::to_string(i));
    auto type = e.find("PackType");
    std::optional<PackType> t = (type != e.end() && type->is_string()) ? ParsePackType(type->get<std::string>())
                                                                       : std::nullopt;
    if (!t) return refuse(at + "PackType is missing or unknown");
    int face = 0, back = 0, bg = 0;
    std::string why;
    // The chain stops at the first bad price, so why describes that one.
    if (!ReadPrice(e, "CardFacePrice", face, why) || !ReadPrice(e, "CardBackPrice", back, why) ||
        !ReadPrice(e, "BackgroundPrice", bg, why))
      return refuse(at + why);
    std::string name;
    if (auto n = e.find("Name"); n != e.end()) {
      if (!n->is_string()) return refuse(at + "Name is not a text");
      name = n->get<std::string>();
    }
    packs.emplace_back(static_cast<int>(i), *t, face, back, bg, std::move(name));
  }
  return packs;
}

// Replaces the packs but not the unlock flags; call LoadProducts after a success.
bool PacksManager::LoadCatalogue(const nlohmann::json& doc) {
  std::string why;
  auto packs = ParseCatalogue(doc, &why);
  if (!packs) {
    engine::Log::Error("PacksManager: catalogue refused: " + why);
    return false;
  }
  return SetPacks(std::move(*packs));
}

bool PacksManager::LoadCatalogueFromResources(engine::Resources& resources) {
  auto doc = resources.LoadJson(kCataloguePath);
  if (!doc) {
    engine::Log::Error(std::string("PacksManager: no catalogue at \"") + kCataloguePath + "\"");
    return false;
  }
  return LoadCatalogue(*doc);
}

// Checks the IDs again because callers can pass packs that never went through ParseCatalogue. On
// success, pointers handed out earlier by GetPack and GetPacks are no longer valid.
bool PacksManager::SetPacks(std::vector<Pack> packs) {
  // Folders are named by ID and unlock keys by position: they must agree.
  for (std::size_t i = 0; i < packs.size(); ++i) {
    if (packs[i].ID() != static_cast<int>(i)) {
      engine::Log::Error("PacksManager: catalogue refused: pack at position " + std::to_string(i) + ": ID " +
                         std::to_string(packs[i].ID()) + " does not equal its catalogue position " +
                         std::to_string(i));
      return false;
    }
  }
  _packs = std::move(packs);
  // Packs from the parser have no source yet; without this their picture getters would give null.
  for (Pack& p : _packs) p.SetResources(_resources);
  return true;
}

// The pointer refers into _packs and lasts until the next successful SetPacks.
const Pack* PacksManager::GetPack(int index) const {
  if (index < 0 || index >= PackCount()) {
    engine::Log::Warn("PacksManager: no pack at position " + std::to_string(index) + " (catalogue of " +
                      std::to_string(PackCount()) + ")");
    return nullptr;
  }
  return &_packs[static_cast<std::size_t>(index)];
}

// With 5 packs, a stored 7 or -1 gives 0 and a stored 4 stays 4. An empty catalogue gives 0 as
// well, so ChosenPack can still return null.
int PacksManager::ResolveIndex(settings::PackPart part, int stored) const {
  if (stored >= 0 && stored < PackCount()) return stored;
  // insert reports true only for a new pair, which keeps a value resolved again and again from
  // filling the log. The set is not cleared when the catalogue changes.
  if (refusedIndices_.insert({part, stored}).second) {
    const char* what = part == settings::PackPart::Back         ? kBacks
                       : part == settings::PackPart::Background ? kBackgrounds
                                                                : kFaces;
    engine::Log::Warn(std::string("PacksManager: the chosen ") + what + " " + std::to_string(stored) +
                      " is outside the catalogue of " + std::to_string(PackCount()) + "; pack 0 is shown");
  }
  return 0;
}

int PacksManager::ResolveIndex(engine::World& world, settings::PackPart part, int stored) {
  if (const auto* packs = world.Resolve<PacksManager>()) return packs->ResolveIndex(part, stored);
  // With no catalogue to compare against, 7 stays 7 and -1 becomes 0, so the result may lie
  // outside a catalogue registered later.
  return stored < 0 ? 0 : stored;
}

// Pointers come in catalogue order and last as long as those from GetPack.
std::vector<const Pack*> PacksManager::GetPacks(PackType type) const {
  std::vector<const Pack*> out;
  for (const Pack& p : _packs)
    if (p.Type() == type) out.push_back(&p);
  return out;
}

// Rebuilds all three lists, one entry per pack, so an unlock made with persistent false is lost
// here unless the pack is owned anyway.
void PacksManager::LoadProducts() {
  _cardFaceUnlocked.clear();
  _cardBackUnlocked.clear();
  _backgroundUnlocked.clear();
  for (int i = 0; i < PackCount(); ++i) {
    // Positions 0 and 1 and the Premium packs are owned without a look at the store, and nothing
    // is written for them. A Normal pack at position 2 needs a stored 1 under "CardFaceKey2" for
    // its faces.
    bool owned = i < kFreePacks || _packs[static_cast<std::size_t>(i)].Type() == PackType::Premium;
    std::string n = std::to_string(i);
    _cardFaceUnlocked.push_back(owned || _store.GetInt(std::string(CardFaceKey) + n, 0) == 1);
    _cardBackUnlocked.push_back(owned || _store.GetInt(std::string(CardBackKey) + n, 0) == 1);
    _backgroundUnlocked.push_back(owned || _store.GetInt(std::string(BackgroundKey) + n, 0) == 1);
  }
}

// The bound is the flag list, not the catalogue, so before LoadProducts each index is refused.
void PacksManager::SetUnlocked(settings::PackPart part, std::vector<bool>& list, const char* key, const char* what,
                               int index, bool persistent) {
  if (index < 0 || index >= static_cast<int>(list.size())) {
    engine::Log::Warn(std::string("PacksManager: cannot unlock the ") + what + " of pack " + std::to_string(index) +
                      ": outside the " + std::to_string(list.size()) + " loaded products");
    return;
  }
  // Read before the flag is set, so that unlocking an open part again raises no event.
  const bool wasLocked = !list[static_cast<std::size_t>(index)];
  list[static_cast<std::size_t>(index)] = true;
  // Written even when the flag was already set, so an unlock made for the session can be made
  // lasting by a second call.
  if (persistent) _store.SetInt(std::string(key) + std::to_string(index), 1);
  // Comes last so that handlers already see the new flag and key.
  if (wasLocked) OnUnlocked.Invoke(part, index);
}

// This and the next two methods tie a part to its list, key and log word. The four must match, or
// the event, the memory and the store would disagree.
void PacksManager::SetUnlockedCardFace(int index, bool persistent) {
  SetUnlocked(settings::PackPart::Front, _cardFaceUnlocked, CardFaceKey, kFaces, index, persistent);
}
void PacksManager::SetUnlockedCardBack(int index, bool persistent) {
  SetUnlocked(settings::PackPart::Back, _cardBackUnlocked, CardBackKey, kBacks, index, persistent);
}
void PacksManager::SetUnlockedBackground(int index, bool persistent) {
  SetUnlocked(settings::PackPart::Background, _backgroundUnlocked, BackgroundKey, kBackgrounds, index, persistent);
}

// Raises up to three events, in the order face, back, background; parts already open raise none.
void PacksManager::SetPackUnlocked(int index, bool persistent) {
  SetUnlockedCardFace(index, persistent);
  SetUnlockedCardBack(index, persistent);
  SetUnlockedBackground(index, persistent);
}

// The ID serves as the position, which SetPacks guarantees. The loop walks pointers into _packs,
// so a handler of OnUnlocked must not replace the catalogue meanwhile.
void PacksManager::UnlockAll(bool persistent, PackType type) {
  for (const Pack* p : GetPacks(type)) SetPackUnlocked(p->ID(), persistent);
}

// Before LoadProducts the lists are empty, so any index is logged and reads as locked.
bool PacksManager::IsUnlocked(const std::vector<bool>& list, const char* what, int index) const {
  if (index < 0 || index >= static_cast<int>(list.size())) {
    engine::Log::Warn(std::string("PacksManager: no ") + what + " at position " + std::to_string(index) + " (" +
                      std::to_string(list.size()) + " loaded products)");
    return false;
  }
  return list[static_cast<std::size_t>(index)];
}

bool PacksManager::IsCardFaceUnlocked(int index) const { return IsUnlocked(_cardFaceUnlocked, kFaces, index); }
bool PacksManager::IsCardBackUnlocked(int index) const { return IsUnlocked(_cardBackUnlocked, kBacks, index); }
bool PacksManager::IsBackgroundUnlocked(int index) const {
  return IsUnlocked(_backgroundUnlocked, kBackgrounds, index);
}

bool PacksManager::AllFacesUnlocked() const { return AllTrue(_cardFaceUnlocked); }
bool PacksManager::AllBacksUnlocked() const { return AllTrue(_cardBackUnlocked); }
bool PacksManager::AllBackgrounds() const { return AllTrue(_backgroundUnlocked); }

// A missing source and a missing picture give the same null and log line.
Pack::Sprite PacksManager::Picture(const std::string& path) const {
  Pack::Sprite s = _resources ? _resources->LoadSprite(path) : nullptr;
  if (!s) engine::Log::Warn("PacksManager: no picture at \"" + path + "\"");
  return s;
}

Pack::Sprite PacksManager::GetIcon(rules::CardColor color) const {
  // Checked as a number, since an enum variable can hold a value that has no icon.
  auto i = static_cast<std::int32_t>(color);
  if (i < 0 || i >= static_cast<std::int32_t>(_icons.size())) {
    engine::Log::Warn("PacksManager: no icon for suit " + std::to_string(i));
    return nullptr;
  }
  return Picture(_icons[static_cast<std::size_t>(i)]);
}

Pack::Sprite PacksManager::GetSpecialCardFrontForType(rules::SpecialCardType type) const {
  auto i = static_cast<std::int32_t>(type);
  if (i < 0 || i >= static_cast<std::int32_t>(_specialCardsFronts.size())) {
    engine::Log::Warn("PacksManager: no special-card front for type " + std::to_string(i));
    return nullptr;
  }
  return Picture(_specialCardsFronts[static_cast<std::size_t>(i)]);
}

Pack::Sprite PacksManager::GetSpecialCardBack() const { return Picture(_specialCardBackSprite); }

Pack::Animation PacksManager::GetSpecialCardAnimatedBack() const {
  Pack::Animation a = _resources ? _resources->LoadAnimation(_specialCardBackAnimation) : nullptr;
  if (!a) engine::Log::Warn("PacksManager: no animation at \"" + _specialCardBackAnimation + "\"");
  return a;
}

}  // namespace economy
