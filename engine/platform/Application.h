#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Event.h"
#include "engine/core/Time.h"
#include "engine/input/InputActions.h"
#include "engine/input/InputSink.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"

namespace engine {

class SdlPlatform;
class SdlRenderer;

struct ApplicationOptions {
  std::string title = "Klondike";
  bool headless = false;  // software renderer on an off-screen surface, no window
  bool softwareRenderer = false;
  int width = 1280, height = 720;
  // Ticks a real frame may run to catch up after a stall; the rest of the stall is dropped.
  int maxStepsPerFrame = 4;
  bool audio = true;
  std::vector<std::filesystem::path> resourceRoots;
  std::filesystem::path bindingsFile;  // empty: the built-in bindings
  Color clearColor = Color::Black();
};

// The main loop: owns the platform (window or headless target), the renderer, the input
// routing and action map, the audio and the resources, and drives one world at a fixed
// 60 Hz step. It draws only when the world is dirty, sleeps between ticks, and sleeps
// through still frames until something is due (see SleepAfterFrame).
class Application {
 public:
  explicit Application(ApplicationOptions options = {});
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Creates the target and fits the world's canvas to it. False when no target could be
  // made at all; a window that cannot open falls back to headless.
  bool Start(World& world);
  bool IsHeadless() const;

  World& GetWorld() { return *world_; }
  IRenderer& Renderer();
  SdlRenderer& Sdl();
  InputRouter& Input() { return router_; }
  InputActions& Actions() { return actions_; }
  Audio& GetAudio() { return *audio_; }
  Resources& GetResources() { return *resources_; }

  // After each world step (before drawing), with the frame's time.
  Event<const FrameTime&> OnFrame;
  // The window went to the background (true: behind another, minimised, a hidden browser
  // tab) or came back (false); as a phone app being sent away and brought back.
  Event<bool> OnBackground;
  // The window's size or full-screen state changed.
  Event<> OnWindowChanged;
  bool InBackground() const;
  bool IsFullscreen() const;
  void SetFullscreen(bool on);
  // The size the window has when not full screen, in points; 0 x 0 headless.
  int WindowedWidth() const;
  int WindowedHeight() const;
  void SetWindowSize(int width, int height);
  void SetWindowIcon(const PixelImage& image);
  // Delivers the platform's pending events now, as the loop does before each frame
  // (tests push synthetic SDL events and step frames after). False once quit was asked.
  bool PumpEvents();

  // Real time, until Quit() or the window closes.
  void Run();
  void Quit() { running_ = false; }
  // Quit from any thread (a watchdog, a benchmark's timer): wakes a waiting loop.
  void RequestQuit();

  // The real loop's sleep after a frame, in wall micros. A frame that is not still (see
  // StillFrame) keeps the 60 Hz pace (untilNextTick). After a still frame the loop sleeps until
  // the soonest reported wake-up (game micros after the last tick, see WakeUp), at most
  // kIdlePoll, so per-frame polls (conditions, work finished on other threads) still run
  // four times a second and catch up every tick they slept through.
  static constexpr Micros kIdlePoll = 250'000;
  static Micros SleepAfterFrame(bool still, Micros untilNextTick, std::optional<Micros> wake, Micros pending);
  // A frame after which the loop may sleep: it drew nothing, or only areas (a picture or
  // words swapped in place, which whoever swaps them on a schedule reports to WakeUp),
  // and no input waits. A whole redraw keeps the pace: what moves may not report.
  static bool StillFrame(std::int64_t draws, std::int64_t areaDraws, bool inputQueued);

  // Adds elapsed wall time, runs the whole ticks it covers (at most maxStepsPerFrame; a
  // longer stall is dropped rather than replayed), then draws once if anything changed.
  // Returns the ticks run.
  int Advance(Micros wallElapsed);
  // The real loop's first frame after it slept: the whole ticks slept through (at most
  // twice kIdlePoll's worth; a longer stall is dropped) run as one world step, then the
  // platform's events are delivered and the last tick runs on its own if any input is
  // waiting; then one draw if anything changed. Returns the world steps run.
  int AdvanceAfterSleep(Micros wallElapsed);
  // Exactly n ticks with no real time, each drawn if dirty (tests and scripts).
  void StepFrames(int n);

  // Queued input, delivered before the next tick.
  void InjectPointer(const PointerEvent& e) { queue_.emplace_back(e); }
  void InjectKey(const KeyEvent& e) { queue_.emplace_back(e); }
  void InjectText(const TextInputEvent& e) { queue_.emplace_back(e); }
  void InjectGamepadButton(const GamepadButtonEvent& e) { queue_.emplace_back(e); }
  void InjectGamepadAxis(const GamepadAxisEvent& e) { queue_.emplace_back(e); }
  // A key pressed and released, down in one tick, up in the next.
  void TapKey(Key key, bool ctrl = false);

  // Draws the world now and writes it as a PNG.
  bool Screenshot(const std::filesystem::path& file);

  // World steps run; after a sleep one step may span several ticks.
  std::int64_t Ticks() const { return ticks_; }
  std::int64_t RenderedFrames() const { return rendered_; }
  // Of those, frames that redrew one changed area into the kept frame.
  std::int64_t PartialFrames() const { return partial_; }
  Micros Pending() const { return accumulator_; }

 private:
  using Queued = std::variant<PointerEvent, KeyEvent, TextInputEvent, GamepadButtonEvent, GamepadAxisEvent>;
  void Tick(int ticks = 1, bool deliver = true);
  int CatchUpTicks() const;
  // After a sleep: the whole ticks slept through (at most maxTicks) as one world step;
  // keepLast leaves the last of them to run on its own, after pending events are seen.
  // Queued input waits for the last tick. Returns the steps run (0 or 1); draws nothing.
  int StepSleptTicks(int maxTicks, bool keepLast);
  static Micros TickLength(std::int64_t frame);
  void RunInBrowser();  // the browser build's loop (ApplicationLoop_web.cpp)
  void DeliverQueued();
  // region: what changed, when only part of the frame may be redrawn (null: all of it).
  void Draw(bool present, const World::DirtyRegion* region = nullptr);
  Micros NextTickLength() const;
  // stepped: a step already ran this frame, so it draws even if this runs none.
  int AdvanceUpTo(Micros wallElapsed, int maxSteps, bool stepped = false);

  ApplicationOptions options_;
  World* world_ = nullptr;
  std::unique_ptr<SdlPlatform> platform_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<Resources> resources_;
  InputRouter router_;
  InputActions actions_;
  std::deque<Queued> queue_;
  Micros accumulator_ = 0;
  std::int64_t ticks_ = 0;
  std::int64_t rendered_ = 0;
  std::int64_t partial_ = 0;
  bool running_ = false;
  std::atomic<bool> quitRequested_{false};
  Subscription backgroundSub_, windowSub_;
};

}  // namespace engine
