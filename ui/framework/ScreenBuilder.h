#pragma once
// Screens are declared in code: a function builds the canvas tree with these helpers and
// registers it, so every screen shares one look and one set of motions.
//
//   ScreenBuilder b(ui, UILayer::Popups, ScreenNames::kPause);
//   b.Backdrop();
//   auto& panel = b.Panel({900, 640});
//   b.Title("Pause", panel.gameObject());
//   b.Button("Resume", {0, -40}, [&] { ui.HidePopups(); }, &panel.gameObject());
//   b.Finish();
#include <functional>
#include <memory>
#include <string>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "ui/framework/UIButton.h"
#include "ui/framework/UIController.h"

namespace ui {

struct ScreenTheme {
  engine::Color backdrop{0.02f, 0.04f, 0.08f, 0.6f};
  engine::Color panel{0.10f, 0.15f, 0.22f, 1};  // always drawn opaque
  engine::Color primary{0.16f, 0.62f, 0.38f, 1};
  engine::Color secondary{0.24f, 0.33f, 0.46f, 1};
  engine::Color text{0.96f, 0.97f, 1.0f, 1};
  engine::Color title{1.0f, 0.84f, 0.40f, 1};
  // 9-slice pictures for panels and buttons. Left empty, rounded white shapes are drawn
  // for them when the world has a renderer, else flat quads are used.
  std::shared_ptr<engine::Sprite> panelSprite;
  std::shared_ptr<engine::Sprite> buttonSprite;
  std::shared_ptr<engine::Sprite> focusSprite;  // the outline around a selected button
  engine::Color focus{1.0f, 0.80f, 0.20f, 1};
  float panelRadius = 28;   // canvas units
  float buttonRadius = 22;
  float titleSize = 64;
  float bodySize = 40;
  float buttonTextSize = 44;
  // Smallest touch target, canvas units at 1080 canvas height.
  float minTouchHeight = 88;
  engine::Vec2 buttonSize{420, 112};

  // The game's felt-table look: deep green panels, gold titles.
  static ScreenTheme Table();
};

class ScreenBuilder {
 public:
  ScreenBuilder(UIController& ui, UILayer layer, std::string name, ScreenTheme theme = {});
  ScreenBuilder(const ScreenBuilder&) = delete;
  ScreenBuilder& operator=(const ScreenBuilder&) = delete;

  UICanvas& Canvas() { return *canvas_; }
  engine::GameObject& Root() { return canvas_->gameObject(); }
  const ScreenTheme& Theme() const { return theme_; }

  template <class C, class... Args>
  C& AddController(Args&&... args) {
    return Root().AddComponent<C>(std::forward<Args>(args)...);
  }

  // A dimmed full-screen quad behind a popup; it takes the taps meant for what is below.
  engine::Image& Backdrop();
  // A centred panel that pops in and out. Opaque, so nothing below shows through it.
  engine::Image& Panel(engine::Vec2 size, engine::Vec2 position = {0, 0}, engine::GameObject* parent = nullptr);
  engine::Text& Label(std::string text, engine::Vec2 size, engine::Vec2 position, engine::GameObject* parent = nullptr,
                      float fontSize = 0, engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
  // The heading along the top of a panel (or of the screen).
  engine::Text& Title(std::string text, engine::GameObject* parent = nullptr);
  // A button with a centred label; its height is at least the theme's touch minimum.
  UIButton& Button(std::string label, engine::Vec2 position, std::function<void()> onClick,
                   engine::GameObject* parent = nullptr, bool primary = true, engine::Vec2 size = {0, 0});
  engine::Image& Picture(std::shared_ptr<engine::Sprite> sprite, engine::Vec2 size, engine::Vec2 position,
                         engine::GameObject* parent = nullptr);

  // A white rounded rectangle as a 9-slice sprite, to be tinted by the image colour.
  // With ringUnits > 0 only a band that wide along the edge is filled: an outline.
  static std::shared_ptr<engine::Sprite> RoundedSprite(engine::IRenderer& renderer, float radiusUnits,
                                                       float ringUnits = 0);

  // Motions for any element.
  static void PopIn(UIElement& e, float delay = 0);
  static void SlideIn(UIElement& e, engine::Vec2 offset, float delay = 0);

  // Joins the canvas to its layer (hidden until shown). Returns it.
  UICanvas& Finish();

 private:
  engine::GameObject* Child(engine::GameObject* parent, const std::string& name, engine::Vec2 size,
                            engine::Vec2 position);
  engine::Image& Quad(engine::GameObject& obj, engine::Color color, const std::shared_ptr<engine::Sprite>& sprite);

  UIController& ui_;
  ScreenTheme theme_;
  UICanvas* canvas_;
  int buttons_ = 0;
};

}  // namespace ui
