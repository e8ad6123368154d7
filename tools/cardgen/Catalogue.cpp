/*
 * Turns the catalogue's JSON text into checked pack entries, or into one error text.
 * ParseCatalogue walks the packs array in order and hands each element to ReadPack, which uses the
 * small readers to fetch a field, check its type and, for optional ones, fall back when it is
 * absent. A bad field throws a Refusal from wherever it is found and ParseCatalogue catches it, so
 * the first problem ends the parse and no partly read catalogue gets out.
 */
#include "tools/cardgen/Catalogue.h"

#include <nlohmann/json.hpp>

namespace cardgen {
namespace {

using nlohmann::json;

// Thrown by Refuse and caught in ParseCatalogue, where its text becomes the error.
struct Refusal {
  std::string text;
};

[[noreturn]] void Refuse(const std::string& where, const std::string& what) {
  throw Refusal{where + ": " + what};
}

// The fallback is for an absent key only; a key with a wrong value, null included, is refused. The
// contains check has to come first, since indexing a const json object with an absent key is
// undefined.
Rgb ReadColor(const json& obj, const char* key, Rgb fallback, const std::string& where) {
  if (!obj.contains(key)) return fallback;
  const json& v = obj[key];
  if (!v.is_string()) Refuse(where, std::string(key) + " must be a \"#rrggbb\" text");
  auto c = ParseRgb(v.get<std::string>());
  if (!c) Refuse(where, std::string(key) + " is not a \"#rrggbb\" colour: " + v.get<std::string>());
  return *c;
}

std::string ReadText(const json& obj, const char* key, const std::string& fallback,
                     const std::string& where) {
  if (!obj.contains(key)) return fallback;
  if (!obj[key].is_string()) Refuse(where, std::string(key) + " must be a text");
  return obj[key].get<std::string>();
}

// There is no fallback, so a pack must state each price, even one of 0. A value such as 10.0 is
// refused because the library reads it as a float.
int ReadPrice(const json& obj, const char* key, const std::string& where) {
  if (!obj.contains(key)) Refuse(where, std::string("missing ") + key);
  const json& v = obj[key];
  // The range is checked as long long before the conversion to int; its upper limit fits 32 bits.
  if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 1000000000)
    Refuse(where, std::string(key) + " must be a whole number from 0 to 1000000000");
  return v.get<int>();
}

// Returns a reference either into obj, which must outlive it, or to a static empty object. The
// empty one makes a pack without this section take all of the section's fallbacks.
const json& Section(const json& obj, const char* key, const std::string& where) {
  static const json empty = json::object();
  if (!obj.contains(key)) return empty;
  if (!obj[key].is_object()) Refuse(where, std::string(key) + " must be an object");
  return obj[key];
}

// The match is exact, so "normal" does not pass for "Normal".
bool OneOf(const std::string& v, std::initializer_list<const char*> allowed) {
  for (const char* a : allowed)
    if (v == a) return true;
  return false;
}

PackEntry ReadPack(const json& p, size_t position) {
  std::string where = "pack at position " + std::to_string(position);
  if (!p.is_object()) Refuse(where, "must be an object");
  if (!p.contains("ID") || !p["ID"].is_number_integer()) Refuse(where, "missing integer ID");
  PackEntry e;
  e.id = p["ID"].get<int>();
  // Folders are named by ID while unlock keys use the position: they must agree.
  if (e.id < 0 || static_cast<size_t>(e.id) != position)
    Refuse(where, "ID " + std::to_string(e.id) + " does not equal its catalogue position " +
                      std::to_string(position));
  e.type = ReadText(p, "PackType", "", where);
  if (!OneOf(e.type, {"Normal", "DailyReward", "Premium"}))
    Refuse(where, "PackType must be Normal, DailyReward or Premium, not \"" + e.type + "\"");
  e.facePrice = ReadPrice(p, "CardFacePrice", where);
  e.backPrice = ReadPrice(p, "CardBackPrice", where);
  e.backgroundPrice = ReadPrice(p, "BackgroundPrice", where);
  e.name = ReadText(p, "Name", "Pack " + std::to_string(position), where);

  const json& anim = Section(p, "BackAnimation", where);
  e.animation = ReadText(anim, "Animation", "animation", where);
  e.skin = ReadText(anim, "Skin", "default", where);

  const json& f = Section(p, "Face", where);
  e.face.style = ReadText(f, "Style", "classic", where);
  if (!OneOf(e.face.style, {"classic", "modern", "easyread", "dark", "fourcolor", "vintage"}))
    Refuse(where, "unknown Face.Style \"" + e.face.style + "\"");
  e.face.paper = ReadColor(f, "Paper", {1, 1, 1}, where);
  e.face.border = ReadColor(f, "Border", {0.72, 0.72, 0.76}, where);
  // Red and Black are not stored; they serve as fallbacks for the suits. A pack giving Red and
  // Diamonds gets its Hearts from Red and its Diamonds from their own key.
  Rgb red = ReadColor(f, "Red", {0.82, 0.1, 0.14}, where);
  Rgb black = ReadColor(f, "Black", {0.1, 0.1, 0.12}, where);
  e.face.suits[0] = ReadColor(f, "Hearts", red, where);
  e.face.suits[1] = ReadColor(f, "Diamonds", red, where);
  e.face.suits[2] = ReadColor(f, "Spades", black, where);
  e.face.suits[3] = ReadColor(f, "Clubs", black, where);
  e.face.accent = ReadColor(f, "Accent", {0.85, 0.65, 0.15}, where);
  e.face.robe = ReadColor(f, "Robe", {0.15, 0.3, 0.65}, where);
  // Text other than "serif" leaves this false without a refusal.
  e.face.serif = ReadText(f, "Font", "sans", where) == "serif";

  const json& b = Section(p, "Back", where);
  e.back.pattern = ReadText(b, "Pattern", "diamonds", where);
  if (!OneOf(e.back.pattern, {"diamonds", "stripes", "dots", "waves", "chevron", "stars", "checks",
                              "rings", "argyle", "sunburst", "scales", "lattice"}))
    Refuse(where, "unknown Back.Pattern \"" + e.back.pattern + "\"");
  e.back.base = ReadColor(b, "Base", {0.1, 0.3, 0.7}, where);
  e.back.ink = ReadColor(b, "Ink", {0.2, 0.45, 0.9}, where);
  e.back.frame = ReadColor(b, "Frame", {1, 1, 1}, where);
  e.back.emblem = ReadColor(b, "Emblem", {1, 0.85, 0.3}, where);

  const json& t = Section(p, "Background", where);
  e.table.kind = ReadText(t, "Kind", "felt", where);
  if (!OneOf(e.table.kind, {"felt", "wood", "gradient", "radial", "lattice"}))
    Refuse(where, "unknown Background.Kind \"" + e.table.kind + "\"");
  e.table.inner = ReadColor(t, "Inner", {0.1, 0.5, 0.25}, where);
  e.table.outer = ReadColor(t, "Outer", {0.03, 0.25, 0.12}, where);
  e.table.marker = ReadColor(t, "Marker", {1, 1, 1}, where);
  return e;
}

}  // namespace

std::optional<Catalogue> ParseCatalogue(const std::string& text, std::string& error) {
  // With exceptions off, broken JSON comes back as a discarded value instead of throwing.
  json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    error = "catalogue is not valid JSON";
    return std::nullopt;
  }
  try {
    if (!doc.is_object() || !doc.contains("packs") || !doc["packs"].is_array())
      Refuse("catalogue", "needs a \"packs\" array");
    const json& packs = doc["packs"];
    if (packs.size() < 2) Refuse("catalogue", "needs at least two packs (the two free ones)");
    Catalogue cat;
    for (size_t i = 0; i < packs.size(); ++i) cat.packs.push_back(ReadPack(packs[i], i));
    return cat;
  } catch (const Refusal& r) {
    error = r.text;
  } catch (const nlohmann::json::exception& e) {
    // Type errors raised by the library itself while values are read also end up as an error text.
    error = std::string("catalogue: ") + e.what();
  }
  return std::nullopt;
}

}  // namespace cardgen
