// The real game, booted in this process on a fresh data folder and driven by taps through
// its input queue: every button of every screen it builds has to answer visibly, and the
// player's language choice has to outlive a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Game.h"
#include "engine/core/Log.h"
#include "engine/l10n/LocalizationService.h"
#include "engine/platform/Application.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "table/Deal.h"
#include "tests/support/LogSettingsGuard.h"
#include "tests/support/TestEnvironment.h"
#include "ui/framework/ComingSoon.h"
#include "ui/framework/UIButton.h"

namespace {
namespace fs = std::filesystem;

// One boot of the game on a data folder, stepped frame by frame.
class LiveGame {
 public:
  explicit LiveGame(const fs::path& dataDir) {
    app::GameOptions o;
    // A fixed noon: a walk that starts before midnight would meet the next day's reward.
    o.date = "2027-03-10 12:00:00";
    o.headless = true;
    o.audio = false;
    o.dataDir = dataDir;
    // Versus is open whatever this machine's network.
    std::filesystem::create_directories(dataDir);
    std::ofstream(dataDir / "developer.json") << R"({"network": "online"})";
    o.seed = 3;
    o.width = 960;
    o.height = 540;
    game_ = std::make_unique<app::Game>(o);
    booted_ = game_->Boot();
  }
  bool Booted() const { return booted_; }
  app::Game& Game() { return *game_; }
  engine::World& World() { return game_->World(); }

  void Wait(double seconds) { game_->App().StepFrames(static_cast<int>(std::lround(seconds * 60))); }
  // A finger on the object's centre, then time for the press animation and its action.
  void Tap(const engine::GameObject& obj, double settle = 1.0) {
    const engine::Vec2 at = obj.WorldPosition();
    game_->App().InjectPointer({engine::PointerEvent::Type::Down, at, 0});
    game_->App().InjectPointer({engine::PointerEvent::Type::Up, at, 0});
    // The finger leaves: nothing stays highlighted under it.
    game_->App().InjectPointer({engine::PointerEvent::Type::Move, {-100, -100}, 0});
    Wait(settle);
  }
  // The object of that name that is on screen (names repeat across screens: "common.backButton").
  engine::GameObject* Shown(const std::string& name) { return FindActive(World().Root(), name); }
  // The buttons on a screen that is up, in drawing order.
  std::vector<ui::UIButton*> ButtonsOf(const std::string& canvas) {
    std::vector<ui::UIButton*> found;
    if (engine::GameObject* c = Shown(canvas)) c->GetComponentsInChildren(found);
    return found;
  }
  // The button of the screen whose caption reads text.
  bool TapCaption(const std::string& canvas, const std::string& text) {
    for (ui::UIButton* b : ButtonsOf(canvas))
      if (auto* t = b->gameObject().GetComponentInChildren<engine::Text>(); t && t->GetText() == text) {
        Tap(b->gameObject());
        return true;
      }
    ADD_FAILURE() << "no button reading \"" << text << "\" on " << canvas;
    return false;
  }
  // Waits up to `seconds` for the object to come on screen.
  engine::GameObject* WaitFor(const std::string& name, double seconds = 2.0) {
    for (double t = 0; t < seconds && !Shown(name); t += 0.1) Wait(0.1);
    return Shown(name);
  }
  // A first start's reward comes up over the menu: taken, the popup closes by itself.
  void TakeDailyReward() {
    if (engine::GameObject* claim = WaitFor("ClaimButton")) Tap(*claim, 4.0);
  }
  bool TapShown(const std::string& name, double settle = 1.0) {
    engine::GameObject* o = Shown(name);
    if (!o) return false;
    Tap(*o, settle);
    return true;
  }

 private:
  static engine::GameObject* FindActive(engine::GameObject& from, const std::string& name) {
    if (!from.ActiveInHierarchy()) return nullptr;
    if (from.Name() == name) return &from;
    for (const auto& child : from.Children())
      if (engine::GameObject* o = FindActive(*child, name)) return o;
    return nullptr;
  }
  std::unique_ptr<app::Game> game_;
  bool booted_ = false;
};

// What the player sees, object by object: every drawn graphic (opacity above nothing)
// with its text, colour, opacity, sprite and corners on the canvas. The outline of the
// selection is left out: it follows the finger, whatever the button does.
using Picture = std::map<std::string, std::string>;

void Describe(const engine::GameObject& obj, const std::string& path, float alpha, Picture& out) {
  if (!obj.ActiveInHierarchy() || obj.Name() == "FocusRing") return;
  if (auto* group = obj.GetComponent<engine::CanvasGroup>()) alpha *= group->alpha;
  if (alpha < 0.02f) return;
  for (const auto& c : obj.Components()) {
    auto* g = dynamic_cast<const engine::Graphic*>(c.get());
    if (!g || !g->Enabled()) continue;
    // The designer's colour: the hover and press tints answer the finger, not the press.
    const engine::Color col = g->color;
    if (col.a * alpha < 0.02f) continue;
    std::ostringstream d;
    d.precision(2);
    d << std::fixed << col.r << ' ' << col.g << ' ' << col.b << ' ' << col.a * alpha;
    if (auto* t = dynamic_cast<const engine::Text*>(g)) d << " \"" << t->GetText() << '"';
    if (auto* i = dynamic_cast<const engine::Image*>(g)) d << " sprite " << i->sprite.get();
    const engine::Rect r = obj.LocalRect();
    const engine::Affine2D m = obj.LocalToWorld();
    for (engine::Vec2 p : {r.Min(), r.Max()}) {
      const engine::Vec2 w = m.Apply(p);
      d << ' ' << std::lround(w.x) << ',' << std::lround(w.y);
    }
    out[path] += d.str() + ";";
  }
  int i = 0;
  for (const auto& child : obj.Children())
    Describe(*child, path + "/" + child->Name() + "#" + std::to_string(i++), alpha, out);
}

Picture Look(engine::World& world) {
  Picture p;
  Describe(world.Root(), "", 1.0f, p);
  return p;
}

// Entries that differ between two pictures, leaving out those in noise.
std::vector<std::string> Changes(const Picture& before, const Picture& after,
                                 const std::set<std::string>& noise) {
  std::vector<std::string> out;
  for (const auto& [k, v] : after) {
    if (noise.count(k)) continue;
    auto it = before.find(k);
    if (it == before.end() || it->second != v) out.push_back(k);
  }
  for (const auto& [k, v] : before)
    if (!noise.count(k) && !after.count(k)) out.push_back(k);
  return out;
}

std::set<std::string> Moving(const Picture& a, const Picture& b) {
  auto changed = Changes(a, b, {});
  return {changed.begin(), changed.end()};
}

// How to reach a screen from a fresh first start.
struct Route {
  const char* label;
  const char* canvas;  // the screen whose buttons are pressed
  std::function<bool(LiveGame&)> reach;
  // The tab of the page already open: pressing it again rightly does nothing.
  std::set<std::string> alreadyChosen = {};
  // A screen with many buttons is pressed in this many cases run side by side, each
  // taking every shards-th button (each press starts from a fresh boot).
  int shards = 1;
};
void PrintTo(const Route& r, std::ostream* os) { *os << r.label; }

bool Agree(LiveGame& g) { return g.TapShown("privacy.page0.yesButton"); }
bool Consent(LiveGame& g) {
  if (!Agree(g)) return false;
  g.TakeDailyReward();
  return true;
}
bool Taps(LiveGame& g, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (!g.TapShown(n)) {
      ADD_FAILURE() << "on the way: no " << n << " on screen";
      return false;
    }
  return true;
}
bool ToTable(LiveGame& g) {
  if (!Consent(g) || !Taps(g, {"PlayButton", "playchoice.singleTile"})) return false;
  g.Wait(3.0);  // the deal's opening animation
  return true;
}
// The deal's own notices, raised as its move search raises them.
bool Raise(LiveGame& g, engine::Event<> table::Deal::*notice) {
  if (!ToTable(g)) return false;
  table::Deal* deal = table::Deal::LiveIn(g.World());
  if (!deal) return false;
  (deal->*notice).Invoke();
  g.Wait(1.0);
  return true;
}
// A first versus battle: the identity, the intro, and the points explanation over the deal
// (closed by its last page's button when asked).
bool ToVersus(LiveGame& g, bool closeExplanation) {
  if (!Consent(g) || !Taps(g, {"PlayButton", "playchoice.versusTile", "RandomNameButton", "Flag0Button"})) return false;
  // The identity screen's own play button, not the menu's under it.
  if (!g.Game().Call("tap-object", {"PlayButton"})) return false;
  g.Wait(5.0);  // the intro, then the dealing
  if (!closeExplanation) return true;
  return Taps(g, {"ArrowRight", "ArrowRight", "ArrowRight", "ArrowRight", "BackButton"});
}
bool ToSummary(LiveGame& g) {
  if (!ToTable(g)) return false;
  if (!g.Game().Call("near-win", {})) return false;
  g.Wait(0.5);
  if (!g.Game().Call("tap-card", {"KC"})) return false;
  g.Wait(10.0);
  return true;
}

const Route kRoutes[] = {
    {"ConsentFirstPage", "PrivacyPolicy", [](LiveGame&) { return true; }},
    {"ConsentExplained", "PrivacyPolicy", [](LiveGame& g) { return Taps(g, {"privacy.page0.noButton"}); }},
    {"ConsentChoices", "PrivacyPolicy",
     [](LiveGame& g) {
       return Taps(g, {"privacy.page0.noButton", "privacy.page1.yesButton"});
     }},
    {"ConsentRefused", "PrivacyPolicy",
     [](LiveGame& g) {
       return Taps(g, {"privacy.page0.noButton", "privacy.page1.yesButton", "privacy.analyticsSwitch",
                       "privacy.page2.yesButton"});
     }},
    {"Menu", "Menu", Consent},
    {"DailyRewards", "DailyRewards", [](LiveGame& g) { return Agree(g) && g.WaitFor("ClaimButton"); }},
    {"PlayChoice", "PlayChoice", [](LiveGame& g) { return Consent(g) && Taps(g, {"PlayButton"}); }},
    {"Shop", "Shop", [](LiveGame& g) { return Consent(g) && Taps(g, {"menu.shopButton"}); }},
    // A new player's 190 gold buys none of the Normal designs (from 500), and a tap that
    // cannot pay rightly says nothing; pack 0 is the one in use. Choosing a free design
    // (1, 9, 10) only moves the check mark and the frame colour, which this walk's
    // comparison of texts and buttons does not see, and the calendar's designs (6-8) lie
    // beyond the edge until the list is scrolled; the Cards tests press those.
    {"Cards",
     "Cards",
     [](LiveGame& g) { return Consent(g) && Taps(g, {"menu.cardsButton"}); },
     {"tab_facesTab", "Tile0", "Tile1", "Tile2", "Tile3", "Tile4", "Tile5", "Tile6", "Tile7", "Tile8", "Tile9", "Tile10",
      "Tile11"}},
    {"Options", "Options", [](LiveGame& g) { return Consent(g) && Taps(g, {"menu.optionsButton"}); }},
    {"Statistics",
     "Statistics",
     [](LiveGame& g) {
       return Consent(g) && Taps(g, {"menu.optionsButton", "options.statisticsButton"});
     },
     {"stats.draw_oneButton"}},
    {"HowToPlay",
     "HowToPlay",
     [](LiveGame& g) {
       return Consent(g) && Taps(g, {"menu.optionsButton", "options.how_to_playButton"});
     },
     {"howto.rules_tabButton"}},
    {"PrivacyFromOptions", "PrivacyPolicy",
     [](LiveGame& g) {
       return Consent(g) && Taps(g, {"menu.optionsButton", "options.privacyButton"});
     }},
    {"Trophy", "Trophy", [](LiveGame& g) { return Consent(g) && Taps(g, {"menu.trophiesButton"}); }, {}, 2},
    // With a name already given, so that saving closes the screen.
    {"Identity", "Id",
     [](LiveGame& g) {
       return Consent(g) && Taps(g, {"menu.optionsButton", "options.profileButton", "RandomNameButton"});
     },
     {},
     4},
    {"IdentityFromTheRankPanel", "Id",
     [](LiveGame& g) { return Consent(g) && Taps(g, {"Ranking", "RandomNameButton"}); },
     {},
     4},
    // After a draw the claim comes first and the other buttons follow.
    {"Leaderboard", "VsGameLeaderboard",
     [](LiveGame& g) {
       if (!Consent(g) || !g.Game().Call("leaderboard", {"Draw"})) return false;
       g.Wait(10.0);
       return true;
     }},
    {"VersusExplanation", "PointsInfo", [](LiveGame& g) { return ToVersus(g, false); }},
    {"VersusTable", "VsGameplay", [](LiveGame& g) { return ToVersus(g, true); }},
    {"VersusPause", "Pause",
     [](LiveGame& g) {
       if (!ToVersus(g, true)) return false;
       g.Game().App().InjectKey({engine::Key::P, true});
       g.Game().App().InjectKey({engine::Key::P, false});
       g.Wait(1.0);
       return true;
     },
     {},
     2},
    // The first deal earns its trophy; leaving it through the pause is its first loss.
    {"TrophyDetails", "TrophyDetails",
     [](LiveGame& g) {
       if (!ToTable(g)) return false;
       g.Game().App().InjectKey({engine::Key::P, true});
       g.Game().App().InjectKey({engine::Key::P, false});
       g.Wait(1.0);
       return Taps(g, {"pause.homeButton", "menu.trophiesButton", "trophy_1Button"});
     }},
    {"Table", "SingleplayerGameplay", ToTable},
    {"Pause", "Pause",
     [](LiveGame& g) {
       if (!ToTable(g)) return false;
       g.Game().App().InjectKey({engine::Key::P, true});
       g.Game().App().InjectKey({engine::Key::P, false});
       g.Wait(1.0);
       return true;
     }},
    {"NoMoves", "NoMoves", [](LiveGame& g) { return Raise(g, &table::Deal::OnNoMoves); }},
    {"AutoSolveOffer", "AutoSolveOption", [](LiveGame& g) { return Raise(g, &table::Deal::OnCanAutosolve); }},
    {"Lost", "SingleplayerLose",
     [](LiveGame& g) {
       if (!Raise(g, &table::Deal::OnNoMoves) || !g.TapCaption("NoMoves", "End game")) return false;
       g.Wait(2.0);  // a lost game has its summary too
       if (!g.TapCaption("GameSummary", "Collect")) return false;
       g.Wait(2.0);
       return true;
     }},
    {"Summary", "GameSummary", ToSummary},

    {"Won", "SingleplayerWin",
     [](LiveGame& g) {
       if (!ToSummary(g) || !g.TapCaption("GameSummary", "Collect")) return false;
       g.Wait(2.0);
       return true;
     }},
};

// One case of the walk: a route and which of its shards.
struct RouteShard {
  const Route* route;
  int index;
  std::string label;
};
void PrintTo(const RouteShard& r, std::ostream* os) { *os << r.label; }

class EndToEndButtons : public ::testing::TestWithParam<RouteShard> {};

// Each button is pressed on a game of its own, reached the same way: so one press cannot
// hide what another does. Changes that happen without a press (the clock, a count-up) are
// measured first and do not count.
TEST_P(EndToEndButtons, EveryButtonAnswersVisiblyOrIsMarkedComingSoon) {
  const Route& route = *GetParam().route;
  const int shard = GetParam().index;
  testsupport::LogSettingsGuard logs;
  logs.SetConsoleMinLevel(engine::LogLevel::Warning);
  std::vector<std::string> buttons;
  {
    testsupport::TempDir dir;
    LiveGame g(dir / "data");
    ASSERT_TRUE(g.Booted());
    g.Wait(1.5);
    ASSERT_TRUE(route.reach(g));
    g.Wait(1.0);
    ASSERT_NE(g.Shown(route.canvas), nullptr) << route.canvas << " is not on screen";
    for (ui::UIButton* b : g.ButtonsOf(route.canvas)) buttons.push_back(b->gameObject().Name());
  }
  ASSERT_FALSE(buttons.empty());
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (static_cast<int>(i % static_cast<std::size_t>(route.shards)) != shard) continue;
    const std::string& name = buttons[i];
    SCOPED_TRACE(std::string(route.label) + ": " + name);
    testsupport::TempDir dir;
    LiveGame g(dir / "data");
    ASSERT_TRUE(g.Booted());
    g.Wait(1.5);
    ASSERT_TRUE(route.reach(g));
    g.Wait(1.0);
    const std::vector<ui::UIButton*> now = g.ButtonsOf(route.canvas);
    ASSERT_EQ(now.size(), buttons.size()) << "the screen is built the same way each time";
    engine::GameObject& button = now[i]->gameObject();
    ASSERT_EQ(button.Name(), name);
    const Picture still = Look(g.World());
    if (!std::any_of(still.begin(), still.end(),
                     [&](const auto& e) { return e.first.find("/" + name + "#") != std::string::npos; }))
      continue;  // not drawn (a button that shows only when it applies)
    auto* selectable = button.GetComponent<engine::Selectable>();
    if (selectable && !selectable->IsInteractable()) {
      // Out of use for now: it has to look it, as "coming soon" or in the disabled tint.
      ui::ComingSoonMark* mark = ui::ComingSoonOf(button);
      const bool tinted = selectable->targetGraphic &&
                          selectable->targetGraphic->transitionTint.a < selectable->colors.normalColor.a;
      EXPECT_TRUE((mark && mark->IsComingSoon()) || tinted)
          << name << " takes no presses and does not look it";
      continue;
    }
    g.Wait(1.0);
    const Picture before = Look(g.World());
    const std::set<std::string> noise = Moving(still, before);
    if (route.alreadyChosen.count(name)) continue;
    g.Tap(button, 0.5);
    // Some answers take a while: a rewarded advertisement plays to its end first.
    bool changed = false;
    for (int wait = 0; wait < 60 && !changed; ++wait) {
      changed = !Changes(before, Look(g.World()), noise).empty();
      if (!changed) g.Wait(0.25);
    }
    EXPECT_TRUE(changed) << name << " changes nothing on screen";
  }
}

std::vector<RouteShard> Shards() {
  std::vector<RouteShard> all;
  for (const Route& r : kRoutes)
    for (int i = 0; i < r.shards; ++i)
      all.push_back({&r, i, r.shards == 1 ? std::string(r.label)
                                            : std::string(r.label) + "_" + std::to_string(i + 1) + "of" +
                                                  std::to_string(r.shards)});
  return all;
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, EndToEndButtons, ::testing::ValuesIn(Shards()),
                         [](const auto& info) { return info.param.label; });

// Sets the locale variables for one test and puts the old values back.
class LocaleGuard {
 public:
  LocaleGuard() {
    for (const char* v : kVars)
      if (const char* old = std::getenv(v)) saved_[v] = old;
  }
  ~LocaleGuard() {
    for (const char* v : kVars) {
      auto it = saved_.find(v);
      if (it == saved_.end())
        unsetenv(v);
      else
        setenv(v, it->second.c_str(), 1);
    }
  }
  void Use(const char* lang) {
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", lang, 1);
  }

 private:
  static constexpr const char* kVars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::map<std::string, std::string> saved_;
};

std::string CurrentLanguage(LiveGame& g) {
  auto* service = g.World().Resolve<engine::LocalizationService>();
  return service ? service->CurrentLanguage() : "<none>";
}

std::string TextOn(LiveGame& g, const std::string& name) {
  engine::GameObject* o = g.Shown(name);
  auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
  return t ? t->GetText() : "<not shown>";
}

// The system locale picks the first language; once the player has picked one in the
// options, that one is kept at every start, whatever the locale says then.
TEST(EndToEndLanguage, ThePickedLanguageHoldsOverTheSystemLocaleAfterARestart) {
  testsupport::LogSettingsGuard logs;
  logs.SetConsoleMinLevel(engine::LogLevel::Warning);
  LocaleGuard locale;
  testsupport::TempDir dir;
  locale.Use("fr_FR.UTF-8");
  {
    LiveGame g(dir / "data");
    ASSERT_TRUE(g.Booted());
    g.Wait(1.5);
    EXPECT_EQ(CurrentLanguage(g), "French");
    ASSERT_TRUE(g.TapShown("privacy.page0.yesButton"));
    g.TakeDailyReward();
    ASSERT_TRUE(g.TapShown("menu.optionsButton"));
    EXPECT_EQ(TextOn(g, "LanguageName"), "Français");
    // French, then German in the picker's order; back and forth through the arrows.
    ASSERT_TRUE(g.TapShown("NextLanguageButton"));
    ASSERT_TRUE(g.TapShown("NextLanguageButton"));
    ASSERT_TRUE(g.TapShown("PreviousLanguageButton"));
    EXPECT_EQ(CurrentLanguage(g), "German");
    EXPECT_EQ(TextOn(g, "LanguageName"), "Deutsch");
  }
  locale.Use("ja_JP.UTF-8");
  {
    LiveGame g(dir / "data");
    ASSERT_TRUE(g.Booted());
    g.Wait(1.5);
    EXPECT_EQ(CurrentLanguage(g), "German");
    ASSERT_TRUE(g.TapShown("menu.optionsButton"));
    EXPECT_EQ(TextOn(g, "LanguageName"), "Deutsch");
  }
  // A player who never picked one still gets the locale's.
  testsupport::TempDir fresh;
  LiveGame g(fresh / "data");
  ASSERT_TRUE(g.Booted());
  EXPECT_EQ(CurrentLanguage(g), "Japanese");
}

}  // namespace
