/*
 * Builds a screen's object tree from a theme. The constructor creates the canvas and fills in
 * missing sprites, the helpers hang panels, labels and buttons under a given parent or the root,
 * and Finish registers the result with the controller. Nearly everything visible goes through
 * Child for placement and Quad for its image, while PopIn and SlideIn only fill in an element's
 * animation settings. The rounded shapes are computed as pixel coverage, shared across builders,
 * and uploaded as a texture for each sprite.
 */
#include "ui/framework/ScreenBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/ui/Selectable.h"
#include "ui/framework/FocusRing.h"

namespace ui {

ScreenTheme ScreenTheme::Table() {
  ScreenTheme t;
  t.backdrop = engine::Color{0.0f, 0.03f, 0.02f, 0.62f};
  t.panel = engine::Color{0.06f, 0.22f, 0.15f, 1};
  t.primary = engine::Color{0.20f, 0.66f, 0.34f, 1};
  t.secondary = engine::Color{0.16f, 0.34f, 0.42f, 1};
  t.text = engine::Color{0.97f, 0.98f, 0.95f, 1};
  t.title = engine::Color{1.0f, 0.85f, 0.38f, 1};
  t.titleSize = 66;
  t.bodySize = 40;
  t.buttonTextSize = 42;
  t.buttonSize = {440, 116};
  return t;
}

namespace {
constexpr float kFocusGap = 8;  // canvas units between a button and its focus outline
}  // namespace

ScreenBuilder::ScreenBuilder(UIController& ui, UILayer layer, std::string name, ScreenTheme theme)
    : ui_(ui), theme_(std::move(theme)), canvas_(&ui.CreateCanvas(layer, std::move(name))) {
  // Sprites set by the caller's theme are kept. Without a renderer the empty ones stay null, so
  // quads are flat and Button adds no focus ring. The ring's radius is the button's plus the gap,
  // 22 + 8 = 30 by default, which keeps the two curves parallel.
  if (auto* renderer = Root().world().Resolve<engine::IRenderer>()) {
    if (!theme_.panelSprite) theme_.panelSprite = RoundedSprite(*renderer, theme_.panelRadius);
    if (!theme_.buttonSprite) theme_.buttonSprite = RoundedSprite(*renderer, theme_.buttonRadius);
    if (!theme_.focusSprite) theme_.focusSprite = RoundedSprite(*renderer, theme_.buttonRadius + kFocusGap, 6);
  }
}

namespace {
// The coverage of a rounded square of radius r (pixels), an outline from inner out
// when inner >= 0. Every screen asks for the same few, so each is worked out once.
const std::vector<std::uint8_t>& RoundedCoverage(int r, float inner) {
  // The lock is held while a shape is being filled, so a second caller never sees it half made.
  // The returned reference outlives the lock: map entries do not move on insertion, and a finished
  // one is not changed again.
  static std::mutex mutex;
  static std::map<std::pair<int, float>, std::vector<std::uint8_t>> made;
  std::lock_guard lock(mutex);
  auto [it, fresh] = made.try_emplace({r, inner});
  if (!fresh) return it->second;
  // Two corners of r pixels with a 2-pixel middle between them, the part a 9-slice stretches.
  const int size = 2 * r + 2;
  std::vector<std::uint8_t>& alpha = it->second;
  alpha.resize(static_cast<std::size_t>(size) * size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Distance from the pixel centre to the nearest corner circle's centre.
      float cx = x + 0.5f < r ? r : (x + 0.5f > size - r ? size - r : x + 0.5f);
      // Between the corners the centre is the pixel itself, so that axis adds no distance and the
      // straight edges come out fully covered.
      float cy = y + 0.5f < r ? r : (y + 0.5f > size - r ? size - r : y + 0.5f);
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      float a = std::clamp(r - d + 0.5f, 0.0f, 1.0f);  // one pixel of anti-aliasing
      // Fades out towards the middle. With r = 60 and inner = 48, a distance of 48.5 is fully
      // covered and 47.5 is empty, leaving a band 12 pixels wide.
      if (inner >= 0) a = std::min(a, std::clamp(d - inner + 0.5f, 0.0f, 1.0f));
      alpha[static_cast<std::size_t>(y) * size + x] = static_cast<std::uint8_t>(std::lround(a * 255));
    }
  }
  return alpha;
}
}  // namespace

std::shared_ptr<engine::Sprite> ScreenBuilder::RoundedSprite(engine::IRenderer& renderer, float radiusUnits,
                                                             float ringUnits) {
  constexpr float kPpu = 2.0f;
  // At two pixels a unit, a radius of 28 gives r = 56 and a 114-pixel square.
  const int r = std::max(1, static_cast<int>(std::lround(radiusUnits * kPpu)));
  // A negative inner radius asks RoundedCoverage for a filled shape.
  const float inner = ringUnits > 0 ? std::max(0.0f, static_cast<float>(r) - ringUnits * kPpu) : -1.0f;
  const int size = 2 * r + 2;
  const std::vector<std::uint8_t>& alpha = RoundedCoverage(r, inner);
  engine::PixelImage img;
  img.width = img.height = size;
  // Every pixel is white and only alpha varies, so the image colour alone decides the tint.
  img.rgba.assign(alpha.size() * 4, 255);
  for (std::size_t i = 0; i < alpha.size(); ++i) img.rgba[i * 4 + 3] = alpha[i];
  auto texture = renderer.CreateTexture(img);
  // A null sprite is allowed: Quad then draws a flat rectangle.
  if (!texture) return nullptr;
  auto sprite = engine::Sprite::FromTexture(texture, kPpu);
  const float b = static_cast<float>(r);
  sprite->border = {b, b, b, b};
  return sprite;
}

engine::GameObject* ScreenBuilder::Child(engine::GameObject* parent, const std::string& name, engine::Vec2 size,
                                         engine::Vec2 position) {
  engine::GameObject* obj = (parent ? parent : &Root())->CreateChild(name);
  obj->rect().sizeDelta = size;
  obj->rect().anchoredPosition = position;
  return obj;
}

engine::Image& ScreenBuilder::Quad(engine::GameObject& obj, engine::Color color,
                                   const std::shared_ptr<engine::Sprite>& sprite) {
  auto& image = obj.AddComponent<engine::Image>();
  if (sprite) {
    image.SetSprite(sprite);
    // Only a sprite with borders can be sliced; another is drawn as a plain picture.
    image.type = sprite->border.Any() ? engine::Image::Type::Sliced : engine::Image::Type::Simple;
  }
  image.color = color;
  return image;
}

engine::Image& ScreenBuilder::Backdrop() {
  engine::GameObject* obj = Root().CreateChild("Backdrop");
  obj->rect().Stretch();
  engine::Image& image = Quad(*obj, theme_.backdrop, nullptr);
  auto& e = obj->AddComponent<UIElement>();
  e.EnableAnimationsIn = e.EnableAnimationsOut = true;
  e.AnimationsIn.BaseAnimationFade = {{true, 0.2f, 0, engine::Ease::OutQuad}, 0};
  // Starts 0.05 s late, so the dimming lingers slightly behind a panel leaving with PopIn's
  // motion.
  e.AnimationsOut.BaseAnimationFade = {{true, 0.2f, 0.05f, engine::Ease::InQuad}, 0};
  return image;
}

engine::Image& ScreenBuilder::Panel(engine::Vec2 size, engine::Vec2 position, engine::GameObject* parent) {
  engine::GameObject* obj = Child(parent, "Panel", size, position);
  // Opaque whatever the theme says: a popup over another must not show it through.
  engine::Color colour = theme_.panel;
  colour.a = 1;
  engine::Image& image = Quad(*obj, colour, theme_.panelSprite);
  PopIn(obj->AddComponent<UIElement>());
  return image;
}

engine::Text& ScreenBuilder::Label(std::string text, engine::Vec2 size, engine::Vec2 position,
                                   engine::GameObject* parent, float fontSize, engine::TextAnchor alignment) {
  engine::GameObject* obj = Child(parent, "Label", size, position);
  auto& label = obj->AddComponent<engine::Text>(std::move(text), fontSize > 0 ? fontSize : theme_.bodySize);
  label.alignment = alignment;
  label.color = theme_.text;
  label.bestFit = true;
  label.maxSize = label.fontSize;
  // Keeps the smallest size from exceeding the largest: a 12-unit label gets 12 for both, a
  // 40-unit one may shrink to 18.
  label.minSize = std::min(label.fontSize, 18.0f);
  return label;
}

engine::Text& ScreenBuilder::Title(std::string text, engine::GameObject* parent) {
  engine::GameObject* host = parent ? parent : &Root();
  // Reads the host's size now, so the host must be sized before its title is added. A 900 x 640
  // panel with a title size of 64 gives a width of 820 and a centre 262.4 above the middle.
  float width = std::max(200.0f, host->Size().x - 80);
  float top = host->Size().y * 0.5f - theme_.titleSize * 0.9f;
  engine::Text& t = Label(std::move(text), {width, theme_.titleSize * 1.4f}, {0, top}, host, theme_.titleSize);
  t.bold = true;
  t.color = theme_.title;
  t.gameObject().SetName("Title");
  return t;
}

UIButton& ScreenBuilder::Button(std::string label, engine::Vec2 position, std::function<void()> onClick,
                                engine::GameObject* parent, bool primary, engine::Vec2 size) {
  // Each axis falls back to the theme on its own, and then the touch minimum applies. With the
  // default theme {300, 0} becomes 300 x 112, and {300, 60} becomes 300 x 88.
  if (size.x <= 0) size.x = theme_.buttonSize.x;
  if (size.y <= 0) size.y = theme_.buttonSize.y;
  size.y = std::max(size.y, theme_.minTouchHeight);
  engine::GameObject* obj = Child(parent, label + "Button", size, position);
  Quad(*obj, primary ? theme_.primary : theme_.secondary, theme_.buttonSprite);
  obj->AddComponent<engine::Button>();
  auto& button = obj->AddComponent<UIButton>();
  button.OnClickAnimation = UIButton::OnClickAnimationType::Scale;
  if (onClick) button.OnClick += std::move(onClick);
  // A short stagger, capped: the screen takes no input until the last button has landed.
  PopIn(button, std::min(0.03f * static_cast<float>(++buttons_), 0.15f));
  // The label is moved away here, after the object's name was made from it; it must not be read
  // below.
  engine::Text& text = Label(std::move(label), {size.x - 24, size.y - 16}, {0, 0}, obj, theme_.buttonTextSize);
  text.bold = true;
  if (theme_.focusSprite) {
    engine::GameObject* ring = obj->CreateChild("FocusRing");
    ring->rect().Stretch();
    // On a stretched rect this is extra size over the parent: 16 units in all, 8 on each side.
    ring->rect().sizeDelta = {2 * kFocusGap, 2 * kFocusGap};
    engine::Image& outline = Quad(*ring, theme_.focus, theme_.focusSprite);
    outline.raycastTarget = false;
    ring->SetActive(false);
    // The ring is assigned after the component is added, which works because FocusRing's refresh
    // does nothing while the pointer is null.
    obj->AddComponent<FocusRing>().ring = ring;
  }
  return button;
}

engine::Image& ScreenBuilder::Picture(std::shared_ptr<engine::Sprite> sprite, engine::Vec2 size,
                                      engine::Vec2 position, engine::GameObject* parent) {
  engine::GameObject* obj = Child(parent, "Picture", size, position);
  engine::Image& image = Quad(*obj, engine::Color::White(), sprite);
  image.raycastTarget = false;
  return image;
}

// The delay holds back only the entrance; all exits start at once. Settings are overwritten
// outright, so custom motions must be set after this call.
void ScreenBuilder::PopIn(UIElement& e, float delay) {
  e.EnableAnimationsIn = e.EnableAnimationsOut = true;
  e.AnimationsIn.BaseAnimationScale = {{true, 0.3f, delay, engine::Ease::OutBack}, {0.6f, 0.6f, 1}};
  e.AnimationsIn.BaseAnimationFade = {{true, 0.2f, delay, engine::Ease::OutQuad}, 0};
  e.AnimationsOut.BaseAnimationScale = {{true, 0.2f, 0, engine::Ease::InQuad}, {0.8f, 0.8f, 1}};
  e.AnimationsOut.BaseAnimationFade = {{true, 0.2f, 0, engine::Ease::InQuad}, 0};
}

void ScreenBuilder::SlideIn(UIElement& e, engine::Vec2 offset, float delay) {
  e.EnableAnimationsIn = e.EnableAnimationsOut = true;
  e.AnimationsIn.BaseAnimationSlide = {{true, 0.35f, delay, engine::Ease::OutQuad}, offset};
  e.AnimationsIn.BaseAnimationFade = {{true, 0.25f, delay, engine::Ease::OutQuad}, 0};
  // The same offset serves both ways, so the element leaves towards the side it came from.
  e.AnimationsOut.BaseAnimationSlide = {{true, 0.25f, 0, engine::Ease::InQuad}, offset};
  e.AnimationsOut.BaseAnimationFade = {{true, 0.25f, 0, engine::Ease::InQuad}, 0};
}

UICanvas& ScreenBuilder::Finish() {
  ui_.Register(*canvas_);
  return *canvas_;
}

}  // namespace ui
