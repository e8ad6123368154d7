#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

namespace engine {

// Which installed font draws a string. SDL_ttf has no fallback between fonts, so one
// face must cover every character of the string.
struct FontChoice {
  static constexpr const char* kLatin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kLatinBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  static constexpr const char* kCjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

  static bool IsCjk(char32_t cp);
  static bool HasCjk(std::string_view utf8);
  // DejaVu (its bold face for bold) for Latin, Cyrillic and the suits; WenQuanYi for any
  // string with Chinese, Japanese or Korean in it, bold synthesised by the renderer.
  static TextStyle For(std::string_view utf8, bool bold, int pixelSize);
};

std::vector<char32_t> DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(const std::vector<char32_t>& cps, std::size_t from = 0, std::size_t to = std::string::npos);

// A text label over its rectangle: nine-way alignment, word wrapping (CJK may break
// between any two characters), shrink-to-fit between minSize and maxSize, line spacing.
// Sizes are canvas units; glyphs are rasterised at size × pixels per unit.
class Text : public Cloneable<Text, Graphic>, public ILayoutElement {
 public:
  std::string text;
  float fontSize = 32;
  bool bold = false;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;          // false: lines overflow horizontally
  bool bestFit = false;      // shrink (or grow) to fit between minSize and maxSize
  float minSize = 10, maxSize = 40;
  float lineSpacing = 1.0f;  // multiplier of the font's line height
  std::string fontOverride;  // a font file to use whatever the script

  Text() { raycastTarget = false; }
  explicit Text(std::string t, float size = 32) : text(std::move(t)), fontSize(size) { raycastTarget = false; }

  void SetText(std::string t);
  const std::string& GetText() const { return text; }
  // Call after changing a field directly, so layouts and the cached lines follow.
  void SetLayoutDirty();

  struct Line {
    std::string text;
    float width = 0;  // canvas units
  };
  struct Layout {
    std::vector<Line> lines;
    float fontSize = 0;    // resolved (after shrink-to-fit)
    float lineHeight = 0;  // canvas units
    bool brokeWord = false;  // a word had to be split between characters
    float Height(float spacing) const {
      return lines.empty() ? 0 : lineHeight + (lines.size() - 1) * lineHeight * spacing;
    }
  };
  // Lines for the current rectangle (cached).
  const Layout& GetLayout();
  float ResolvedFontSize() { return GetLayout().fontSize; }

  float PreferredSize(int axis) override;
  float MinSize(int axis) override { return 0; }

  // Width in canvas units of a string at the resolved size (caret placement).
  float MeasureWidth(std::string_view s);
  TextStyle StyleAt(float size) const;
  // Top-left corner of line i's box in local coordinates.
  Vec2 LineOrigin(int i);

 protected:
  void Render(RenderContext& ctx) override;
  void Awake() override;

 private:
  IRenderer* Measurer() const;
  float PixelsPerUnit() const;
  Vec2 MeasurePx(const TextStyle& style, const std::string& s) const;
  Layout Wrap(float size, float maxWidth) const;
  bool Fits(const Layout& l, Vec2 box) const;
  float ComputePreferred(int axis) const;

  struct Key {
    std::string text;
    float fontSize, minSize, maxSize, lineSpacing, ppu;
    bool bold, wrap, bestFit;
    std::string font;
    Vec2 box;
    bool operator==(const Key&) const = default;
  };
  Key MakeKey() const;

  Key key_{};
  bool hasLayout_ = false;
  Key prefKey_{};
  float pref_[2] = {-1, -1};
  Layout layout_;
  // Rasterised lines, for the layout and renderer they were made for.
  std::vector<std::shared_ptr<Texture>> textures_;
  const IRenderer* texturesFor_ = nullptr;
  // Canvas bounds of the lines last drawn, so a change of words can redraw just them.
  // Not carried by a copy: a clone has drawn nothing yet.
  struct Drawn {
    Rect area{};
    bool valid = false;
    Drawn() = default;
    Drawn(const Drawn&) {}
    Drawn& operator=(const Drawn&) {
      valid = false;
      return *this;
    }
  } drawn_;
  Rect LinesBounds(const Affine2D& m, float margin);
  mutable IRenderer* lastRenderer_ = nullptr;
  mutable float lastPpu_ = 0;
};

}  // namespace engine
