#pragma once
// A world with the five layers, the real event system behind the input switch and the
// shipped translations, for frame-stepped tests of the game's screens. Clicks go in as
// pointer presses at an object's centre, like a finger.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/game/InputSystem.h"
#include "engine/l10n/LocalizationService.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "tests/support/TestClock.h"
#include "tests/support/TestEnvironment.h"
#include "ui/framework/UIController.h"

namespace screens_test {

inline std::shared_ptr<engine::LocalizationService> EnglishTexts() {
  auto service = std::make_shared<engine::LocalizationService>();
  service->LoadDirectory(testsupport::SourceDir() / "assets/i18n");
  service->SetCurrentLanguage("English");
  return service;
}

// A canvas shape for the screens drawn to pictures.
struct AspectCase {
  const char* label;
  engine::Vec2 canvas;
};
inline void PrintTo(const AspectCase& c, std::ostream* os) { *os << c.label; }

// A headless renderer of the canvas's size, lent to the world (the caller keeps it alive
// for the world's life), and the built resources over it. Null when no renderer could be
// made.
inline std::unique_ptr<engine::SdlRenderer> RenderInto(engine::World& world, engine::Vec2 canvas) {
  auto renderer = engine::SdlRenderer::CreateHeadless(static_cast<int>(canvas.x), static_cast<int>(canvas.y));
  if (!renderer) return renderer;
  world.Register<engine::IRenderer>(std::shared_ptr<engine::IRenderer>(renderer.get(), [](engine::IRenderer*) {}));
  world.Register(std::make_shared<engine::Resources>(
      std::vector<std::filesystem::path>{testsupport::BinaryDir() / "res"}, renderer.get()));
  return renderer;
}

class ScreensFixture : public ::testing::Test {
 protected:
  explicit ScreensFixture(engine::Vec2 canvas = {1920, 1080}) : world(canvas), ui(world) {
    world.Register(EnglishTexts());
    es = &world.CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
    engine::InputSystem::Instance().SetEventSystem(0, es);
  }

  void Step(int frames = 1) { testsupport::StepFrames(world, frames); }
  bool StepUntil(const std::function<bool()>& done) { return testsupport::StepUntil(world, done); }
  void Settle() { StepUntil([&] { return !ui.IsTransitioning(); }); }

  // Press and release at the object's centre, then let a click animation run out.
  void Tap(const engine::GameObject& obj) { TapAt(obj.WorldPosition()); }
  void TapAt(engine::Vec2 p) {
    es->OnPointer({engine::PointerEvent::Type::Down, p, 0});
    es->OnPointer({engine::PointerEvent::Type::Up, p, 0});
    Step(30);
  }
  engine::GameObject& Find(const std::string& path) {
    engine::GameObject* o = world.Find(path);
    EXPECT_NE(o, nullptr) << path;
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  std::string TextOf(const std::string& path) {
    auto* t = Find(path).GetComponent<engine::Text>();
    return t ? t->GetText() : std::string("<no text>");
  }
  ui::UICanvas& Blank(ui::UILayer layer, const char* name) {
    auto& c = ui.CreateCanvas(layer, name);
    ui.Register(c);
    return c;
  }
  bool Up(ui::UILayer layer, const char* name) {
    ui::UICanvas* c = ui.Layer(layer)->Find(name);
    return c && c->IsUp();
  }

  engine::World world;
  ui::UIController ui;
  engine::EventSystem* es = nullptr;
};

}  // namespace screens_test
