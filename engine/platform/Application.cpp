/*
 * Turns elapsed wall time into fixed world ticks and draws when the world reports a change.
 * Unspent time gathers in accumulator_, which the stepping methods draw down by tick lengths. Run
 * pumps events, steps and draws, then waits; after a still frame it may sleep past several ticks
 * and goes through AdvanceAfterSleep on waking. Start must succeed before the loop or the renderer
 * is used, as it creates the platform, audio and resources.
 */
#include "engine/platform/Application.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/WakeUp.h"
#include "engine/platform/CanvasMapping.h"
#include "engine/platform/SdlAudio.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/World.h"

namespace engine {

Application::Application(ApplicationOptions options)
    : options_(std::move(options)),
      actions_(options_.bindingsFile.empty() ? InputBindings::Defaults()
                                             : InputBindings::LoadOrDefaults(options_.bindingsFile)) {
  router_.Add(&actions_);
}

Application::~Application() {
  // Resources hold textures and clips: free them before their renderer and mixer.
  resources_.reset();
  audio_.reset();
  // The handlers capture this and hang on the platform's events, so they are detached while the
  // platform still exists.
  backgroundSub_.Reset();
  windowSub_.Reset();
  platform_.reset();
}

bool Application::Start(World& world) {
  world_ = &world;
  SdlPlatform::Options po;
  po.title = options_.title;
  po.width = options_.width;
  po.height = options_.height;
  po.headless = options_.headless;
  po.softwareRenderer = options_.softwareRenderer;
  platform_ = SdlPlatform::Create(po);
  if (!platform_) {
    Log::Error("No render target could be created");
    return false;
  }
  backgroundSub_ = platform_->OnBackground.Subscribe([this](bool background) { OnBackground.Invoke(background); });
  windowSub_ = platform_->OnWindowChanged.Subscribe([this] { OnWindowChanged.Invoke(); });
  // Audio exists even with sound off, given a null device, so Tick can update it without a check.
  audio_ = std::make_unique<Audio>(options_.audio ? OpenSdlAudio() : nullptr);
  resources_ = std::make_unique<Resources>(options_.resourceRoots, &platform_->Renderer(), audio_.get());
  world.SetCanvasSize(CanvasSizeForOutput(platform_->Renderer().OutputSize(), World::kReferenceHeight));
  world.MarkDirty();
  Log::Info(std::string("Application started ") + (platform_->HasWindow() ? "in a window" : "headless"));
  return true;
}

bool Application::IsHeadless() const { return !platform_ || !platform_->HasWindow(); }
bool Application::InBackground() const { return platform_ && platform_->InBackground(); }
bool Application::IsFullscreen() const { return platform_ && platform_->IsFullscreen(); }
void Application::SetFullscreen(bool on) {
  if (platform_) platform_->SetFullscreen(on);
}
int Application::WindowedWidth() const { return platform_ ? platform_->WindowedWidth() : 0; }
int Application::WindowedHeight() const { return platform_ ? platform_->WindowedHeight() : 0; }
void Application::SetWindowSize(int width, int height) {
  if (platform_) platform_->SetWindowSize(width, height);
}
void Application::SetWindowIcon(const PixelImage& image) {
  if (platform_) platform_->SetIcon(image);
}
bool Application::PumpEvents() { return world_ && platform_ && platform_->PumpEvents(router_, *world_); }
IRenderer& Application::Renderer() { return platform_->Renderer(); }
SdlRenderer& Application::Sdl() { return platform_->Renderer(); }

Micros Application::NextTickLength() const { return TickLength(world_->Time().FrameCount()); }

// Whole-micro lengths that add up without drift: at 60 ticks a second, frames 0, 1 and 2 last
// 16,666, 16,667 and 16,667 micros, 50,000 together.
Micros Application::TickLength(std::int64_t frame) {
  return (frame + 1) * kMicrosPerSecond / kTicksPerSecond - frame * kMicrosPerSecond / kTicksPerSecond;
}

void Application::DeliverQueued() {
  while (!queue_.empty()) {
    // Each event is taken off the queue before it is routed, so one injected by a handler joins
    // the back and is delivered in this same call.
    Queued e = std::move(queue_.front());
    queue_.pop_front();
    std::visit(
        [this](auto& ev) {
          using T = std::decay_t<decltype(ev)>;
          if constexpr (std::is_same_v<T, PointerEvent>) router_.OnPointer(ev);
          else if constexpr (std::is_same_v<T, KeyEvent>) router_.OnKey(ev);
          else if constexpr (std::is_same_v<T, TextInputEvent>) router_.OnText(ev);
          else if constexpr (std::is_same_v<T, GamepadButtonEvent>) router_.OnGamepadButton(ev);
          else router_.OnGamepadAxis(ev);
        },
        e);
  }
}

// The order matters: earlier wake-up reports are cleared before the step can make new ones, input
// arrives before the step that uses it, and the actions' frame ends only after the OnFrame
// handlers have run. A step of several ticks still counts once in ticks_.
void Application::Tick(int ticks, bool deliver) {
  WakeUp::Clear();
  if (deliver) DeliverQueued();
  world_->Step(ticks);
  ++ticks_;
  OnFrame.Invoke(world_->Time());
  actions_.EndFrame();
  audio_->Update(world_->Time().DeltaMicros());
}

void Application::Draw(bool present, const World::DirtyRegion* region) {
  SdlRenderer& r = platform_->Renderer();
  RenderContext ctx(r, world_->CanvasSize());
  std::optional<Rect> area;
  if (region && region->any && !region->whole) {
    // The changed canvas area in output pixels, with a margin for filtering.
    const Affine2D& m = ctx.CanvasToPixels();
    const Rect& a = region->area;
    const Vec2 p0 = m.Apply({a.x, a.y}), p1 = m.Apply({a.x + a.w, a.y + a.h});
    // Min and abs allow for a mapping that flips an axis. Corners at x 100 and 150 give an area
    // from 98, 54 wide: two pixels of margin on each side.
    const float x0 = std::min(p0.x, p1.x) - 2, y0 = std::min(p0.y, p1.y) - 2;
    area = Rect{x0, y0, std::abs(p1.x - p0.x) + 4, std::abs(p1.y - p0.y) + 4};
  }
  const bool kept = r.BeginKeptFrame(area, options_.clearColor);
  if (!kept) r.Clear(options_.clearColor);
  world_->Render(ctx);
  if (kept) r.EndKeptFrame();
  ++rendered_;
  if (kept && area) ++partial_;
  if (present) r.Present();
}

int Application::Advance(Micros wallElapsed) { return AdvanceUpTo(wallElapsed, options_.maxStepsPerFrame); }

// Counts the whole ticks that fit: without keepLast, 60,000 pending micros at frame 0 hold three,
// 50,000 long, and 10,000 stay in accumulator_. If keepLast takes away the only tick due, it
// returns 0 and leaves the time untouched.
int Application::StepSleptTicks(int maxTicks, bool keepLast) {
  if (!world_) return 0;
  const std::int64_t frame = world_->Time().FrameCount();
  int n = 0;
  Micros span = 0, last = 0;
  while (n < maxTicks && accumulator_ - span >= (last = TickLength(frame + n))) {
    span += last;
    ++n;
  }
  if (keepLast && n > 0) {
    --n;
    span -= last;
  }
  if (n < 1) return 0;
  accumulator_ -= span;
  Tick(n, false);
  return 1;
}

int Application::CatchUpTicks() const {
  // kIdlePoll spans 15 ticks at 60 a second, so the cap is 30 unless maxStepsPerFrame is higher.
  return std::max(options_.maxStepsPerFrame, 2 * static_cast<int>(kIdlePoll * kTicksPerSecond / kMicrosPerSecond));
}

int Application::AdvanceAfterSleep(Micros wallElapsed) {
  if (!world_ || !platform_) return 0;
  // Nothing was due in the ticks slept through: one step spans them all, and before the
  // input that woke the loop is seen, so what that input starts begins at the last tick
  // instead of being advanced by the whole sleep at once.
  if (wallElapsed > 0) accumulator_ += wallElapsed;
  const bool input = !queue_.empty() || platform_->HasPendingEvents();
  const int slept = StepSleptTicks(CatchUpTicks(), input);
  if (!platform_->PumpEvents(router_, *world_)) running_ = false;
  // Only the tick kept for the input is left; more is a stall beyond the cap, dropped.
  return slept + AdvanceUpTo(0, input ? 1 : 0, slept > 0);
}

int Application::AdvanceUpTo(Micros wallElapsed, int maxSteps, bool stepped) {
  if (!world_) return 0;
  if (wallElapsed > 0) accumulator_ += wallElapsed;
  int steps = 0;
  while (accumulator_ >= NextTickLength() && steps < maxSteps) {
    // The length depends on the world's frame count, so it is taken off before Tick steps the
    // world.
    accumulator_ -= NextTickLength();
    Tick();
    ++steps;
  }
  // Still behind after the cap: drop the rest so the next frame does not spiral.
  if (accumulator_ >= NextTickLength()) accumulator_ = 0;
  // Without a step the dirty region is not consumed, so the change is still there for a later
  // frame to draw.
  if (steps > 0 || stepped) {
    // Real time may redraw only what changed; stepped frames always draw whole.
    const World::DirtyRegion dirty = world_->ConsumeDirtyRegion();
    if (dirty.any) Draw(true, &dirty);
  }
  return steps;
}

void Application::StepFrames(int n) {
  if (!world_) return;
  for (int i = 0; i < n; ++i) {
    Tick();
    if (world_->ConsumeDirty()) Draw(true);
  }
}

// The release is only queued, so it takes effect at the next tick the caller runs.
void Application::TapKey(Key key, bool ctrl) {
  InjectKey(KeyEvent{key, true, false, false, ctrl});
  StepFrames(1);
  InjectKey(KeyEvent{key, false, false, false, ctrl});
}

// Draws the whole frame without consuming the dirty state, and presents it even if saving fails.
bool Application::Screenshot(const std::filesystem::path& file) {
  if (!world_ || !platform_) return false;
  // Read before presenting: a window's back buffer is undefined after the swap.
  Draw(false);
  bool ok = platform_->Renderer().SavePng(file);
  platform_->Renderer().Present();
  if (ok) Log::Info("Screenshot saved: " + file.string());
  return ok;
}

void Application::RequestQuit() {
  // Set before Wake, so the loop finds it when the wait ends.
  quitRequested_ = true;
  if (platform_) platform_->Wake();
}

bool Application::StillFrame(std::int64_t draws, std::int64_t areaDraws, bool inputQueued) {
  return !inputQueued && (draws == 0 || areaDraws == draws);
}

Micros Application::SleepAfterFrame(bool still, Micros untilNextTick, std::optional<Micros> wake, Micros pending) {
  if (!still || (wake && *wake <= 0)) return untilNextTick;
  // The tick whose end reaches the wake-up is due once its whole length has passed.
  Micros due = kIdlePoll;
  if (wake) {
    const Micros tick = kMicrosPerSecond / kTicksPerSecond;
    // Rounds the wake-up up to whole ticks of 16,666 micros: 20,000 becomes 33,332. With 5,000
    // already pending the loop sleeps 28,332, or 245,000 when no wake-up is reported.
    due = std::min(due, (*wake + tick - 1) / tick * tick);
  }
  return std::max(untilNextTick, due - pending);
}

void Application::Run() {
  if (!world_ || !platform_) return;
#ifdef __EMSCRIPTEN__
  return RunInBrowser();
#endif
  using Clock = std::chrono::steady_clock;
  running_ = true;
  quitRequested_ = false;
  bool sleeping = false;
  auto last = Clock::now();
  while (running_ && !quitRequested_) {
    auto now = Clock::now();
    Micros elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - last).count();
    last = now;
    const std::int64_t drawn = rendered_, drawnInAreas = partial_;
    int steps = 0;
    if (sleeping) {
      steps = AdvanceAfterSleep(elapsed);
      if (!running_) break;
    } else {
      if (!platform_->PumpEvents(router_, *world_)) break;
      steps = AdvanceUpTo(elapsed, options_.maxStepsPerFrame);
    }
    auto spent = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - now).count();
    // Work done since now will be counted in the next elapsed time, so it is taken off this wait.
    const Micros untilNextTick = NextTickLength() - accumulator_ - spent;
    // Woken before a tick was due (input, a window event): the next tick decides.
    Micros wait = untilNextTick;
    if (steps > 0) {
      const bool still = StillFrame(rendered_ - drawn, partial_ - drawnInAreas, !queue_.empty());
      wait = SleepAfterFrame(still, untilNextTick, WakeUp::Earliest(), accumulator_ + spent);
      const bool wasSleeping = sleeping;
      // Only a wait past the next tick counts as sleep and sends the next pass through
      // AdvanceAfterSleep. If no step ran, the flag keeps its value. Settle is called just on the
      // change from awake to asleep.
      sleeping = wait > untilNextTick;
      if (sleeping && !wasSleeping) platform_->Renderer().Settle();
    }
    platform_->WaitForEvent(wait);
  }
  running_ = false;
}

}  // namespace engine
