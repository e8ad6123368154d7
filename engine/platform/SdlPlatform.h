#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Time.h"
#include "engine/input/InputSink.h"
#include "engine/platform/SdlRenderer.h"

struct SDL_Window;
typedef union SDL_Event SDL_Event;

namespace engine {

class World;

// SDL itself: the window (or none, headless), its renderer, gamepads, and the event
// pump that turns SDL events into the engine's raw input in canvas units.
class SdlPlatform {
 public:
  struct Options {
    std::string title = "Klondike";
    int width = 1280, height = 720;
    bool headless = false;
    bool softwareRenderer = false;
  };
  // Null when neither a window nor the headless target could be made. A window that
  // cannot open falls back to headless, with a log line.
  static std::unique_ptr<SdlPlatform> Create(const Options& options);
  ~SdlPlatform();
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  bool HasWindow() const { return window_ != nullptr; }
  SdlRenderer& Renderer() { return *renderer_; }

  // Delivers every pending event. Returns false once the user asked to quit.
  bool PumpEvents(IInputSink& sink, World& world);
  // Translates one event (exposed for tests, which push synthetic ones).
  void HandleEvent(const SDL_Event& e, IInputSink& sink, World& world);
  // Blocks until an event arrives or the time passes (no busy waiting).
  void WaitForEvent(Micros timeout);
  // Something is waiting to be delivered by PumpEvents.
  bool HasPendingEvents();
  // Ends a WaitForEvent early; safe from any thread.
  void Wake();
  bool QuitRequested() const { return quit_; }

  // The window went behind another, was minimised or hidden (true) or came back (false),
  // raised once per change. A browser tab being hidden reaches SDL as the same window
  // events, so both builds share this path; SetBackground raises it from elsewhere.
  Event<bool> OnBackground;
  bool InBackground() const { return background_; }
  void SetBackground(bool background);
  // The window's size or full-screen state changed, by the player or by the calls below.
  Event<> OnWindowChanged;
  // F11 and Alt+Enter toggle it; the desktop's own full screen, not a mode change.
  bool IsFullscreen() const;
  void SetFullscreen(bool on);
  // The size in points the window has (or goes back to) when not full screen; 0 x 0 headless.
  int WindowedWidth() const { return windowedW_; }
  int WindowedHeight() const { return windowedH_; }
  void SetWindowSize(int width, int height);
  void SetIcon(const PixelImage& image);

 private:
  SdlPlatform() = default;
  Vec2 WindowToCanvas(float x, float y, World& world) const;
  int SlotOfController(std::int32_t instanceId) const;

  SDL_Window* window_ = nullptr;
  std::unique_ptr<SdlRenderer> renderer_;
  std::array<void*, 2> controllers_{};           // SDL_GameController*
  std::array<std::int32_t, 2> controllerIds_{-1, -1};
  std::int64_t activeFinger_ = -1;
  bool fingerDown_ = false;
  bool quit_ = false;
  bool background_ = false;
  int windowedW_ = 0, windowedH_ = 0;
  bool eventsWake_ = false;  // the video driver can block until an event comes
  std::uint32_t initFlags_ = 0;
};

}  // namespace engine
