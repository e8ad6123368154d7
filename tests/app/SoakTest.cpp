// The real game under random input: taps, drags, keys, pad buttons, typed text, waits
// and now and then a new deal or one laid out a card from its end, for several seeds. Run in the
// sanitizer build, any report aborts the run; a watchdog aborts it when no frame
// completes for 5 s. KLONDIKE_SOAK_STEPS sets the steps per seed.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "app/Game.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/scene/World.h"
#include "flow/states/GameStates.h"
#include "tests/support/LogSettingsGuard.h"
#include "tests/app/HeadlessGame.h"
#include "tests/support/TestEnvironment.h"

namespace {
using Clock = std::chrono::steady_clock;
using engine::Key;
using engine::PointerEvent;

// The watchdog looks every 100 ms, so a hang ends the run a little after 5 s from the last
// finished frame.
constexpr auto kStallLimit = std::chrono::seconds(5);

int StepsPerSeed() {
  const char* env = std::getenv("KLONDIKE_SOAK_STEPS");
  // atoi gives 0 for text that is no number, so an unset variable, "abc", "0" and "-5" all fall
  // back to 3000 steps.
  int n = env ? std::atoi(env) : 0;
  return n > 0 ? n : 3000;
}

// Aborts the process when the frame counter stops moving: a hang has no other way out.
class StallWatchdog {
 public:
  StallWatchdog() : thread_([this] { Watch(); }) {}
  // The flag is seen only after the current sleep, so the join can wait about 100 ms. Without the
  // join, destroying a running std::thread would terminate the process.
  ~StallWatchdog() {
    done_ = true;
    thread_.join();
  }
  // Called on the test's thread while Watch reads on its own, hence the atomic. It holds raw clock
  // ticks, which Watch turns back into a time point of the same steady clock.
  void Frame() { last_ = Clock::now().time_since_epoch().count(); }

 private:
  void Watch() {
    while (!done_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      auto since = Clock::now() - Clock::time_point(Clock::duration(last_.load()));
      if (since > kStallLimit) {
        std::fprintf(stderr, "Soak: no frame for %lld ms; stalled\n",
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count()));
        // The stuck thread is the one running the test, so a gtest failure could not end it from
        // here.
        std::abort();
      }
    }
  }
  std::atomic<Clock::rep> last_{Clock::now().time_since_epoch().count()};
  std::atomic<bool> done_{false};
  // Declared last on purpose: members are built in this order, and the thread reads last_ and
  // done_ as soon as it starts.
  std::thread thread_;
};

constexpr std::array kKeys{Key::Left, Key::Right, Key::Up,    Key::Down, Key::Return, Key::Space, Key::Escape,
                           Key::P,    Key::U,     Key::H,     Key::N,    Key::M,      Key::W,     Key::A,
                           Key::S,    Key::D,     Key::Z,     Key::Tab,  Key::Backspace};
constexpr std::array kPads{engine::GamepadButton::A,       engine::GamepadButton::B,        engine::GamepadButton::Start,
                           engine::GamepadButton::DPadUp,  engine::GamepadButton::DPadDown, engine::GamepadButton::DPadLeft,
                           engine::GamepadButton::DPadRight, engine::GamepadButton::X,      engine::GamepadButton::Back};
}  // namespace

struct SoakCase {
  std::uint64_t seed;
};
// gtest finds this by the argument's type, so it stays in the namespace of SoakCase.
void PrintTo(const SoakCase& c, std::ostream* os) { *os << "seed " << c.seed; }
class EndToEndSoakTest : public ::testing::TestWithParam<SoakCase> {};

TEST_P(EndToEndSoakTest, RandomInputNeverStallsOrFaults) {
  testsupport::LogSettingsGuard logs;
  logs.SetConsoleMinLevel(engine::LogLevel::Error);
  testsupport::TempDir dir;
  // A small target: every frame is still drawn, at a quarter of the pixels.
  app::Game game(testsupport::HeadlessGame(dir.Path(), GetParam().seed, 640, 360));
  ASSERT_TRUE(game.Boot());
  engine::Application& a = game.App();
  // One generator feeds every choice, so a seed repeats its input with the same standard library.
  // One draw added or removed shifts every later choice of that seed.
  std::mt19937_64 random(GetParam().seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  auto point = [&] {
    // The range runs 40 units past 1920 x 1080 on each side, so some taps and drags land off the
    // edge. It does not depend on the 640 x 360 target.
    return engine::Vec2{static_cast<float>(pick(-40, 1960)), static_cast<float>(pick(-40, 1120))};
  };
  // Built after Boot and destroyed before the game, so neither the start nor the shutdown is held
  // to the stall limit.
  StallWatchdog watchdog;
  long long frames = 0;
  auto step = [&](int n) {
    for (int i = 0; i < n; ++i) {
      // One frame per call, so the watchdog hears of each; a single StepFrames(20) would count as
      // one long frame.
      a.StepFrames(1);
      watchdog.Frame();
      ++frames;
    }
  };
  const int steps = StepsPerSeed();
  std::set<std::string> visited;
  const auto start = Clock::now();
  for (int s = 0; s < steps; ++s) {
    // One roll picks the action out of 100: 34 taps, 14 drags, 22 keys, 12 pad buttons, 2 texts, 3
    // near-win calls, 2 state changes and 11 waits. Moving one bound changes the share of both
    // neighbours.
    const int roll = pick(0, 99);
    if (roll < 34) {
      engine::Vec2 at = point();
      a.InjectPointer({PointerEvent::Type::Down, at, 0});
      a.InjectPointer({PointerEvent::Type::Up, at, 0});
    } else if (roll < 48) {
      engine::Vec2 from = point(), to = point();
      const int moves = pick(1, 12);
      a.InjectPointer({PointerEvent::Type::Down, from, 0});
      for (int m = 1; m <= moves; ++m) {
        // With 4 moves the pointer stands at 0.25, 0.5, 0.75 and 1 of the way, a frame at each, so
        // the last Move is already where Up lets go.
        a.InjectPointer({PointerEvent::Type::Move, engine::Lerp(from, to, static_cast<float>(m) / moves), 0});
        step(1);
      }
      a.InjectPointer({PointerEvent::Type::Up, to, 0});
    } else if (roll < 70) {
      Key k = kKeys[pick(0, kKeys.size() - 1)];
      a.InjectKey({k, true, false, false, pick(0, 9) == 0});
      // The key is held for a frame, so press and release never fall in the same one.
      step(1);
      a.InjectKey({k, false});
    } else if (roll < 82) {
      auto b = kPads[pick(0, kPads.size() - 1)];
      a.InjectGamepadButton({b, true, 0});
      step(1);
      a.InjectGamepadButton({b, false, 0});
    } else if (roll < 84) {
      a.InjectText({pick(0, 1) ? "Ann" : "\xe2\x99\xa0\xf0\x9f\x82\xa1"});
    } else if (roll < 87) {
      game.Call("near-win", {});
    } else if (roll < 89) {
      // Random taps seldom find the way to a deal: start one now and then.
      game.Call("state", {pick(0, 3) ? "SingleplayerGameplayState" : "MenuState"});
    } else {
      step(pick(1, 20));
    }
    // Each action gets at least one more frame, so a release is followed by a frame before the
    // next action starts.
    step(pick(1, 2));
    // Sampled once per step: a state that comes and goes within a step is not listed.
    if (auto* state = game.States().CurrentState()) visited.insert(state->Name());
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::string states;
  for (const auto& v : visited) states += " " + v;
  std::printf("Soak seed %llu: %d steps, %lld frames in %.1f s; states:%s\n",
              static_cast<unsigned long long>(GetParam().seed), steps, frames, seconds, states.c_str());
  // Getting this far is the main result, as a stall aborts earlier. The visited states are
  // printed, not checked.
  EXPECT_NE(game.States().CurrentState(), nullptr);
}

// gtest allows only letters, digits and underscores in these names, so the "seed 1" of PrintTo
// would not do here.
INSTANTIATE_TEST_SUITE_P(EndToEnd, EndToEndSoakTest, ::testing::Values(SoakCase{1}, SoakCase{2}, SoakCase{3}, SoakCase{4}),
                         [](const auto& p) { return "Seed" + std::to_string(p.param.seed); });
