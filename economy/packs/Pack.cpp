/*
 * Turns a pack id into resource paths and loads the pack's pictures and back animation through
 * them. The static path builders are pure string work and are shared by the loaders and by
 * FilesPresent, so both look in the same place. Nothing loaded is stored in the pack: each getter
 * asks the resource source again. A failed load is logged and reaches the caller as null.
 */
#include "economy/packs/Pack.h"

#include "engine/core/Log.h"

namespace economy {
namespace {

// The order here does not affect GetCardsDictionary, since its map sorts by key.
constexpr rules::CardColor kSuits[] = {rules::CardColor::Hearts, rules::CardColor::Diamonds,
                                       rules::CardColor::Spades, rules::CardColor::Clubs};

// An enum can hold a number outside its named values, so the range is tested on the underlying
// integer, 0 to 3.
bool ValidSuit(rules::CardColor c) {
  auto v = static_cast<std::int32_t>(c);
  return v >= 0 && v < 4;
}

}  // namespace

const char* ToString(PackType type) {
  switch (type) {
    case PackType::Normal: return "Normal";
    case PackType::DailyReward: return "DailyReward";
    case PackType::Premium: return "Premium";
  }
  return "Unknown";
}

std::optional<PackType> ParsePackType(std::string_view name) {
  // Comparing against ToString keeps the two directions in step. The match is exact and
  // case-sensitive, and "Unknown" parses to nothing.
  for (PackType t : {PackType::Normal, PackType::DailyReward, PackType::Premium})
    if (name == ToString(t)) return t;
  return std::nullopt;
}

Pack::Pack(int id, PackType type, int cardFacePrice, int cardBackPrice, int backgroundPrice, std::string name)
    : _id(id),
      _type(type),
      _cardFacePrice(cardFacePrice),
      _cardBackPrice(cardBackPrice),
      _backgroundPrice(backgroundPrice),
      _name(std::move(name)) {}

std::string Pack::FolderPath(int id) { return "cards/pack_" + std::to_string(id) + "/"; }
// Neither argument is checked here; GetCardFront does that first. For pack 3 and index 12 the path
// is "cards/pack_3/cards/", the suit's name, then "/12".
std::string Pack::CardFrontPath(int id, rules::CardColor color, int index) {
  return FolderPath(id) + "cards/" + rules::ToString(color) + "/" + std::to_string(index);
}
std::string Pack::BackgroundPath(int id) { return FolderPath(id) + "background/bg"; }
std::string Pack::BackgroundSmallPath(int id) { return FolderPath(id) + "background/bg_small"; }
std::string Pack::AcePath(int id) { return FolderPath(id) + "background/ace"; }
std::string Pack::ExtraPath(int id) { return FolderPath(id) + "background/reload"; }
std::string Pack::FramePath(int id) { return FolderPath(id) + "background/frame"; }
std::string Pack::BackSpritePath(int id) { return FolderPath(id) + "back/back"; }
std::string Pack::BackAnimationPath(int id) { return FolderPath(id) + "back/animation/skeleton_SkeletonData"; }

Pack::Sprite Pack::LoadSprite(const std::string& path) const {
  // A pack without a resource source and a missing picture end the same way, with a warning and
  // null.
  Sprite s = _resources ? _resources->LoadSprite(path) : nullptr;
  if (!s) engine::Log::Warn("Pack " + std::to_string(_id) + ": no picture at \"" + path + "\"");
  return s;
}

Pack::Sprite Pack::GetCardFront(rules::CardColor color, int index) const {
  if (!ValidSuit(color) || index < 0 || index >= kRanks) {
    engine::Log::Warn("Pack " + std::to_string(_id) + ": no card front for suit " +
                      std::to_string(static_cast<std::int32_t>(color)) + ", rank index " + std::to_string(index));
    return nullptr;
  }
  return LoadSprite(CardFrontPath(_id, color, index));
}

std::vector<Pack::Sprite> Pack::GetCardsFronts(rules::CardColor color) const {
  std::vector<Sprite> fronts;
  fronts.reserve(kRanks);
  // A front that fails to load stays in the list as null, so position i always means rank index i.
  for (int i = 0; i < kRanks; ++i) fronts.push_back(GetCardFront(color, i));
  return fronts;
}

std::map<rules::CardColor, std::vector<Pack::Sprite>> Pack::GetCardsDictionary() const {
  std::map<rules::CardColor, std::vector<Sprite>> all;
  for (rules::CardColor c : kSuits) all.emplace(c, GetCardsFronts(c));
  return all;
}

bool Pack::FilesPresent(settings::PackPart part) const {
  // With no resource source there is nothing to look up and the part counts as present, although
  // the loaders return null in that state.
  if (!_resources) return true;
  switch (part) {
    case settings::PackPart::Front:
      // One file answers for the whole set: the Hearts front with the highest index. The check
      // only asks whether it exists and loads nothing.
      return _resources->Has(CardFrontPath(_id, rules::CardColor::Hearts, kRanks - 1));
    case settings::PackPart::Back:
      return _resources->Has(BackSpritePath(_id));
    case settings::PackPart::Background:
      return _resources->Has(BackgroundSmallPath(_id));
  }
  return true;
}

Pack::Sprite Pack::GetBackground() const { return LoadSprite(BackgroundPath(_id)); }
Pack::Sprite Pack::GetBackgroundSmall() const { return LoadSprite(BackgroundSmallPath(_id)); }
Pack::Sprite Pack::GetAce() const { return LoadSprite(AcePath(_id)); }
Pack::Sprite Pack::GetExtra() const { return LoadSprite(ExtraPath(_id)); }
Pack::Sprite Pack::GetFrame() const { return LoadSprite(FramePath(_id)); }
Pack::Sprite Pack::GetBackSprite() const { return LoadSprite(BackSpritePath(_id)); }

Pack::Animation Pack::GetBackAnimation() const {
  std::string path = BackAnimationPath(_id);
  Animation a = _resources ? _resources->LoadAnimation(path) : nullptr;
  if (!a) engine::Log::Warn("Pack " + std::to_string(_id) + ": no animation at \"" + path + "\"");
  return a;
}

}  // namespace economy
