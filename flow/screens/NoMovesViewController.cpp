/*
 * Builds the screen for a deal without moves and turns its three buttons into callbacks set from
 * outside. Continue and end call theirs at once. Restart does so only in single player; otherwise
 * it asks for a rewarded ad and restarts when the reward is granted.
 */
#include "flow/screens/NoMovesViewController.h"

#include "flow/screens/ScreenParts.h"
#include "services/sound/SoundsManager.h"
#include "ui/framework/ScreenNames.h"

namespace flow {
namespace names = ui::ScreenNames;
using engine::GameObject;
using screenparts::Dialog;
using screenparts::kDanger;
using screenparts::Recolour;
using screenparts::Ribbon;
using ui::ScreenBuilder;
using ui::UILayer;

// The flag decides whether restart asks for an ad and the badge tells the player so, which is why
// both change here together.
void NoMovesViewController::Init(bool fromSingleplayer) {
  fromSingleplayer_ = fromSingleplayer;
  if (restartAdBadge) restartAdBadge->SetAlpha(fromSingleplayer ? 0.0f : 1.0f);
}

// A set playNoMovesSound replaces the sound manager; with neither present the screen opens
// silently.
void NoMovesViewController::OnEnable() {
  if (playNoMovesSound) {
    playNoMovesSound();
  } else if (auto* sounds = services::SoundsManager::Existing()) {
    sounds->PlayNoMoves();
  }
}

void NoMovesViewController::HandleContinueButton() {
  if (OnBackToGameplay) OnBackToGameplay();
}

void NoMovesViewController::HandleEndButton() {
  if (OnEnd) OnEnd();
}

void NoMovesViewController::HandleRestartButton() {
  if (fromSingleplayer_) {
    if (OnRestart) OnRestart();
    return;
  }
  // The ad can end after this screen is destroyed, so the callback holds a Ref and checks it
  // instead of capturing this.
  engine::Ref<NoMovesViewController> self(this);
  auto granted = [self] {
    auto* me = self.get();
    if (!me) return;
    if (me->OnRestart) me->OnRestart();
    if (me->logWatchedAd) me->logWatchedAd();
  };
  if (showRewarded) showRewarded(std::move(granted));
  else screenparts::ShowRewardedThroughAds(std::move(granted));
}

// ---- Building ------------------------------------------------------------------------

NoMovesViewController* BuildNoMovesScreen(ui::UIController& ui, const ui::ScreenTheme& theme) {
  ScreenBuilder b(ui, UILayer::Screens, names::kNoMoves, theme);
  auto& c = b.AddController<NoMovesViewController>();
  GameObject& p = Dialog(b, {1040, 620}, "nomoves.title", "nomoves.text");
  Ribbon(b, p, kDanger);
  auto* me = &c;
  ui::UIButton& restart = screenparts::TextButton(b, "nomoves.restart", {0, -60}, [me] { me->HandleRestartButton(); },
                                                  &p, true, {600, 116});
  c.restartAdBadge = &screenparts::AdBadge(b, restart.gameObject());
  // Hidden to match fromSingleplayer_, which starts as true.
  c.restartAdBadge->SetAlpha(0);
  // Side by side with a gap, each half of the panel wide: the longest captions
  // ("Continuar procurando", "Завершить игру") fit without shrinking past reading.
  constexpr engine::Vec2 kPairSize{460, 104};
  // 460 / 2 + 20 = 250, so the buttons cover -480 to -20 and 20 to 480: a gap of 40 between them
  // and 40 left at each side of the 1040 wide panel.
  constexpr float kPairX = kPairSize.x / 2 + 20;
  screenparts::TextButton(b, "nomoves.continue", {-kPairX, -210}, [me] { me->HandleContinueButton(); }, &p, false,
                          kPairSize);
  ui::UIButton& end =
      screenparts::TextButton(b, "nomoves.end", {kPairX, -210}, [me] { me->HandleEndButton(); }, &p, false, kPairSize);
  Recolour(end, kDanger);
  b.Finish();
  return &c;
}

}  // namespace flow
