/*
 * Runs one single-player game from dealing to its result. Enter clears the last deal, picks the
 * cards, builds a Deal and connects its events to the score, the move count, the HUD and the
 * popups; Tick then drives the clock, the keys and the search for lost positions. Two flags steer
 * most of it: _pauseActive stops the clock, and _ended marks a game whose result is registered.
 * Work that may finish late, such as an ad or a solver answer, keeps a copy of dealToken_ and
 * compares it, because each Enter raises the token.
 */
#include "flow/states/SingleplayerGameplayState.h"

#include <algorithm>
#include <cmath>

#include "economy/packs/PacksManager.h"
#include "engine/core/Log.h"
#include "engine/core/WakeUp.h"
#include "engine/game/InputSystem.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "flow/screens/GameplayDialogs.h"
#include "flow/screens/GameplayHud.h"
#include "flow/screens/NoMovesViewController.h"
#include "flow/screens/PauseViewController.h"
#include "flow/screens/ScreenParts.h"
#include "flow/screens/SingleplayerGameplayViewController.h"
#include "flow/solving/SolverService.h"
#include "flow/solving/WinnableDeals.h"
#include "flow/states/TableServices.h"
#include "flow/statistics/Statistics.h"
#include "services/analytics/AnalyticsManager.h"
#include "settings/Counters.h"
#include "settings/DealSettings.h"
#include "settings/GameSettings.h"
#include "table/Deal.h"
#include "flow/trophies/AchievementManager.h"
#include "table/MovesStack.h"
#include "ui/framework/ScreenNames.h"
#include "ui/framework/UIController.h"

namespace flow {

namespace names = ui::ScreenNames;
using services::AnalyticsManager;

SingleplayerGameplayState::SingleplayerGameplayState() = default;
// Defined here, where TableServices is a complete type: the unique_ptr that holds it needs that to
// delete it.
SingleplayerGameplayState::~SingleplayerGameplayState() = default;

void SingleplayerGameplayState::Init(const Setup& setup) {
  _uiController = setup.uiController;
  _gameSettings = setup.gameSettings;
  _dealSettings = setup.dealSettings;
  _packsManager = setup.packsManager;
  random = setup.random;
  showRewarded = setup.showRewarded;
  drawSpecialCards = setup.drawSpecialCards;
  showWinBanner = setup.showWinBanner;
  onDealCreated = setup.onDealCreated;
  solver_ = setup.solver;
  winnableDeals_ = setup.winnableDeals;
}

table::Deal* SingleplayerGameplayState::GetDeal() const { return _deal.get(); }

// Fills in what Init left null and keeps what it was given. The packs, the solver and the source
// of winnable deals may stay missing; the UI controller, both settings and the HUD may not. The
// HUD view is attached once and reused by later deals.
bool SingleplayerGameplayState::ResolveCollaborators() {
  engine::World& w = world();
  if (!_uiController) _uiController = w.Resolve<ui::UIController>();
  if (!_gameSettings) _gameSettings = w.Resolve<settings::GameSettings>();
  if (!_dealSettings) _dealSettings = w.Resolve<settings::SingleplayerDealSettings>();
  if (!_packsManager) _packsManager = w.Resolve<economy::PacksManager>();
  if (!solver_) solver_ = w.Resolve<SolverService>();
  if (!winnableDeals_) winnableDeals_ = w.Resolve<WinnableDealSource>();
  if (!_uiController || !_gameSettings || !_dealSettings) return false;
  if (!_viewController) {
    auto* hud = ui::UIController::ControllerOf<SingleplayerGameplayViewController>(
        _uiController->Show(HudCanvasName(), ui::ShowCanvasMode::SingleSync));
    if (!hud) return false;
    _viewController = &SingleplayerGameplayView::Attach(*hud, _dealSettings->RightSide());
  }
  return true;
}

// The manager puts a state on its stack before calling Enter, so the switch below runs this
// state's Exit while its Enter is still on the way. Callers must return straight after this call.
void SingleplayerGameplayState::FailDeal(const std::string& why) {
  engine::Log::Error(why);
  // Nothing will deal, so nothing would open input again: open it and go back.
  engine::InputSystem::SetAllowInput(true);
  // Both flags stop Tick and the button handlers from acting on a deal that does not exist; the
  // next Enter resets them.
  _pauseActive = true;
  _ended = true;
  if (Manager()) Manager()->SwitchState("MenuState");
}

void SingleplayerGameplayState::Enter(IGameState* /*from*/) {
  if (!tableServices_) tableServices_ = std::make_unique<TableServices>(world());
  // Raised before the clean-up, so a callback from the last deal that arrives from here on finds
  // its token out of date. Stopping the routines also ends a win presentation still waiting to
  // push its state.
  ++dealToken_;
  routines_.StopAll();
  ClearPreviousDeal();
  if (!ResolveCollaborators()) {
    FailDeal("SingleplayerGameplayState: no gameplay screen or settings; back to the menu");
    return;
  }
  LoadPacks();
  ResetDealFlags();
  ShowHud();
  ResetHistory();
  // Chosen before the view is set up, since the special cards add to the total it is given: three
  // of them make 52 + 3 = 55.
  const rules::PackDeck::SpecialList specials = ChooseDeal();
  _viewController->Init(52 + static_cast<int>(specials.size()), 0, _dealSettings->RightSide(), _backgroundPack);
  table::Deal* deal = CreateAndInitDeal(specials);
  if (!deal) return;
  SubscribeDeal(*deal);
  // Until this call _result is null, and the score and move helpers do nothing while it is.
  // BindStock comes after it for the same reason: its handler counts moves.
  BindResult(specials);
  BindStock();
  _viewController->SetUndoButton(false, LeftUndo());
  _viewController->SetHintButton(true, LeftHint());
  CountGame();
  // The opening position is checked too, but the first Tick that finds the dealing over sends it,
  // not this call.
  deadCheckDue_ = true;
  if (onDealCreated) onDealCreated(*deal);
}

// With the option on and no proved seed ready, the deal is an ordinary one at once:
// starting a game never waits for the search, and the dead-position notice still
// tells the player if that deal turns out lost.
rules::PackDeck::SpecialList SingleplayerGameplayState::ChooseDeal() {
  // CreateAndInitDeal picks the generator by whether a seed is set, so a seed left from the last
  // deal would make an ordinary deal draw from dealRandom_.
  dealSeed_.reset();
  if (_gameType == settings::GameType::Single && _dealSettings->WinnableOnly()) {
    if (winnableDeals_) dealSeed_ = winnableDeals_->Take(_dealSettings->DrawMode());
    if (!dealSeed_) engine::Log::Info("Winnable deals: none proved yet for this draw mode; dealing an unchecked one");
  }
  if (dealSeed_) {
    engine::Log::Info("Winnable deals: dealing proved seed " + std::to_string(*dealSeed_));
    return StartSeededDeal(*dealSeed_, dealRandom_);
  }
  return drawSpecialCards ? drawSpecialCards() : rules::PackDeck::GetRandomSpecialCardsSequence(Random());
}

// Withdraws the search in progress and also the wish for a new one, so nothing is submitted until
// a move, an undo or a new deal asks again.
void SingleplayerGameplayState::CancelDeadCheck() {
  if (deadCheck_ && solver_) solver_->Cancel(*deadCheck_);
  deadCheck_.reset();
  deadCheckDue_ = false;
}

void SingleplayerGameplayState::UpdateDeadCheck() {
  // The due flag is cleared only once the board can be judged. Each early return leaves it set, so
  // the next Tick tries again, and several moves made between two ticks lead to one search.
  if (!deadCheckDue_ || !solver_ || _gameType != settings::GameType::Single) return;
  table::Deal* deal = _deal.get();
  // A board being dealt, or one whose cards are on their way home, is not a position yet.
  if (!deal || deal->IsDealing() || deal->IsAutoSolving() || _ended) return;
  deadCheckDue_ = false;
  if (deadCheck_) solver_->Cancel(*deadCheck_);  // stale: the position moved on
  const std::uint64_t token = dealToken_;
  solver::Budget budget;
  budget.MaxSeconds = kDeadCheckSeconds;
  deadCheck_ = solver_->Submit(solver::Position::FromBoard(deal->Board()), budget,
                               [this, token](const solver::Result& r) {
                                 // An answer for an earlier deal must not touch deadCheck_, which
                                 // may by now hold the search of the current one.
                                 if (token != dealToken_) return;
                                 deadCheck_.reset();
                                 // Only a proof shows it; Unknown says nothing either way.
                                 if (_viewController)
                                   _viewController->Hud().SetDeadNotice(r.Verdict == solver::Answer::Unwinnable);
                               });
}

// Brings the fields of one deal back to their starting values. The deal is torn down before its
// object is destroyed, and both happen here rather than in Exit, so the old table still exists
// while a following state is shown.
void SingleplayerGameplayState::ClearPreviousDeal() {
  CancelDeadCheck();
  if (table::Deal* old = _deal.get()) {
    old->Teardown();
    world().Destroy(&old->gameObject());
  }
  // With the reference empty, InputRefused says yes and the undo and hint counts are read from the
  // settings until a new deal is bound.
  _deal = engine::Ref<table::Deal>();
  _result = nullptr;
  _ended = false;
  autoSolving_ = false;
  appliedPerMove_.clear();
  playMicros_ = 0;
  recordOpen_ = false;
  undoFallback_ = 0;
}

// Needs the settings found by ResolveCollaborators. Without a packs manager the pack fields keep
// their values, and the art is still loaded, because ChosenDesigns has its own way to resolve an
// index.
void SingleplayerGameplayState::LoadPacks() {
  if (_packsManager) {
    _cardFacePack = _packsManager->ChosenPack(settings::PackPart::Front, _gameSettings->CardFaceIndex());
    _cardBackPack = _packsManager->ChosenPack(settings::PackPart::Back, _gameSettings->CardBackIndex());
    _backgroundPack = _packsManager->ChosenPack(settings::PackPart::Background, _gameSettings->BackgroundIndex());
  }
  LoadCardArt();
}

void SingleplayerGameplayState::ResetDealFlags() {
  pauseWhenAble_ = false;
  _showedAutosolveNotification = false;
  // The clock stands still while the cards are laid out; the deal's OnEndStart releases it.
  _pauseActive = true;
  _lastUpdateScoreOnTime = 0;
}

void SingleplayerGameplayState::ShowHud() {
  _uiController->HideScreens();
  _uiController->Show(HudCanvasName(), ui::ShowCanvasMode::SingleSync);
  SingleplayerGameplayViewController& hud = _viewController->Hud();
  // Assigned, not added: the HUD is reused from deal to deal, and each entry replaces the handlers
  // of the last one.
  hud.UndoAction = [this] { HandleUndoButton(); };
  hud.HintAction = [this] { HandleHintButton(); };
  hud.AutoSolveAction = [this] { HandleAutoSolveButton(); };
  hud.PauseAction = [this] { HandlePauseButton(); };
}

// The history of the last deal and every handler it left go.
void SingleplayerGameplayState::ResetHistory() {
  table::MovesStack::Instance().Clear();
  table::PlayerMovesStack& player = table::MovesStack::Instance().GetPlayer(0);
  // A new move first opens a slot for its points. The score events that follow add to that slot
  // until the board reports the move as recorded, which closes it.
  player.OnAddMove.Add([this] {
    OpenMoveRecord();
    UpdateUndoButtonState();
    deadCheckDue_ = true;
  });
  // The points go back first, then the undo itself counts as a move: after 12 moves, one undo
  // shows 13.
  player.OnUndo.Add([this] {
    TakeBackUndoneMove();
    IncreaseMoves();
    deadCheckDue_ = true;
  });
}

table::Deal* SingleplayerGameplayState::CreateAndInitDeal(const rules::PackDeck::SpecialList& specials) {
  // The dealing opens input again when it ends.
  engine::InputSystem::SetAllowInput(false);
  table::Deal* deal = createDeal ? createDeal(gameObject())
                                 : &gameObject().CreateChild("Deal")->AddComponent<table::Deal>();
  if (!deal) {
    FailDeal("Deal is null!");
    return nullptr;
  }
  engine::Log::Info("special cards: " + std::to_string(specials.size()));
  table::DealSetup setup = _viewController->MakeSetup(_dealSettings->DrawMode());
  setup.eventSystem = engine::InputSystem::Instance().GetEventSystem(0);
  setup.gameSettings = _gameSettings;
  setup.specialCards = specials;
  // A seeded deal must go on with the generator that StartSeededDeal was given, or the cards would
  // not be those of the proved seed.
  setup.random = dealSeed_ ? static_cast<engine::IRandom*>(&dealRandom_) : &Random();
  if (!deal->Init(std::move(setup))) {
    world().Destroy(&deal->gameObject());
    FailDeal("Deal is null! (the deal refused its set-up)");
    return nullptr;
  }
  // Set only after Init succeeded, so the other methods never see a deal that refused its set-up;
  // that one is destroyed above.
  _deal = deal;
  _viewController->BindDeal(deal);
  return deal;
}

// The result lives in a shared GameResult, so it is cleared before the new handlers go on. From
// here a change of moves, score or time reaches the HUD through these events, and other code only
// sets the values.
void SingleplayerGameplayState::BindResult(const rules::PackDeck::SpecialList& specials) {
  GameResult::Instance().Clear();
  _result = &GameResult::Instance().GetSingleplayerResult();
  _result->SetSpecialCards(specials);
  _result->OnChangeMoves.Add([this] { _viewController->SetMoves(_result->Moves()); });
  _result->OnChangeScore.Add([this] { _viewController->AnimScore(_result->Score()); });
  _result->OnChangeTime.Add([this] { _viewController->SetTime(_result->WholeSeconds()); });
}

// The stock outlives the deal: the last deal's handler is replaced.
void SingleplayerGameplayState::BindStock() {
  table::ExtraCards* extra = _viewController->ExtraCards();
  if (!extra) return;
  if (extraSubscription_) extra->OnChangeCard.Remove(extraSubscription_);
  extraSubscription_ = extra->OnChangeCard.Add([this] {
    IncreaseMoves();
    FadeHint();
  });
}

void SingleplayerGameplayState::CountGame() {
  int counter = 0;
  if (_gameType == settings::GameType::Single) {
    _gameSettings->SetSingleGames(settings::CountUp(_gameSettings->SingleGames()));
    counter = _gameSettings->SingleGames();
  } else {
    _gameSettings->SetVsGames(settings::CountUp(_gameSettings->VsGames()));
    counter = _gameSettings->VsGames();
  }
  // The counter is read back after the increase, so the report goes out at the start of the first
  // and the tenth game of each type, not at their end.
  if (counter == 1 || counter == 10) AnalyticsManager::LogReachedGames(counter, _gameType);
}

// May be called from the menu before this state was ever entered, so it finds the settings and
// packs itself instead of relying on ResolveCollaborators. An empty answer means no art can be
// loaded, which callers treat as nothing to wait for.
std::optional<table::CardArtDesigns> SingleplayerGameplayState::ChosenDesigns() {
  if (!_gameSettings) _gameSettings = world().Resolve<settings::GameSettings>();
  if (!_packsManager) _packsManager = world().Resolve<economy::PacksManager>();
  if (!_gameSettings || !world().Resolve<engine::Resources>()) return std::nullopt;
  auto chosen = [this](settings::PackPart part, int stored) {
    return _packsManager ? _packsManager->ResolveIndex(part, stored)
                         : economy::PacksManager::ResolveIndex(world(), part, stored);
  };
  table::CardArtDesigns d;
  d.front = chosen(settings::PackPart::Front, _gameSettings->CardFaceIndex());
  d.back = chosen(settings::PackPart::Back, _gameSettings->CardBackIndex());
  d.table = chosen(settings::PackPart::Background, _gameSettings->BackgroundIndex());
  return d;
}

// Starts the load, or starts it anew if the player has chosen other designs since, and tells
// whether it is complete. It never blocks and does not take the pictures; LoadCardArt does that on
// Enter. Callers poll it while Update moves the load forward.
bool SingleplayerGameplayState::PrepareCardArt() {
  auto designs = ChosenDesigns();
  if (!designs || (artLoaded_ && *designs == artDesigns_)) return true;
  if (!artLoader_.Started() || !(artLoader_.Designs() == *designs))
    artLoader_.Start(*world().Resolve<engine::Resources>(), *designs, world().Resolve<engine::IRenderer>());
  return artLoader_.Complete();
}

// Runs as a component update, not as a state tick, so the art goes on loading while the menu is
// the current state.
void SingleplayerGameplayState::Update() {
  if (artLoader_.Started() && !artLoader_.Complete()) {
    // A share of each frame, so the frame loop keeps its pace while the art loads.
    constexpr std::chrono::microseconds kUploadBudget{4000};
    artLoader_.Pump(kUploadBudget);
    // Asks for another tick right away; a loop asleep until the next event would leave the load
    // standing still.
    engine::WakeUp::NextTick();
  }
  routines_.Tick(world().Time());
}

void SingleplayerGameplayState::LoadCardArt() {
  auto designs = ChosenDesigns();
  if (!designs || !_viewController) return;
  // The view still holds these designs from an earlier deal, so a restart with unchanged choices
  // loads nothing.
  if (artLoaded_ && *designs == artDesigns_) return;
  if (!artLoader_.Started() || !(artLoader_.Designs() == *designs))
    artLoader_.Start(*world().Resolve<engine::Resources>(), *designs, world().Resolve<engine::IRenderer>());
  // Ready when prepared ahead; else finished here, uploading while the rest decodes.
  _viewController->SetCardArt(artLoader_.Take());
  // Remembered together, so that the next PrepareCardArt and LoadCardArt can tell whether the
  // view's art still fits the settings.
  artLoaded_ = true;
  artDesigns_ = *designs;
}

engine::IRandom& SingleplayerGameplayState::Random() { return random ? *random : ownRandom_; }

// Connects the deal's events to this state. The handlers sit on the deal, which is replaced for
// each game, so none has to be removed here, unlike the one on the stock in BindStock.
void SingleplayerGameplayState::SubscribeDeal(table::Deal& d) {
  const rules::model::ScorePoints& s = scorePoints;
  d.OnMoveCards.Add([this] {
    IncreaseMoves();
    FadeHint();
  });
  d.OnEndStart.Add([this] {
    // A tutorial or a game already over keeps the clock stopped even though the cards are down.
    if (!_tutorialActive && !_ended) _pauseActive = false;
  });
  d.OnWin.Add([this] { OnWin(); });
  d.OnNoMoves.Add([this] { ShowNoMovesNotification(); });
  d.OnCanAutosolve.Add([this] { ShowCanAutoSolveNotification(); });
  // An undo can hide a card again: the offer to finish goes away with the chance.
  d.OnCanAutoSolveChanged.Add([this](bool can) {
    if (!can && _viewController)
      if (auto* button = _viewController->Hud().autosolveButton) button->HideAnim();
  });
  d.OnAutoSolveStopped.Add([this] { autoSolving_ = false; });
  // Closes the slot opened by OnAddMove. Points that arrive later still change the score but are
  // not booked to that move.
  d.Board().OnMoveRecorded.Add([this](const rules::model::MoveData&) { recordOpen_ = false; });
  auto onMove = [this](engine::Event<>& e, int points) { e.Add([this, points] { AddMoveScore(points); }); };
  // An undo event does not touch the score. It adds up the nominal points, and TakeBackUndoneMove
  // decides whether to use that sum or the amount booked for the move.
  auto onUndo = [this](engine::Event<>& e, int points, bool logFoundation) {
    e.Add([this, points, logFoundation] {
      undoFallback_ += points;
      if (logFoundation) AnalyticsManager::LogMoveToAcePot();
    });
  };
  onMove(d.OnCardMovePotToAcePot, s.ScoreForMovePotToAcePot);
  onUndo(d.OnCardUndoMovePotToAcePot, s.ScoreForMovePotToAcePot, true);
  onMove(d.OnCardMoveExtraToAcePot, s.ScoreForMoveExtraToAcePot);
  onUndo(d.OnCardUndoMoveExtraToAcePot, s.ScoreForMoveExtraToAcePot, true);
  onMove(d.OnCardMoveAcePotToPot, s.ScoreForMoveAcePotToPot);
  onUndo(d.OnCardUndoMoveAcePotToPot, s.ScoreForMoveAcePotToPot, false);
  onMove(d.OnCardMoveExtraToPot, s.ScoreForMoveExtraToPot);
  onUndo(d.OnCardUndoMoveExtraToPot, s.ScoreForMoveExtraToPot, false);
  onMove(d.OnExposeCard, s.ScoreForExposeCard);
  onUndo(d.OnUnExposeCard, s.ScoreForExposeCard, false);
}

// ---------------------------------------------------------------- score and moves

void SingleplayerGameplayState::AddScore(int points) {
  if (_result) _result->SetScore(static_cast<int>(std::clamp<long long>(
                   static_cast<long long>(_result->Score()) + points, 0, 2147483647LL)));
}

void SingleplayerGameplayState::OpenMoveRecord() {
  // The count already includes the new move. With 4 records the list is cut or padded to 3 slots,
  // and the new slot becomes the fourth.
  const std::size_t count = table::MovesStack::Instance().GetPlayer(0).Count();
  // One slot per record in the history; a history rebuilt under us is re-matched.
  appliedPerMove_.resize(count > 0 ? count - 1 : 0, 0);
  appliedPerMove_.push_back(0);
  recordOpen_ = true;
}

void SingleplayerGameplayState::AddMoveScore(int points) {
  if (!_result) return;
  // Books what the score really changed by, not the nominal points. At a score of 10, a move worth
  // -15 stops at 0 and books -10; undoing it gives back 10, where the nominal value would give 15.
  const int before = _result->Score();
  AddScore(points);
  if (recordOpen_ && !appliedPerMove_.empty()) appliedPerMove_.back() += _result->Score() - before;
}

// Called after the history has dropped the move. With 3 records left and 4 slots, the last slot
// belongs to the undone move and its amount is taken back. If the sizes do not fit, the nominal
// sum in undoFallback_ is used and the list is resized to match the history.
void SingleplayerGameplayState::TakeBackUndoneMove() {
  const std::size_t count = table::MovesStack::Instance().GetPlayer(0).Count();
  int takeBack = undoFallback_;
  if (appliedPerMove_.size() == count + 1) {
    takeBack = appliedPerMove_.back();
    appliedPerMove_.pop_back();
  } else {
    appliedPerMove_.resize(count, 0);
  }
  // Cleared in both cases, so the points of this undo cannot leak into the next one.
  undoFallback_ = 0;
  AddScore(-takeBack);
}

void SingleplayerGameplayState::IncreaseMoves() {
  if (_result) _result->SetMoves(_result->Moves() + 1);
}

void SingleplayerGameplayState::UpdateUndoButtonState() {
  if (_viewController) _viewController->SetUndoButton(table::MovesStack::Instance().GetPlayer(0).CanUndo(), LeftUndo());
}

void SingleplayerGameplayState::FadeHint() {
  if (_viewController && _viewController->HintHandler()) _viewController->HintHandler()->FadeCards();
}

// ---------------------------------------------------------------- clock

void SingleplayerGameplayState::OnApplicationPause(bool paused) {
  // A popup already up (or the deal still being laid out) keeps the wish until it goes.
  pauseWhenAble_ = paused && !_ended && _deal.get();
  if (pauseWhenAble_ && !_pauseActive && !InputRefused("pause")) {
    pauseWhenAble_ = false;
    HandlePauseButton();
  }
}

void SingleplayerGameplayState::Tick() {
  // Comes before the pause test, so a position is still sent to the solver while a popup holds the
  // clock.
  UpdateDeadCheck();
  if (_pauseActive || !_result) return;
  if (pauseWhenAble_) {
    const table::Deal* d = _deal.get();
    // The same conditions as InputRefused, written out because that method logs a refused drag,
    // and here it would do so on every tick of the drag.
    if (d && !_ended && !autoSolving_ && !d->DragCard && d->AllowInput) {
      pauseWhenAble_ = false;
      HandlePauseButton();
      // If the popup could not be shown, the game is not paused and this tick goes on as usual.
      if (_pauseActive) return;
    }
  }
  // Whole microseconds, so sixty frames make exactly one second of play.
  playMicros_ += world().Time().DeltaMicros();
  _result->SetTime(static_cast<float>(static_cast<double>(playMicros_) / 1e6));
  // The clock shows whole seconds: the loop may sleep until the next one.
  engine::WakeUp::Within(engine::kMicrosPerSecond - playMicros_ % engine::kMicrosPerSecond);
  // Counts full tens of seconds. At 19 seconds k is 1; at 20 it becomes 2 and the points are
  // applied once, since _lastUpdateScoreOnTime then holds 2 until second 30.
  const int k = _result->WholeSeconds() / 10;
  if (k > _lastUpdateScoreOnTime) {
    _lastUpdateScoreOnTime = k;
    AddScore(scorePoints.ScoreFor10Seconds);
  }
  if (engine::InputSystem::GetUIButtonDown("Undo")) {
    HandleUndoButton();
  } else if (engine::InputSystem::GetUIButtonDown("Hint")) {
    HandleHintButton();
  } else if (engine::InputSystem::GetUIButtonDown("Pause") && !_uiController->IsTransitioning()) {
    // Escape is also cancel: the popup it just closed is still on its way out.
    HandlePauseButton();
  }
}

// ---------------------------------------------------------------- buttons

int SingleplayerGameplayState::LeftUndo() const {
  if (table::Deal* d = _deal.get()) return d->LeftUndo();
  return _gameSettings ? _gameSettings->UndoLeft() : 0;
}
int SingleplayerGameplayState::LeftHint() const {
  if (table::Deal* d = _deal.get()) return d->LeftHint();
  return _gameSettings ? _gameSettings->HintsLeft() : 0;
}

// The common gate of the button handlers. Once it returns false, _deal is not null, which is why
// they use it without another test.
bool SingleplayerGameplayState::InputRefused(const char* what) const {
  table::Deal* d = _deal.get();
  if (!d || _ended || autoSolving_) return true;
  if (d->DragCard) {
    engine::Log::Info(std::string(what) + " refused: a card is being dragged");
    return true;
  }
  return !d->AllowInput;
}

// The callback may run much later, with another deal on the table or none, so callers pass a deal
// token along and compare it before they touch the HUD.
void SingleplayerGameplayState::RequestAd(std::function<void()> onSuccess) {
  if (showRewarded) {
    showRewarded(std::move(onSuccess));
  } else {
    screenparts::ShowRewardedThroughAds(std::move(onSuccess));
  }
}

void SingleplayerGameplayState::HandleUndoButton() {
  if (InputRefused("undo")) return;
  // Zero leads to an ad instead of an undo. A negative count passes this test and the one at the
  // end, so the undo goes through and nothing is deducted.
  if (LeftUndo() == 0) {
    const std::uint64_t token = dealToken_;
    RequestAd([this, token] {
      // The ad was watched: the stock is the player's even if the deal has ended.
      _gameSettings->SetUndoLeft(_gameSettings->UndoLeft() + kAdRefill);
      if (token == dealToken_) UpdateUndoButtonState();
      AnalyticsManager::LogWatchedAd(settings::AdType::Rewarded, "Get Extra Undo In Gameplay");
    });
    return;
  }
  table::PlayerMovesStack& player = table::MovesStack::Instance().GetPlayer(0);
  if (!player.CanUndo()) return;
  // Runs the OnUndo handlers, which correct the score and the move count. An undo that fails
  // returns before anything is counted or deducted.
  if (!player.Undo()) return;
  _result->SetUndo(_result->Undo() + 1);
  if (const int left = LeftUndo(); left > 0) _deal->SetLeftUndo(left - 1);
  UpdateUndoButtonState();
}

void SingleplayerGameplayState::HandleHintButton() {
  if (InputRefused("hint")) return;
  if (LeftHint() == 0) {
    const std::uint64_t token = dealToken_;
    RequestAd([this, token] {
      _gameSettings->SetHintsLeft(_gameSettings->HintsLeft() + kAdRefill);
      if (token == dealToken_ && _viewController) _viewController->SetHintButton(true, LeftHint());
      AnalyticsManager::LogWatchedAd(settings::AdType::Rewarded, "Get Extra Hint In Gameplay");
    });
    return;
  }
  table::HintHandler* handler = _viewController->HintHandler();
  // A hint still showing makes a second press do nothing, so it costs no hint and is not counted.
  if (handler && handler->Working) return;
  _result->SetHint(_result->Hint() + 1);
  if (showHint)
    showHint(*_deal.get());
  else
    _deal->ShowHint();
  if (const int left = LeftHint(); left > 0) _deal->SetLeftHint(left - 1);
  _viewController->SetHintButton(LeftHint() != 0, LeftHint());
}

void SingleplayerGameplayState::HandleAutoSolveButton() {
  if (InputRefused("auto-solve")) return;
  table::Deal& d = *_deal.get();
  // Auto-solve must always finish: it starts only while the board allows it.
  if (!autoSolve && !d.CanAutoSolve()) {
    if (auto* button = _viewController->Hud().autosolveButton) button->HideAnim();
    return;
  }
  // Input closes before the solving starts. If the deal declines to start, both the flag and the
  // input are put back, or the table would stay locked.
  d.AllowInput = false;
  if (auto* button = _viewController->Hud().autosolveButton) button->HideAnim();
  autoSolving_ = true;
  if (autoSolve) {
    autoSolve(d);
  } else if (!d.AutoSolve()) {
    autoSolving_ = false;
    d.AllowInput = true;
  }
}

// ---------------------------------------------------------------- popups

void SingleplayerGameplayState::Pause() {
  // Callers show their popup first and come here only if it opened; otherwise the game would stand
  // still with nothing on screen to resume it.
  _pauseActive = true;
  if (table::Deal* d = _deal.get()) {
    d->OnPause.Invoke();
    d->AllowInput = false;
  }
}

void SingleplayerGameplayState::Unpause() {
  // Comes before the test below, so the screens go away even when the game is over, while clock
  // and input stay closed.
  if (_uiController) _uiController->HideScreens();
  if (_ended) return;
  _pauseActive = false;
  if (table::Deal* d = _deal.get()) {
    // A deal still being laid out keeps its input closed; the end of the dealing opens it.
    d->AllowInput = !d->IsDealing();
    d->RefreshInteractivity();
    d->OnUnpause.Invoke();
  }
}

void SingleplayerGameplayState::ShowCanAutoSolveNotification() {
  table::Deal* d = _deal.get();
  // The offer is made at most once per deal. The flag is set only after the screen has opened, so
  // a failed attempt can be repeated.
  if (_showedAutosolveNotification || _ended || autoSolving_ || !d || d->Board().IsWon()) return;
  auto* offer = _uiController->ShowScreen<AutoSolveOptionViewController>(names::kAutoSolveOption,
                                                                         ui::ShowCanvasMode::SingleSync);
  if (!offer) return;
  Pause();
  _showedAutosolveNotification = true;
  offer->YesEvent = [this] {
    // Must come first: Pause closed the input, and HandleAutoSolveButton refuses to run until it
    // is open again.
    Unpause();
    HandleAutoSolveButton();
  };
  offer->NoEvent = [this] {
    Unpause();
    if (_viewController) _viewController->SetAutosolveButtonEnable(true);
  };
}

void SingleplayerGameplayState::HandlePauseButton() {
  if (InputRefused("pause")) return;
  auto* pause = _uiController->ShowPopup<PauseViewController>(names::kPause, ui::ShowCanvasMode::SingleSync);
  if (!pause) return;
  pause->Init(true);
  Pause();
  pause->OnHome = [this] {
    // Leaving a running game counts as a loss in the statistics. It is registered before the state
    // changes, while _result still holds this game's figures.
    RegisterEndGame(false);
    AnalyticsManager::LogExitGame();
    _uiController->HidePopups();
    if (Manager()) Manager()->PushState("MenuState");
  };
  pause->OnRestart = [this] {
    RegisterEndGame(false);
    AnalyticsManager::LogExitGame();
    _uiController->HidePopups();
    // Pushing the state's own name while it is on top runs its Exit and then its Enter, which
    // clears the table and deals again.
    if (Manager()) Manager()->PushState(Name());
  };
  pause->OnBackToGameplay = [this] { Unpause(); };
  pause->OnChangeSide = [this] { ChangeSide(); };
}

void SingleplayerGameplayState::ShowNoMovesNotification() {
  if (_ended) return;
  auto* noMoves = _uiController->ShowScreen<NoMovesViewController>(names::kNoMoves, ui::ShowCanvasMode::SingleSync);
  if (!noMoves) return;
  noMoves->Init(true);
  Pause();
  noMoves->OnEnd = [this] { OnLose(); };
  noMoves->OnRestart = [this] { OnRestart(); };
  noMoves->OnBackToGameplay = [this] { Unpause(); };
}

// The stored side changes first, because the view is then laid out from the stored value.
void SingleplayerGameplayState::ChangeSide() {
  _dealSettings->SwitchSide();
  if (_viewController) _viewController->PrepareForSide(_dealSettings->RightSide());
}

// ---------------------------------------------------------------- end of the game

void SingleplayerGameplayState::RegisterEndGame(bool isWin) {
  // Each game is registered at most once, whichever way it ends: a win, a loss, a restart or going
  // home. The next Enter clears _ended.
  if (_ended || !_result) {
    engine::Log::Debug("end of the game already registered");
    return;
  }
  _ended = true;
  Statistics::RegisterGame(_dealSettings->DrawMode(), isWin, _result->WholeSeconds(), _result->Score(),
                           _result->Undo(), _result->Moves(), _result->Hint());
  if (isWin) AnalyticsManager::LogWinGame(_result->Score());
  // Every registered loss counts toward the first-loss trophy of its draw mode.
  if (!isWin)
    if (auto* trophies = AchievementManager::Existing()) trophies->TriggerFirstLose(_dealSettings->DrawMode());
}

void SingleplayerGameplayState::OnWin() {
  if (_ended || !_result) return;
  autoSolving_ = false;
  _result->ResultType = GameResultType::Win;
  // Stops the clock and closes the input before the figures are registered. Unpause does nothing
  // more than hide the screens once _ended is set, so the table stays closed.
  Pause();
  RegisterEndGame(true);
  engine::Ref<table::Deal> deal = _deal;
  auto onStart = [this, deal] {
    // Looked up again when the animation is due, since the deal may be gone by the time the banner
    // calls.
    table::Deal* d = deal.get();
    if (!d) return;
    if (startCardsWinAnimation)
      startCardsWinAnimation(*d);
    else
      d->StartCardsWinAnimation();
  };
  const std::uint64_t token = dealToken_;
  auto onComplete = [this, token] {
    // If another deal was started during the presentation, the win state must not be pushed on top
    // of it.
    if (token == dealToken_) OnWinPresented();
  };
  if (showWinBanner) {
    showWinBanner(onStart, onComplete);
    return;
  }
  // Without a banner, this routine plays the animation and waits before going on. Update drives
  // it, not Tick, so the _pauseActive set above does not hold it back.
  routines_.Start([onStart, onComplete]() -> engine::Routine {
    onStart();
    co_await engine::WaitSeconds(kWinPresentationSeconds);
    onComplete();
  });
}

void SingleplayerGameplayState::OnWinPresented() {
  if (Manager()) Manager()->PushState("SingleplayerWinState");
}

const char* SingleplayerGameplayState::HudCanvasName() const { return SingleplayerGameplayViewController::kCanvasName; }

void SingleplayerGameplayState::OnLose() {
  if (_result) _result->ResultType = GameResultType::Lose;
  RegisterEndGame(false);
  if (Manager()) Manager()->PushState("SingleplayerLoseState");
}

void SingleplayerGameplayState::OnRestart() {
  RegisterEndGame(false);
  if (Manager()) Manager()->PushState(Name());
}

// Stops the search but keeps the deal; the table is cleared by the next Enter. The HUD goes after
// a delay instead of at once.
void SingleplayerGameplayState::Exit(IGameState* /*to*/) {
  CancelDeadCheck();
  if (_viewController) _viewController->InvokeHide(kHideDelay);
}

}  // namespace flow
