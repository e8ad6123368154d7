/*
 * Builds the versus table by giving the shared gameplay HUD builder a canvas name and two
 * callbacks. The first creates the controller and keeps it in a local; the second adds the
 * opponent's display and stores it on that controller. The first must therefore run before the
 * second, and both before this function returns.
 */
#include "flow/versus/VsGameplayViewController.h"

#include "flow/screens/TwoSidedObject.h"

namespace flow {

VsGameplayViewController* BuildVsGameplayHud(ui::UIController& ui, engine::World& world, const ui::ScreenTheme& theme) {
  VsGameplayViewController* made = nullptr;
  GameplayHudVariant variant;
  variant.canvasName = VsGameplayViewController::kCanvasName;
  variant.addController = [&made](ui::ScreenBuilder& b) -> SingleplayerGameplayViewController& {
    made = &b.AddController<VsGameplayViewController>();
    return *made;
  };
  variant.addParts = [&made](ui::ScreenBuilder& b, SingleplayerGameplayViewController&) {
    engine::GameObject* bar = b.Root().FindChild("TopBar");
    if (!bar) bar = &b.Root();
    EnemyScoreDisplay& enemy = BuildEnemyScoreDisplay(b, *bar, {0, 0}, EnemyScoreLayout::Bar);
    // The far end of the bar from the pause button, whichever hand the table is laid for.
    engine::GameObject* obj = &enemy.gameObject();
    auto& side = obj->AddComponent<TwoSidedObject>();
    side._rightPosition = {-190, 0};
    side._leftPosition = {190, 0};
    auto place = [obj] {
      // A negative x hangs from the right edge and a positive one from the left: -190 gives ax 1,
      // so the display stays inside the right end.
      const float ax = obj->rect().anchoredPosition.x < 0 ? 1.0f : 0.0f;
      obj->rect().SetAnchors({ax, 0.5f}, {ax, 0.5f});
    };
    side.OnSetup.Add(place);
    obj->rect().anchoredPosition = side._rightPosition;
    place();
    made->_enemyScoreDisplay = &enemy;
  };
  BuildGameplayHud(ui, world, theme, variant);
  return made;
}

}  // namespace flow
