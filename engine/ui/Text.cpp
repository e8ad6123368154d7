/*
 * Turns a UTF-8 string into wrapped, measured and drawn lines, choosing the font by content.
 * GetLayout compares a key of the layout inputs with the last one and calls Wrap again when they
 * differ, searching for a size when best fit is on. Render makes one bitmap per line, caches them
 * beside the layout and records the area covered, which lets SetText mark just that area dirty.
 * Measuring happens in pixels and is divided by PixelsPerUnit to give canvas units. Textures and
 * lines share their indexes, so whatever drops the layout must drop the textures too.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/World.h"

namespace engine {

// A malformed byte becomes one U+FFFD and moves on by one byte, so the loop always advances. The
// bytes C3 41 give U+FFFD and then 'A'.
std::vector<char32_t> DecodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The top bits of the first byte give the length. A continuation byte in first place matches
    // none of the patterns and gets 0.
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {  // broken byte: replacement character
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The first byte keeps its payload bits and each further byte adds six. E4 B8 AD goes 0x4,
    // 0x138, 0x4E2D.
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 0x2) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

// Encodes the half-open range from..to; a end past the list is clamped, and an empty range gives
// an empty string.
std::string EncodeUtf8(const std::vector<char32_t>& cps, std::size_t from, std::size_t to) {
  std::string out;
  to = std::min(to, cps.size());
  for (std::size_t i = from; i < to; ++i) {
    char32_t c = cps[i];
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Decides two things: which font a string gets, and where Wrap may break, since each of these
// characters is a token of its own.
bool FontChoice::IsCjk(char32_t c) {
  return (c >= 0x1100 && c <= 0x11FF) ||   // Hangul Jamo
         (c >= 0x2E80 && c <= 0x2FDF) ||   // CJK radicals
         (c >= 0x3000 && c <= 0x303F) ||   // CJK punctuation
         (c >= 0x3040 && c <= 0x30FF) ||   // Hiragana, Katakana
         (c >= 0x3100 && c <= 0x31FF) ||   // Bopomofo, Hangul compatibility, Katakana ext.
         (c >= 0x3200 && c <= 0x33FF) ||   // enclosed CJK, compatibility
         (c >= 0x3400 && c <= 0x4DBF) ||   // ext. A
         (c >= 0x4E00 && c <= 0x9FFF) ||   // unified ideographs
         (c >= 0xA960 && c <= 0xA97F) ||   // Hangul Jamo ext. A
         (c >= 0xAC00 && c <= 0xD7FF) ||   // Hangul syllables, Jamo ext. B
         (c >= 0xF900 && c <= 0xFAFF) ||   // compatibility ideographs
         (c >= 0xFE30 && c <= 0xFE4F) ||   // compatibility forms
         (c >= 0xFF00 && c <= 0xFFEF) ||   // half- and full-width forms
         (c >= 0x20000 && c <= 0x2FFFF);   // supplementary ideographs
}

bool FontChoice::HasCjk(std::string_view utf8) {
  for (char32_t c : DecodeUtf8(utf8))
    if (IsCjk(c)) return true;
  return false;
}

TextStyle FontChoice::For(std::string_view utf8, bool bold, int pixelSize) {
  TextStyle s;
  // A tiny size or scale would otherwise round to a zero pixel font.
  s.pixelSize = std::max(1, pixelSize);
  // One CJK character moves the whole string to that font. Bold is then a style flag, where the
  // Latin text switches to another file.
  if (HasCjk(utf8)) {
    s.fontFile = kCjk;
    s.bold = bold;
  } else {
    s.fontFile = bold ? kLatinBold : kLatin;
    s.bold = false;  // the face is already bold
  }
  return s;
}

// ---- Text ----

void Text::Awake() { SetLayoutDirty(); }

void Text::SetText(std::string t) {
  if (t == text) return;
  text = std::move(t);
  // With nothing drawn yet, or the label hidden, there is no old area to narrow the update to.
  if (!drawn_.valid || !gameObject().ActiveInHierarchy()) {
    SetLayoutDirty();
    return;
  }
  // New words in place: only the old and the new lines change on screen. A layout that
  // resizes around the label rebuilds and marks the whole frame itself.
  hasLayout_ = false;
  pref_[0] = pref_[1] = -1;
  textures_.clear();
  LayoutRebuilder::MarkLayoutForRebuild(&gameObject());
  const Rect before = drawn_.area;
  const Affine2D m = gameObject().LocalToWorld();
  // Glyph bitmaps may reach a little past the measured line box.
  const Rect after = text.empty() ? before : LinesBounds(m, GetLayout().lineHeight * 0.5f);
  // The old area has to be erased and the new one drawn; they may differ in size and place.
  world().MarkDirty(before);
  world().MarkDirty(after);
}

namespace {

// The axis-aligned bounds of rectangles after a transform.
struct TransformedBounds {
  bool any = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  void Add(const Affine2D& m, const Rect& r) {
    const Vec2 c[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.w, r.y}), m.Apply({r.x + r.w, r.y + r.h}),
                       m.Apply({r.x, r.y + r.h})};
    for (const Vec2& p : c) {
      // The first point seeds the box, which would otherwise stretch to the origin.
      if (!any) {
        x0 = x1 = p.x;
        y0 = y1 = p.y;
        any = true;
      }
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
  }
  Rect Get() const { return {x0, y0, x1 - x0, y1 - y0}; }
};

}  // namespace

Rect Text::LinesBounds(const Affine2D& m, float margin) {
  const Layout& l = GetLayout();
  TransformedBounds b;
  for (std::size_t i = 0; i < l.lines.size(); ++i) {
    const Vec2 o = LineOrigin(static_cast<int>(i));
    // A line hangs down from its origin, so the box starts one line height lower. Origin (10, 50),
    // height 20, width 80 and margin 10 give x 0, y 20, 100 wide and 40 high.
    b.Add(m, {o.x - margin, o.y - l.lineHeight - margin, l.lines[i].width + 2 * margin, l.lineHeight + 2 * margin});
  }
  return b.Get();
}

void Text::SetLayoutDirty() {
  hasLayout_ = false;
  // -1 marks a preferred size as not computed yet.
  pref_[0] = pref_[1] = -1;
  textures_.clear();
  LayoutRebuilder::MarkLayoutForRebuild(&gameObject());
  world().MarkDirty();
}

// The renderer that last drew the label comes first, so measures match what is on screen. Before
// the first Render the world is asked, and callers must handle null.
IRenderer* Text::Measurer() const {
  if (lastRenderer_) return lastRenderer_;
  return world().Resolve<IRenderer>();
}

// Every path returns a positive number, so callers can divide by it. Before the first Render it is
// output height over canvas height: 1080 over 720 gives 1.5.
float Text::PixelsPerUnit() const {
  if (lastPpu_ > 0) return lastPpu_;
  if (IRenderer* r = Measurer()) {
    float h = world().CanvasSize().y;
    if (h > 0 && r->OutputSize().y > 0) return r->OutputSize().y / h;
  }
  return 1.0f;
}

TextStyle Text::StyleAt(float size) const {
  // Fonts are asked for in whole pixels: size 18 at 1.5 pixels per unit becomes 27.
  int px = static_cast<int>(std::lround(size * PixelsPerUnit()));
  TextStyle s = FontChoice::For(text, bold, px);
  if (!fontOverride.empty()) s.fontFile = fontOverride;
  return s;
}

Vec2 Text::MeasurePx(const TextStyle& style, const std::string& s) const {
  if (IRenderer* r = Measurer()) return r->MeasureText(style, s);
  // No renderer to ask: a rough estimate keeps layouts usable.
  return {0.55f * style.pixelSize * DecodeUtf8(s).size(), 1.2f * style.pixelSize};
}

float Text::MeasureWidth(std::string_view s) {
  // Uses the size the layout settled on, which best fit may have moved away from fontSize.
  float size = GetLayout().fontSize;
  return MeasurePx(StyleAt(size), std::string(s)).x / PixelsPerUnit();
}

namespace {
bool IsSpace(char32_t c) { return c == ' ' || c == '\t'; }

std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}
}  // namespace

Text::Layout Text::Wrap(float size, float maxWidth) const {
  Layout out;
  out.fontSize = size;
  TextStyle style = StyleAt(size);
  float ppu = PixelsPerUnit();
  // One sample with a tall letter and a descender gives every line the same height, whatever its
  // own letters.
  out.lineHeight = MeasurePx(style, "Ag").y / ppu;
  auto width = [&](const std::string& s) { return s.empty() ? 0.0f : MeasurePx(style, s).x / ppu; };
  auto push = [&](std::string s) {
    // Trailing spaces go before measuring, so they do not shift centred or right-aligned lines.
    s = TrimRight(std::move(s));
    out.lines.push_back({s, width(s)});
  };
  // The slack keeps rounding from wrapping text in a box of exactly its own width.
  const float limit = maxWidth + 1e-3f;

  std::vector<char32_t> cps = DecodeUtf8(text);
  std::size_t i = 0;
  // The test includes the end itself, so empty text still yields one empty line and "a\n" yields
  // "a" and an empty line.
  while (i <= cps.size()) {
    // One paragraph up to a newline.
    std::size_t end = i;
    while (end < cps.size() && cps[end] != '\n') ++end;
    if (!wrap) {
      push(EncodeUtf8(cps, i, end));
    } else {
      std::string line;
      std::size_t k = i;
      while (k < end) {
        // Next token: a run of spaces, one CJK character, or a word.
        std::size_t t = k + 1;
        if (IsSpace(cps[k])) {
          while (t < end && IsSpace(cps[t])) ++t;
        } else if (!FontChoice::IsCjk(cps[k])) {
          while (t < end && !IsSpace(cps[t]) && !FontChoice::IsCjk(cps[t])) ++t;
        }
        std::string token = EncodeUtf8(cps, k, t);
        bool space = IsSpace(cps[k]);
        // The joined line is measured as a whole, not as a sum of tokens, and spaces at its end do
        // not count against the limit.
        if (width(TrimRight(line + token)) <= limit) {
          if (!(space && line.empty() && !out.lines.empty() && k != i)) line += token;
        } else if (space) {
          push(line);
          line.clear();
        } else {
          // A line of nothing but spaces is not pushed as a blank line ahead of the word.
          if (!TrimRight(line).empty()) {
            push(line);
            line.clear();
          }
          if (width(token) <= limit) {
            line = token;
          } else {
            // A word wider than the box breaks between characters.
            out.brokeWord = true;
            // A break needs a line that is not empty, so each line takes at least one character
            // even in a box narrower than that. Seven letters 10 wide with a limit of 30 split
            // into 3, 3 and 1; the last piece stays open for the next token.
            for (std::size_t c = k; c < t; ++c) {
              std::string ch = EncodeUtf8(cps, c, c + 1);
              if (!line.empty() && width(line + ch) > limit) {
                push(line);
                line.clear();
              }
              line += ch;
            }
          }
        }
        k = t;
      }
      push(line);
    }
    // Steps over the newline itself.
    i = end + 1;
  }
  return out;
}

bool Text::Fits(const Layout& l, Vec2 box) const {
  // Shrinking beats splitting a word in the middle.
  if (l.brokeWord) return false;
  if (l.Height(lineSpacing) > box.y + 1e-3f) return false;
  for (auto& line : l.lines)
    if (line.width > box.x + 1e-3f) return false;
  return true;
}

// Must hold every input Wrap and the size search read, or a change would leave a stale layout.
// Alignment is absent because it only moves finished lines, in LineOrigin.
Text::Key Text::MakeKey() const {
  return Key{text, fontSize, minSize, maxSize, lineSpacing, PixelsPerUnit(), bold, wrap, bestFit, fontOverride,
             gameObject().Size()};
}

const Text::Layout& Text::GetLayout() {
  Key k = MakeKey();
  if (hasLayout_ && k == key_) return layout_;
  key_ = k;
  hasLayout_ = true;
  // The bitmaps belong to the old lines and size.
  textures_.clear();
  Vec2 box = k.box;
  if (!bestFit) {
    layout_ = Wrap(fontSize, box.x);
    return layout_;
  }
  // Largest whole size in [minSize, maxSize] that fits; the minimum when none does.
  int lo = static_cast<int>(std::ceil(std::min(minSize, maxSize)));
  int hi = static_cast<int>(std::floor(std::max(minSize, maxSize)));
  lo = std::max(lo, 1);
  hi = std::max(hi, lo);
  Layout best = Wrap(static_cast<float>(lo), box.x);
  while (lo < hi) {
    // Rounding up makes the search end: with 15 and 16 left it tries 16, where rounding down would
    // try 15 for ever. If 16 is the largest fit in 10..20, it tries 15, 18, 16 and 17. This relies
    // on larger sizes not fitting once a smaller one fails.
    int mid = (lo + hi + 1) / 2;
    Layout l = Wrap(static_cast<float>(mid), box.x);
    if (Fits(l, box)) {
      lo = mid;
      best = std::move(l);
    } else {
      hi = mid - 1;
    }
  }
  if (best.fontSize != static_cast<float>(lo)) best = Wrap(static_cast<float>(lo), box.x);
  layout_ = std::move(best);
  return layout_;
}

// Any axis but 0 means height. Results are kept per key, apart from the layout's own key, so
// asking for a size does not disturb the lines.
float Text::PreferredSize(int axis) {
  axis = axis == 0 ? 0 : 1;
  Key k = MakeKey();
  if (!(k == prefKey_)) {
    prefKey_ = std::move(k);
    pref_[0] = pref_[1] = -1;
  }
  if (pref_[axis] < 0) pref_[axis] = ComputePreferred(axis);
  return pref_[axis];
}

float Text::ComputePreferred(int axis) const {
  if (axis == 0) {
    // Unwrapped width of the widest paragraph at the set size.
    TextStyle style = StyleAt(fontSize);
    float w = 0;
    std::string para;
    auto flush = [&] {
      if (!para.empty()) w = std::max(w, MeasurePx(style, para).x / PixelsPerUnit());
      para.clear();
    };
    for (char c : text) {
      // Comparing bytes is enough, because no byte of a longer UTF-8 character equals a newline.
      if (c == '\n')
        flush();
      else
        para += c;
    }
    flush();
    return w;
  }
  // The height depends on the current width when wrapping, so the width must be set first. It uses
  // fontSize even when best fit is on.
  Layout l = Wrap(fontSize, wrap ? gameObject().Size().x : 1e9f);
  return l.Height(lineSpacing);
}

Vec2 Text::LineOrigin(int i) {
  const Layout& l = GetLayout();
  Rect local = gameObject().LocalRect();
  float total = l.Height(lineSpacing);
  float fy = AnchorFractionY(alignment);  // 0 top, 1 bottom
  // In a box 100 high, 40 of text at fraction 0.5 starts 30 below the top. Text taller than the
  // box makes the difference negative and spills over both edges when centred.
  float top = local.y + local.h - (local.h - total) * fy;
  float lineTop = top - i * l.lineHeight * lineSpacing;
  // An index outside the lines is placed as an empty line would be.
  float w = i >= 0 && i < static_cast<int>(l.lines.size()) ? l.lines[i].width : 0;
  float x = local.x + (local.w - w) * AnchorFractionX(alignment);
  return {x, lineTop};
}

void Text::Render(RenderContext& ctx) {
  if (lastRenderer_ != &ctx.Renderer() || lastPpu_ != ctx.PixelsPerUnit()) {
    // Measures from another renderer or scale: layouts that sized this label must follow.
    bool hadMeasure = lastRenderer_ != nullptr || world().Resolve<IRenderer>() != &ctx.Renderer();
    lastRenderer_ = &ctx.Renderer();
    lastPpu_ = ctx.PixelsPerUnit();
    // A first Render by the world's own renderer asks for no rebuild, since earlier measures
    // already came from it.
    if (hadMeasure) LayoutRebuilder::MarkLayoutForRebuild(&gameObject());
  }
  if (text.empty()) return;
  const Layout& l = GetLayout();
  // Bitmaps are tied to the renderer that made them. A new layout leaves the list empty while
  // having at least one line, so the counts differ and the list is refilled.
  if (texturesFor_ != &ctx.Renderer() || textures_.size() != l.lines.size()) {
    textures_.clear();
    texturesFor_ = &ctx.Renderer();
    TextStyle style = StyleAt(l.fontSize);
    // Empty lines get a null entry to keep the indexes in step.
    for (auto& line : l.lines) textures_.push_back(line.text.empty() ? nullptr : ctx.Renderer().RenderText(style, line.text));
  }
  Color c = DrawColor();
  c.a *= OwnGroupAlpha();
  Affine2D m = gameObject().LocalToWorld();
  float ppu = ctx.PixelsPerUnit() > 0 ? ctx.PixelsPerUnit() : 1.0f;
  TransformedBounds drawn;
  for (std::size_t i = 0; i < l.lines.size(); ++i) {
    const auto& tex = textures_[i];
    if (!tex) continue;
    float w = tex->Width() / ppu, h = tex->Height() / ppu;
    Vec2 o = LineOrigin(static_cast<int>(i));
    // Centre the bitmap on the measured line box so alignment follows the measure.
    float x = o.x + (l.lines[i].width - w) * 0.5f * (AnchorFractionX(alignment) == 0.5f);
    Rect uv{0, 0, static_cast<float>(tex->Width()), static_cast<float>(tex->Height())};
    const Rect q{x, o.y - h, w, h};
    ctx.DrawTexture(*tex, uv, m, q, c);
    drawn.Add(m, q);
  }
  // Also the measured boxes: what the next change of words must cover.
  const Rect boxes = LinesBounds(m, 0);
  if (drawn.any) {
    // The boxes are already on the canvas, so they are added with a default transform and not with
    // m again.
    drawn.Add(Affine2D{}, boxes);
    drawn_.area = drawn.Get();
  } else {
    drawn_.area = boxes;
  }
  // From here on SetText can mark just this area instead of the whole frame.
  drawn_.valid = true;
}

}  // namespace engine
