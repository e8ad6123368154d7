/*
 * Builds the animated king and queen as Lottie JSON, writes a file for each and tests them with
 * rlottie. The small functions at the top return single JSON nodes, which Legs, Body, Face and the
 * like combine into drawings. AddSegment gives those drawings their motion for one segment in a
 * Timeline, and CharacterJson joins the segments of kCharacterSegments end to end into one
 * document. WriteCharacters saves that text, loads it into rlottie and renders the middle frame of
 * each segment. List order matters throughout, as Lottie draws what comes first on top.
 */
#include "tools/cardgen/Characters.h"

#include <rlottie.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

namespace cardgen {
namespace {

// rlottie reads a shape's "ty" before its other keys, so key order must be kept.
using json = nlohmann::ordered_json;

struct Rgb {
  double r, g, b;
};

// FindLook fills this by position, so swapping the two colours or the two flags here would still
// compile and change the characters.
struct Look {
  std::string name;
  Rgb border;     // the card's edge and the arms
  Rgb pip;        // the suit on the belly
  bool heart;     // heart pip, else diamond
  bool queen;     // tiara, hair and lashes; else crown and moustache
};

const Rgb kPaper{0.99, 0.988, 0.972};
const Rgb kGold{0.788, 0.631, 0.231};  // the classic pack's accent
const Rgb kGoldDark{0.55, 0.40, 0.10};
const Rgb kInk{0.13, 0.11, 0.16};
const Rgb kRed{0.78, 0.14, 0.18};
const Rgb kBlue{0.165, 0.298, 0.612};  // the classic pack's robe
const Rgb kCheek{1.0, 0.52, 0.58};

// A Lottie property that does not change. A braced list of plain numbers becomes a JSON array, a
// list of pairs that start with a text becomes an object; the builders here rely on both.
json Static(json v) { return {{"a", 0}, {"k", std::move(v)}}; }

struct Key {
  int t;
  json v;
};

// Eased in and out between keys; the last key holds.
json Animated(const std::vector<Key>& keys) {
  json k = json::array();
  for (size_t i = 0; i < keys.size(); ++i) {
    // Lottie keys hold arrays, so a bare number such as an angle of 18 becomes [18].
    json s = keys[i].v.is_array() ? keys[i].v : json::array({keys[i].v});
    json entry = {{"t", keys[i].t}, {"s", s}};
    // The handles are flat at both ends, which gives the slow start and stop. The last key gets
    // none, as nothing follows it.
    if (i + 1 < keys.size()) {
      entry["i"] = {{"x", {0.45}}, {"y", {1}}};
      entry["o"] = {{"x", {0.55}}, {"y", {0}}};
    }
    k.push_back(std::move(entry));
  }
  return {{"a", 1}, {"k", std::move(k)}};
}

json Color(Rgb c) { return {c.r, c.g, c.b, 1}; }
json Fill(Rgb c, double opacity = 100) {
  return {{"ty", "fl"}, {"c", Static(Color(c))}, {"o", Static(opacity)}, {"r", 1}};
}
// Cap and join style 2 is round, so open lines such as arms and lashes get round ends.
json Stroke(Rgb c, double width, double opacity = 100) {
  return {{"ty", "st"}, {"c", Static(Color(c))}, {"o", Static(opacity)}, {"w", Static(width)},
          {"lc", 2}, {"lj", 2}, {"ml", 4}};
}
// x and y are the centre, w and h the full size. Rect works the same way: the card's Rect(0, -80,
// 126, 162, 16) covers x -63 to 63 and y -161 to 1.
json Ellipse(double x, double y, double w, double h) {
  return {{"ty", "el"}, {"d", 1}, {"p", Static({x, y})}, {"s", Static({w, h})}};
}
json Rect(double x, double y, double w, double h, double r) {
  return {{"ty", "rc"}, {"d", 1}, {"p", Static({x, y})}, {"s", Static({w, h})}, {"r", Static(r)}};
}

struct Pt {
  double x, y;
};
// A path through points; in/out tangents relative to each point (zero when omitted).
json Path(const std::vector<Pt>& v, bool closed, const std::vector<Pt>& in = {}, const std::vector<Pt>& out = {}) {
  json jv = json::array(), ji = json::array(), jo = json::array();
  for (size_t i = 0; i < v.size(); ++i) {
    jv.push_back({v[i].x, v[i].y});
    // Lottie needs the three lists equally long, so missing tangents are filled with zeros.
    Pt a = i < in.size() ? in[i] : Pt{0, 0}, b = i < out.size() ? out[i] : Pt{0, 0};
    ji.push_back({a.x, a.y});
    jo.push_back({b.x, b.y});
  }
  return {{"ty", "sh"}, {"d", 1}, {"ks", Static({{"c", closed}, {"v", jv}, {"i", ji}, {"o", jo}})}};
}

// The anchor a is the pivot for scale and rotation and lands on p. Equal values for both pivot the
// group there without moving it, as Eyes does.
json GroupTransform(json p = Static({0, 0}), json a = Static({0, 0}), json s = Static({100, 100}),
                    json r = Static(0), json o = Static(100)) {
  return {{"ty", "tr"}, {"p", std::move(p)}, {"a", std::move(a)}, {"s", std::move(s)}, {"r", std::move(r)},
          {"o", std::move(o)}, {"sk", Static(0)}, {"sa", Static(0)}};
}

// Paths first, then their paint; the transform closes the group.
json Group(const std::string& name, std::vector<json> items, json tr = GroupTransform()) {
  json it = json::array();
  for (auto& i : items) it.push_back(std::move(i));
  it.push_back(std::move(tr));
  return {{"ty", "gr"}, {"nm", name}, {"it", std::move(it)}};
}

// The anchor is fixed, so a layer turns and scales about its own (0, 0). That is why the arms are
// drawn hanging from (0, 0), and why the crown, which tilts about another point, writes its own
// transform.
json LayerTransform(json p = Static({0, 0, 0}), json r = Static(0), json s = Static({100, 100, 100}),
                    json o = Static(100)) {
  return {{"o", std::move(o)}, {"r", std::move(r)}, {"p", std::move(p)}, {"a", Static({0, 0, 0})},
          {"s", std::move(s)}};
}

struct Segment {
  int start, length;
  // Rounds to the nearest frame: with start 60 and length 45, At(0.5) is 60 + 23 = 83. At(1) is
  // the first frame after the segment.
  int At(double fraction) const { return start + static_cast<int>(fraction * length + 0.5); }
};

// Collects the layers of one segment and numbers them from 1, which leaves 0 free to mean no
// parent.
class Timeline {
 public:
  // Groups are given back to front; Lottie draws the first one on top.
  void Shape(const std::string& name, Segment seg, json ks, std::vector<json> backToFront, int parent) {
    json shapes = json::array();
    for (auto it = backToFront.rbegin(); it != backToFront.rend(); ++it) shapes.push_back(std::move(*it));
    json layer = {{"ddd", 0}, {"ind", ++next_}, {"ty", 4}, {"nm", name}};
    if (parent > 0) layer["parent"] = parent;
    layer["sr"] = 1;
    layer["ks"] = std::move(ks);
    layer["ao"] = 0;
    layer["shapes"] = std::move(shapes);
    // The layer shows from ip up to but not including op, so one segment's layers vanish as the
    // next ones appear. With st at 0, key times count from the start of the whole animation, not
    // of the segment.
    layer["ip"] = seg.start;
    layer["op"] = seg.start + seg.length;
    layer["st"] = 0;
    layer["bm"] = 0;
    // Called front first, as Lottie lists its layers.
    layers_.push_back(std::move(layer));
  }
  // A null layer draws nothing; other layers use the returned id to follow its motion.
  int Null(const std::string& name, Segment seg, json ks) {
    json layer = {{"ddd", 0}, {"ind", ++next_}, {"ty", 3}, {"nm", name}, {"sr", 1}, {"ks", std::move(ks)},
                  {"ao", 0}, {"ip", seg.start}, {"op", seg.start + seg.length}, {"st", 0}, {"bm", 0}};
    layers_.push_back(std::move(layer));
    return next_;
  }
  json Layers() const {
    json out = json::array();
    for (const auto& l : layers_) out.push_back(l);
    return out;
  }

 private:
  int next_ = 0;
  std::vector<json> layers_;
};

// ---- The parts, in the rig's space: (0, 0) is the middle of the card's bottom edge ----

json Shadow() { return Group("shadow", {Ellipse(0, 0, 116, 16), Fill(kInk, 24)}); }

std::vector<json> Legs(const Look& look) {
  std::vector<json> out;
  for (int side : {-1, 1}) {
    // The leg spans y -3 to 23, so its top is hidden by the card, which ends at y 1 and lies in
    // front.
    out.push_back(Group("leg", {Rect(side * 20.0, 10, 11, 26, 5), Fill(look.border)}));
    out.push_back(Group("shoe", {Ellipse(side * 23.0, 25, 26, 12), Fill(kInk)}));
  }
  return out;
}

// k scales the pip about (x, y). The heart is put together from two circles for the lobes and a
// four-cornered path reaching down to y + 13 * k for the point, under one fill.
json Pip(const Look& look, double x, double y, double k) {
  if (look.heart)
    return Group("pip", {Ellipse(x - 6 * k, y - 4 * k, 14 * k, 14 * k), Ellipse(x + 6 * k, y - 4 * k, 14 * k, 14 * k),
                         Path({{x - 12.6 * k, y - 1 * k}, {x, y + 13 * k}, {x + 12.6 * k, y - 1 * k}, {x, y - 6 * k}}, true),
                         Fill(look.pip)});
  return Group("pip", {Path({{x, y - 16 * k}, {x + 11 * k, y}, {x, y + 16 * k}, {x - 11 * k, y}}, true,
                            {{-4 * k, -6 * k}, {0, 0}, {4 * k, 6 * k}, {0, 0}}, {{4 * k, 6 * k}, {0, 0}, {-4 * k, -6 * k}, {0, 0}}),
                       Fill(look.pip)});
}

std::vector<json> Body(const Look& look) {
  return {Group("card", {Rect(0, -80, 126, 162, 16), Fill(kPaper), Stroke(look.border, 5)}),
          Group("frame", {Rect(0, -80, 104, 140, 9), Stroke(kGold, 2.2, 85)}),
          // The robe's sash across the lower card.
          Group("sash", {Rect(0, -15, 114, 18, 0), Fill(look.border, 90)}),
          Group("sashEdge", {Rect(0, -15, 114, 18, 0), Stroke(kGold, 2)}),
          Pip(look, 0, -41, 0.72)};
}

// At rotation 0 the arm points straight down from the shoulder. Angles turn clockwise, so small
// positive ones lift the left arm outwards and small negative ones the right arm.
json Arm(const Look& look) {
  return Group("arm", {Path({{0, 0}, {0, 40}}, false), Stroke(look.border, 10)}, GroupTransform());
}
json Hand() { return Group("hand", {Ellipse(0, 46, 20, 20), Fill(kPaper), Stroke(kInk, 2.5)}); }

// Eyes squash vertically about their centre line: a blink, or heavy lids when sad.
json Eyes(const Look& look, Segment seg, double lid, double blinkAt) {
  // b is the frame where the eyes are shut. They close in 2 frames, stay shut for 2 and open in 2,
  // so the segment needs room from b - 2 to b + 4 for the key times to stay in order.
  const int b = seg.At(blinkAt);
  json s = Animated({{seg.start, {100, lid}}, {b - 2, {100, lid}}, {b, {100, 8}}, {b + 2, {100, 8}},
                     {b + 4, {100, lid}}, {seg.start + seg.length, {100, lid}}});
  std::vector<json> items;
  for (int side : {-1, 1}) {
    items.push_back(Ellipse(side * 21.0, -96, 14, 19));
  }
  items.push_back(Fill(kInk));
  std::vector<json> eyes = {Group("pupils", std::move(items))};
  for (int side : {-1, 1}) eyes.push_back(Group("shine", {Ellipse(side * 21.0 + 3, -100, 5, 5), Fill(kPaper)}));
  if (look.queen)
    for (int side : {-1, 1})
      eyes.push_back(Group("lashes",
                           {Path({{side * 27.0, -102}, {side * 33.0, -107}}, false),
                            Path({{side * 22.0, -106}, {side * 25.0, -112}}, false), Stroke(kInk, 2.4)}));
  // Group keeps the order it is given, unlike Timeline::Shape, so the back-to-front list is turned
  // round here.
  std::reverse(eyes.begin(), eyes.end());  // the shine over the pupils
  // Without the pivot at y -96 the squash would also pull the eyes towards the origin: at 8
  // percent they would drop to about y -8, near the card's bottom edge.
  return Group("eyes", std::move(eyes), GroupTransform(Static({0, -96}), Static({0, -96}), s));
}

std::vector<json> Face(const Look& look, Segment seg, bool happy) {
  std::vector<json> out;
  if (look.queen) {
    // Hair: a fringe along the top edge and a lock down each side.
    std::vector<json> hair;
    for (int i = 0; i < 5; ++i) hair.push_back(Ellipse(-44 + i * 22.0, -152, 30, 26));
    hair.push_back(Ellipse(-58, -122, 20, 66));
    hair.push_back(Ellipse(58, -122, 20, 66));
    hair.push_back(Fill({0.80, 0.44, 0.17}));
    out.push_back(Group("hair", std::move(hair)));
  }
  out.push_back(Group("cheeks", {Ellipse(-36, -78, 18, 11), Ellipse(36, -78, 18, 11), Fill(kCheek, 60)}));
  out.push_back(Eyes(look, seg, happy ? 100 : 62, happy ? 0.62 : 0.8));
  if (!happy) {
    // Worried brows: the inner ends raised.
    out.push_back(Group("brows", {Path({{-30, -110}, {-13, -116}}, false), Path({{30, -110}, {13, -116}}, false),
                                  Stroke(kInk, 3)}));
  }
  // In the laugh, the tangents of (0, 17) make the first side sag by three quarters of that, to
  // about y -59, while the closing side stays straight.
  if (happy) {
    // An open laugh: a flat top and a round bottom, with a tongue.
    out.push_back(Group("mouth", {Path({{-15, -72}, {15, -72}}, true, {{0, 0}, {0, 17}}, {{0, 17}, {0, 0}}),
                                  Fill({0.45, 0.08, 0.12}), Stroke(kInk, 2.5)}));
    out.push_back(Group("tongue", {Ellipse(0, -62, 13, 7), Fill({0.95, 0.42, 0.45})}));
  } else {
    out.push_back(Group("mouth", {Path({{-10, -64}, {10, -64}}, false, {{0, 0}, {5, -7}}, {{5, -7}, {0, 0}}),
                                  Stroke(kInk, 3.2)}));
  }
  // These come after the mouth so that they lie over it. The lips belong to the laugh only, the
  // moustache to both moods.
  if (look.queen) {
    if (happy) out.push_back(Group("lips", {Path({{-15, -72}, {15, -72}}, false, {{0, 0}, {-6, -3}}, {{6, -3}, {0, 0}}),
                                            Stroke(kRed, 2.5)}));
  } else {
    // The king's moustache, curled at both ends.
    for (int side : {-1, 1})
      out.push_back(Group("moustache",
                          {Path({{0, -81}, {side * 30.0, -80}}, true, {{side * 8.0, 9}, {side * 5.0, -3}},
                                {{side * 10.0, -8}, {side * -10.0, 8}}),
                           Fill({0.52, 0.33, 0.18})}));
  }
  return out;
}

json Crown(const Look& look) {
  if (look.queen)
    return Group("tiara", {Path({{-40, -158}, {-34, -178}, {-18, -166}, {0, -190}, {18, -166}, {34, -178}, {40, -158}},
                                true),
                           Fill(kGold), Stroke(kGoldDark, 2.5)});
  return Group("crown", {Path({{-48, -156}, {-50, -196}, {-26, -174}, {0, -204}, {26, -174}, {50, -196}, {48, -156}},
                              true),
                         Fill(kGold), Stroke(kGoldDark, 2.5)});
}

// The tips and balls sit on the points set in Crown, for example the king's tip at (-50, -198) on
// the corner (-50, -196). Moving a corner there means moving its jewel here.
std::vector<json> CrownJewels(const Look& look) {
  std::vector<json> out;
  if (look.queen) {
    out.push_back(Group("balls", {Ellipse(-34, -180, 9, 9), Ellipse(34, -180, 9, 9), Ellipse(0, -193, 11, 11),
                                  Fill({1, 0.95, 0.75}), Stroke(kGoldDark, 1.5)}));
    out.push_back(Group("jewel", {Ellipse(0, -168, 12, 14), Fill(kBlue)}));
  } else {
    out.push_back(Group("band", {Rect(0, -162, 98, 12, 3), Fill(kGoldDark, 55)}));
    out.push_back(Group("tips", {Ellipse(-50, -198, 10, 10), Ellipse(50, -198, 10, 10), Ellipse(0, -207, 12, 12),
                                 Fill(kRed), Stroke(kGoldDark, 1.5)}));
    out.push_back(Group("gems", {Ellipse(-24, -162, 8, 8), Ellipse(24, -162, 8, 8), Fill(kBlue)}));
    out.push_back(Group("ruby", {Ellipse(0, -162, 10, 10), Fill(kRed)}));
  }
  return out;
}

constexpr double kRigX = kCharacterW / 2.0, kRigY = 252;
// 63 is half the card's width of 126, so the arms start at its side edges.
constexpr double kShoulderX = 63, kShoulderY = -62;

// The character, one set of layers per segment so each segment can move its own way.
void AddSegment(Timeline& tl, const Look& look, Segment seg, bool cheer) {
  // The last keys sit here and, apart from the puff's place and size, repeat the first ones, so
  // the segment can loop without a jump.
  const int e = seg.start + seg.length;
  json rigP, rigS, rigR, shadowS, armL, armR, crownR;
  if (cheer) {
    // Two hops a loop with a squash on each landing, arms waving overhead.
    std::vector<Key> p, s, sh;
    for (int i = 0; i <= 4; ++i) {
      const int t = seg.At(i / 4.0);
      // Even keys are landings and odd ones the top of a hop: down, up, down, up, down. The shadow
      // shrinks to 72 percent while the character is in the air.
      const bool up = i % 2 == 1;
      p.push_back({t, {kRigX, up ? kRigY - 22 : kRigY, 0}});
      s.push_back({t, up ? json{96, 105, 100} : json{107, 93, 100}});
      sh.push_back({t, up ? json{72, 72} : json{100, 100}});
    }
    rigP = Animated(p);
    rigS = Animated(s);
    shadowS = Animated(sh);
    rigR = Static(0);
    std::vector<Key> l, r;
    for (int i = 0; i <= 6; ++i) {
      const int t = seg.At(i / 6.0);
      // 180 would be straight up. At even keys the left arm leans out at 146 while the right is
      // nearly upright at -176, and at odd keys it is the reverse, so both swing to the same side
      // together.
      l.push_back({t, i % 2 ? 176 : 146});
      r.push_back({t, i % 2 ? -146 : -176});
    }
    armL = Animated(l);
    armR = Animated(r);
    crownR = Animated({{seg.start, 0}, {seg.At(0.25), -6}, {seg.At(0.5), 0}, {seg.At(0.75), 6}, {e, 0}});
  } else {
    // A deep sigh: the chest sinks and sways, the shoulders shrug, then all settles back.
    rigP = Static({kRigX, kRigY, 0});
    rigS = Animated({{seg.start, {100, 100, 100}}, {seg.At(0.15), {98, 103, 100}}, {seg.At(0.45), {105, 93, 100}},
                     {seg.At(0.8), {105, 93, 100}}, {e, {100, 100, 100}}});
    rigR = Animated({{seg.start, 0}, {seg.At(0.45), -4}, {seg.At(0.8), -3}, {e, 0}});
    shadowS = Static({100, 100});
    armL = Animated({{seg.start, 18}, {seg.At(0.15), 18}, {seg.At(0.35), 46}, {seg.At(0.55), 43},
                     {seg.At(0.75), 18}, {e, 18}});
    armR = Animated({{seg.start, -18}, {seg.At(0.15), -18}, {seg.At(0.35), -46}, {seg.At(0.55), -43},
                     {seg.At(0.75), -18}, {e, -18}});
    // The crown hangs from the rig, so the tilts add up: at 0.45 the rig's -4 and the crown's -8
    // make about -12 degrees.
    crownR = Animated({{seg.start, 0}, {seg.At(0.45), -8}, {seg.At(0.8), -7}, {e, 0}});
  }

  // Front first: the sigh's puff, arms, crown, face, card, legs, shadow.
  const int rig = tl.Null("rig", seg, LayerTransform(rigP, rigR, rigS));
  if (!cheer) {
    // A little cloud of breath drifting up from the mouth.
    json o = Animated({{seg.start, 0}, {seg.At(0.3), 0}, {seg.At(0.45), 85}, {seg.At(0.85), 0}, {e, 0}});
    json p = Animated({{seg.start, {kRigX + 24, kRigY - 72, 0}}, {seg.At(0.3), {kRigX + 24, kRigY - 72, 0}},
                       {seg.At(0.85), {kRigX + 58, kRigY - 150, 0}}, {e, {kRigX + 58, kRigY - 150, 0}}});
    json s = Animated({{seg.start, {40, 40, 100}}, {seg.At(0.3), {40, 40, 100}}, {seg.At(0.85), {110, 110, 100}},
                       {e, {110, 110, 100}}});
    tl.Shape("puff", seg, LayerTransform(p, Static(0), s, o),
             {Group("cloud", {Ellipse(0, 0, 34, 24), Ellipse(16, -8, 26, 22), Ellipse(-13, -7, 22, 18),
                              Fill({0.95, 0.97, 1.0}), Stroke({0.45, 0.55, 0.68}, 2.5)})},
             0);
  }
  tl.Shape("armL", seg, LayerTransform(Static({-kShoulderX, kShoulderY, 0}), armL), {Arm(look), Hand()}, rig);
  tl.Shape("armR", seg, LayerTransform(Static({kShoulderX, kShoulderY, 0}), armR), {Arm(look), Hand()}, rig);
  {
    // The crown tilts about the top of the card.
    json ks = {{"o", Static(100)}, {"r", crownR}, {"p", Static({0, -158, 0})}, {"a", Static({0, -158, 0})},
               {"s", Static({100, 100, 100})}};
    std::vector<json> parts = {Crown(look)};
    for (auto& j : CrownJewels(look)) parts.push_back(std::move(j));
    tl.Shape("crown", seg, std::move(ks), std::move(parts), rig);
  }
  tl.Shape("face", seg, LayerTransform(), Face(look, seg, cheer), rig);
  tl.Shape("body", seg, LayerTransform(), Body(look), rig);
  tl.Shape("legs", seg, LayerTransform(), Legs(look), rig);
  // No parent here either: the shadow has to stay on the ground at kRigY + 32 while the rig hops.
  tl.Shape("shadow", seg, LayerTransform(Static({kRigX, kRigY + 32, 0}), Static(0), shadowS), {Shadow()}, 0);
}

// Returns false and leaves the look untouched for an unknown name.
bool FindLook(const std::string& name, Look& out) {
  if (name == "king") {
    out = {"king", kBlue, kRed, true, false};
    return true;
  }
  if (name == "queen") {
    out = {"queen", kRed, kRed, false, true};
    return true;
  }
  return false;
}

// Counts pixels whose alpha, the top byte, is not zero, however faint they are.
size_t Opaque(const std::vector<uint32_t>& px) {
  size_t n = 0;
  for (uint32_t p : px) n += (p >> 24) != 0;
  return n;
}

}  // namespace

std::vector<std::string> CharacterNames() { return {"king", "queen"}; }

std::string CharacterJson(const std::string& name) {
  Look look;
  if (!FindLook(name, look)) return {};
  // Segments are laid out one after another; the timeline's layers are collected per
  // segment and kept in drawing order within it.
  json layers = json::array(), markers = json::array();
  int start = 0, ind = 0;
  for (const CharacterSegment& s : kCharacterSegments) {
    Timeline tl;
    Segment seg{start, s.frames};
    // A segment with another name than "cheer" gets the sigh.
    AddSegment(tl, look, seg, std::string(s.name) == "cheer");
    // Layer ids must be unique across segments: shift this segment's ids and parents.
    json part = tl.Layers();
    for (auto& l : part) {
      // After a cheer with its 8 layers, ids 1 to 9 of a sigh become 9 to 17 and parent 1 becomes
      // 9. An unshifted parent would point at a layer of the first segment.
      l["ind"] = l["ind"].get<int>() + ind;
      if (l.contains("parent")) l["parent"] = l["parent"].get<int>() + ind;
    }
    ind += static_cast<int>(part.size());
    for (auto& l : part) layers.push_back(std::move(l));
    markers.push_back({{"tm", start}, {"cm", s.name}, {"dr", s.frames}});
    start += s.frames;
  }
  // By now start has grown to the total number of frames.
  json doc = {{"v", "5.7.4"}, {"fr", kCharacterFps}, {"ip", 0}, {"op", start}, {"w", kCharacterW},
              {"h", kCharacterH}, {"nm", name}, {"ddd", 0}, {"assets", json::array()},
              {"layers", std::move(layers)}, {"markers", std::move(markers)}};
  return doc.dump();
}

// Carries on after a problem, so one call reports on both characters. An empty result means that
// the checks passed.
std::vector<std::string> WriteCharacters(const std::filesystem::path& res) {
  std::vector<std::string> problems;
  const auto dir = res / "characters";
  std::error_code ec;
  // The error code is not looked at: if the folder cannot be made, opening the file fails and is
  // reported below.
  std::filesystem::create_directories(dir, ec);
  for (const std::string& name : CharacterNames()) {
    const auto file = dir / (name + ".json");
    const std::string text = CharacterJson(name);
    {
      std::ofstream f(file, std::ios::binary);
      f << text;
      if (!f) {
        problems.push_back("cannot write " + file.string());
        continue;
      }
    }
    // Parses the text from memory, with rlottie's model cache turned off by the last argument.
    auto anim = rlottie::Animation::loadFromData(text, std::string(), "", false);
    if (!anim) {
      problems.push_back("rlottie cannot read " + file.string());
      continue;
    }
    // Each segment must draw a good part of the character in its middle.
    std::vector<uint32_t> buffer(static_cast<size_t>(kCharacterW) * kCharacterH);
    int start = 0;
    for (const CharacterSegment& s : kCharacterSegments) {
      std::fill(buffer.begin(), buffer.end(), 0u);
      rlottie::Surface surface(buffer.data(), kCharacterW, kCharacterH, static_cast<size_t>(kCharacterW) * 4);
      // Frames count across the whole animation: a segment of 45 frames starting at 60 is tested
      // at 60 + 22 = 82.
      anim->renderSync(static_cast<size_t>(start + s.frames / 2), surface);
      // At least a sixth of the canvas must be covered, which catches a file that loads but draws
      // next to nothing.
      if (Opaque(buffer) < static_cast<size_t>(kCharacterW * kCharacterH / 6))
        problems.push_back("rlottie draws too little of " + file.string() + " in \"" + s.name + "\"");
      // Has to advance just as in CharacterJson, or the wrong segment would be tested.
      start += s.frames;
    }
  }
  return problems;
}

}  // namespace cardgen
