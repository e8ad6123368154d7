/*
 * Builds three dialogs shown over a deal and animates the error notice. Each builder opens a
 * ScreenBuilder on a layer, adds the controller, wires the parts to it and calls Finish before
 * returning it. The first two dialogs route taps to controller handlers, while the notice has no
 * buttons and closes itself. Enabling it starts a chain of fade in, rise, fade out and a request
 * to hide the extra popups; disabling it cancels the chain.
 */
#include "flow/screens/GameplayDialogs.h"

#include "engine/anim/Tween.h"
#include "flow/screens/ScreenParts.h"
#include "ui/framework/ScreenNames.h"

namespace flow {
namespace names = ui::ScreenNames;
using engine::Color;
using engine::GameObject;
using engine::Vec2;
using screenparts::Dialog;
using screenparts::kDanger;
using screenparts::kGold;
using screenparts::Recolour;
using screenparts::Ribbon;
using ui::ScreenBuilder;
using ui::UILayer;

void SomethingWentWrongViewController::KillTweens() {
  engine::TweenManager& tweens = world().Tweens();
  if (background) tweens.KillTweens(background);
  if (textGroup) tweens.KillTweens(textGroup);
  if (text) tweens.KillTweens(text);
}

void SomethingWentWrongViewController::OnEnable() {
  if (!background || !textGroup || !text) return;
  // Tweens left from an earlier showing would fight the resets below, and their completion could
  // close the new showing early.
  KillTweens();
  background->SetAlpha(0);
  textGroup->SetAlpha(0);
  text->rect().anchoredPosition = {0, 0};
  screenparts::FadeGroup(*background, kBackgroundAlpha, kFade);
  screenparts::FadeGroup(*textGroup, 1, kFade);
  // The callbacks hold plain pointers to the parts, so the tweens must not outlive them; OnDisable
  // ends them.
  GameObject* t = text;
  engine::CanvasGroup* bg = background;
  engine::CanvasGroup* tg = textGroup;
  ui::UIController* uiController = _uiController;
  world()
      .Tweens()
      .To<Vec2>([t] { return t->rect().anchoredPosition; }, [t](Vec2 p) { t->rect().anchoredPosition = p; },
                kRiseTo, kRise)
      .SetTarget(text, engine::TweenProperty::AnchoredPosition)
      .OnComplete([bg, tg, uiController] {
        // The rise starts together with the 0.3 s fade-in and lasts 1 s, so the text stays at full
        // alpha for about 0.7 s before this. Closing hangs on one of the two fades, so it is
        // requested once.
        screenparts::FadeGroup(*bg, 0, kFade);
        screenparts::FadeGroup(*tg, 0, kFade).OnComplete([uiController] {
          if (uiController) uiController->HideExtraPopups();
        });
      });
}

void SomethingWentWrongViewController::OnDisable() { KillTweens(); }

// ---- Building ------------------------------------------------------------------------

AutoSolveOptionViewController* BuildAutoSolveOptionScreen(ui::UIController& ui, const ui::ScreenTheme& theme) {
  ScreenBuilder b(ui, UILayer::Screens, names::kAutoSolveOption, theme);
  auto& c = b.AddController<AutoSolveOptionViewController>();
  GameObject& p = Dialog(b, {1040, 560}, "autosolve.title", "autosolve.text");
  Ribbon(b, p, kGold);
  auto* me = &c;
  screenparts::TextButton(b, "autosolve.no", {-230, -170}, [me] { me->HandleNoButton(); }, &p, false, {420, 116});
  screenparts::TextButton(b, "autosolve.yes", {230, -170}, [me] { me->HandleYesButton(); }, &p, true, {420, 116});
  b.Finish();
  return &c;
}

AreYouSureViewController* BuildAreYouSureScreen(ui::UIController& ui, const ui::ScreenTheme& theme) {
  ScreenBuilder b(ui, UILayer::OverPopups, names::kAreYouSure, theme);
  auto& c = b.AddController<AreYouSureViewController>();
  // Without the UI controller, "no" and the back action would do nothing.
  c.Init({&ui});
  GameObject& p = Dialog(b, {1000, 540}, "areyousure.title", "areyousure.text");
  Ribbon(b, p, kDanger);
  auto* me = &c;
  screenparts::TextButton(b, "areyousure.no", {-220, -160}, [me] { me->HandleNoButton(); }, &p, true, {400, 116});
  ui::UIButton& yes =
      screenparts::TextButton(b, "areyousure.yes", {220, -160}, [me] { me->HandleYesButton(); }, &p, false, {400, 116});
  Recolour(yes, kDanger);
  b.Finish();
  return &c;
}

SomethingWentWrongViewController* BuildSomethingWentWrongScreen(ui::UIController& ui,
                                                                const ui::ScreenTheme& theme) {
  ScreenBuilder b(ui, UILayer::ExtraPopups, names::kSomethingWentWrong, theme);
  auto& c = b.AddController<SomethingWentWrongViewController>();
  c.Init({&ui});
  GameObject* bg = b.Root().CreateChild("Background");
  bg->rect().Stretch();
  bg->AddComponent<engine::Image>().color = Color::Black();
  // The background has its own group because it stops at alpha 0.5 while the text goes to 1.
  c.background = &bg->AddComponent<engine::CanvasGroup>();
  GameObject* text = b.Root().CreateChild("Text");
  text->rect().sizeDelta = {1100, 150};
  c.textGroup = &text->AddComponent<engine::CanvasGroup>();
  auto& pill = text->AddComponent<engine::Image>();
  pill.color = Color{0.55f, 0.14f, 0.12f, 0.97f};
  if (b.Theme().buttonSprite) {
    pill.SetSprite(b.Theme().buttonSprite);
    pill.type = engine::Image::Type::Sliced;
  }
  screenparts::Glyph(b, "!", {90, 90}, {-480, 0}, text, 64, kGold);
  engine::Text& label = b.Label("error.something_went_wrong", {900, 120}, {40, 0}, text, 40);
  label.bold = true;
  screenparts::Localize(label, "error.something_went_wrong");
  // OnEnable returns early until all three parts are set, and the notice would then never close
  // itself.
  c.text = text;
  b.Finish();
  return &c;
}


}  // namespace flow
