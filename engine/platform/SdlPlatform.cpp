/*
 * Runs the SDL side of the game: start-up, the window with its fallback to a headless renderer,
 * and the translation of SDL events into engine input. Create settles what is available;
 * PumpEvents then drains the queue through HandleEvent, which turns pointer positions into canvas
 * units and passes input to the sink, or marks the world dirty when the picture must be redrawn.
 * Window, finger and gamepad state is kept between events, so losing focus or a gamepad can
 * release what was held.
 */
#include "engine/platform/SdlPlatform.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Log.h"
#include "engine/platform/CanvasMapping.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// The three ranges are mapped by offset, so Key must list its letters, digits and function keys in
// the same unbroken order as SDL: SDLK_c is two past SDLK_a and becomes Key::A + 2. Keys without a
// counterpart become Unknown, which HandleEvent drops.
Key FromSdlKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Return;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_SPACE: return Key::Space;
    case SDLK_TAB: return Key::Tab;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftCtrl;
    case SDLK_RCTRL: return Key::RightCtrl;
    default: return Key::Unknown;
  }
}

std::optional<GamepadButton> FromSdlButton(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return GamepadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return GamepadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return GamepadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE: return GamepadButton::Guide;
    case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return GamepadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return GamepadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadButton::DPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadButton::DPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton::DPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton::DPadRight;
    default: return std::nullopt;
  }
}

std::optional<GamepadAxisEvent::Axis> FromSdlAxis(Uint8 a) {
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: return GamepadAxisEvent::Axis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY: return GamepadAxisEvent::Axis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX: return GamepadAxisEvent::Axis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY: return GamepadAxisEvent::Axis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return GamepadAxisEvent::Axis::TriggerLeft;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return GamepadAxisEvent::Axis::TriggerRight;
    default: return std::nullopt;
  }
}

}  // namespace

std::unique_ptr<SdlPlatform> SdlPlatform::Create(const Options& options) {
  std::unique_ptr<SdlPlatform> p(new SdlPlatform());
  // SDL reads this hint when a texture is created, so it has to be set before the renderer makes
  // its first one.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Touch arrives as touch; the synthetic mouse copies would double every tap.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // The other direction as well: a mouse click copied as a touch would set fingerDown_, and the
  // real mouse events would then be ignored.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  Uint32 flags = SDL_INIT_EVENTS;
  if (!options.headless) flags |= SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER;
  if (SDL_Init(flags) != 0) {
    Log::Warn(std::string("SDL could not start: ") + SDL_GetError());
    // Without video the game can still run headless, so a failed full start is retried with events
    // alone.
    if (!options.headless && SDL_Init(SDL_INIT_EVENTS) != 0) return nullptr;
    flags = SDL_INIT_EVENTS;
  }
  // Kept as soon as SDL is up, so a later return of null lets the destructor shut down just what
  // was started.
  p->initFlags_ = flags;
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);

  if (!options.headless && (flags & SDL_INIT_VIDEO)) {
    p->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!p->window_) {
      Log::Warn(std::string("No window could open (") + SDL_GetError() + "), running headless");
    } else {
      p->renderer_ = SdlRenderer::CreateForWindow(p->window_, options.softwareRenderer);
      // A window that cannot be drawn to is given up, so that window_ being set implies a renderer
      // for it; the headless renderer below takes over.
      if (!p->renderer_) {
        SDL_DestroyWindow(p->window_);
        p->window_ = nullptr;
      }
    }
  }
  if (p->window_) {
    // Asked back from SDL because the window may not have got the size in the options.
    SDL_GetWindowSize(p->window_, &p->windowedW_, &p->windowedH_);
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    // These two drivers have no real event source to block on; WaitForEvent sleeps instead when
    // this is false.
    p->eventsWake_ = name != "dummy" && name != "offscreen";
  }
  if (!p->renderer_) p->renderer_ = SdlRenderer::CreateHeadless(options.width, options.height);
  if (!p->renderer_) return nullptr;
  return p;
}

// The order matters: the window's renderer goes before the window, and both before the subsystems
// they run on. An object that Create abandoned early has null members and zero flags, and each
// step skips those.
SdlPlatform::~SdlPlatform() {
  for (void* c : controllers_)
    if (c) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
  renderer_.reset();
  if (window_) SDL_DestroyWindow(window_);
  if (initFlags_) SDL_QuitSubSystem(initFlags_);
}

Vec2 SdlPlatform::WindowToCanvas(float x, float y, World& world) const {
  Vec2 out = renderer_->OutputSize();
  // Window coordinates are points; the renderer's output may be larger (high DPI).
  int ww = 0, wh = 0;
  if (window_) SDL_GetWindowSize(window_, &ww, &wh);
  // With a window of 1280 x 720 points and an output of 2560 x 1440 pixels both factors are 2, so
  // a click at (640, 360) becomes pixel (1280, 720) before the canvas mapping. Headless, or with a
  // zero size, the factor is 1, which also avoids dividing by zero.
  float sx = ww > 0 ? out.x / static_cast<float>(ww) : 1.0f;
  float sy = wh > 0 ? out.y / static_cast<float>(wh) : 1.0f;
  return PixelsToCanvas({x * sx, y * sy}, out, world.CanvasSize());
}

// Turns SDL's instance id into the player number, 0 or 1. Gives -1 for a gamepad that holds no
// slot, and callers drop its events.
int SdlPlatform::SlotOfController(std::int32_t instanceId) const {
  for (int i = 0; i < 2; ++i)
    if (controllerIds_[static_cast<std::size_t>(i)] == instanceId) return i;
  return -1;
}

bool SdlPlatform::PumpEvents(IInputSink& sink, World& world) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e, sink, world);
  // The queue is drained even when a quit is in it, and quit_ stays set, so later calls return
  // false too.
  return !quit_;
}

// Pumping first collects what the system has waiting; the check then leaves the events in the
// queue for PumpEvents.
bool SdlPlatform::HasPendingEvents() {
  SDL_PumpEvents();
  return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
}

// A timeout of 16667 microseconds waits 17 ms, and one of 1 microsecond waits 1 ms. A single wait
// is capped at 1000 ms, so a caller with a longer timeout must expect to return early and wait
// again.
void SdlPlatform::WaitForEvent(Micros timeout) {
  if (timeout <= 0) return;
  // Rounded up: waking before the tick is due would spin through the last millisecond.
  int ms = static_cast<int>(std::min<Micros>((timeout + 999) / 1000, 1000));
  // With no event source to block on, SDL would wake every millisecond to look.
  if (!window_ || !eventsWake_) {
    if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
    return;
  }
  // With a null event SDL leaves what arrived in the queue, so PumpEvents still delivers it.
  if (ms > 0) SDL_WaitEventTimeout(nullptr, ms);
}

// The event carries nothing and HandleEvent ignores its type; its arrival in the queue is what
// ends the wait.
void SdlPlatform::Wake() {
  SDL_Event e{};
  e.type = SDL_USEREVENT;
  SDL_PushEvent(&e);
}

void SdlPlatform::SetBackground(bool background) {
  // One switch away can bring several window events, such as focus lost and then minimised; the
  // repeats stop here. The flag is updated before the handlers run, so InBackground already agrees
  // with what they are told.
  if (background == background_) return;
  background_ = background;
  Log::Info(background ? "The window went to the background" : "The window came back to the foreground");
  OnBackground.Invoke(background);
}

bool SdlPlatform::IsFullscreen() const {
  // SDL's desktop full-screen flag includes this bit, so one test covers both kinds of full
  // screen. The window itself is asked, so there is no copy of the state to fall out of step.
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlPlatform::SetFullscreen(bool on) {
  if (!window_ || on == IsFullscreen()) return;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warn(std::string("Full screen could not be ") + (on ? "entered: " : "left: ") + SDL_GetError());
    return;
  }
  // Not every video driver gives the window its size back on the way out.
  if (!on && windowedW_ > 0 && windowedH_ > 0) SDL_SetWindowSize(window_, windowedW_, windowedH_);
  OnWindowChanged.Invoke();
}

void SdlPlatform::SetWindowSize(int width, int height) {
  if (!window_ || width <= 0 || height <= 0) return;
  // Remembered even in full screen, where SetFullscreen(false) later applies it.
  windowedW_ = width;
  windowedH_ = height;
  // In full screen the size waits for the window to come out of it.
  if (!IsFullscreen()) SDL_SetWindowSize(window_, width, height);
}

void SdlPlatform::SetIcon(const PixelImage& image) {
  if (!window_ || image.width <= 0 || image.height <= 0) return;
  // The surface borrows the image's pixels instead of copying them, at 4 bytes a pixel with no row
  // padding. SDL_SetWindowIcon takes its own copy, so the surface can be freed straight after and
  // the image need not outlive the call.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                                      image.height, 32, image.width * 4, SDL_PIXELFORMAT_ABGR8888);
  if (!s) {
    Log::Warn(std::string("The window icon could not be set: ") + SDL_GetError());
    return;
  }
  SDL_SetWindowIcon(window_, s);
  SDL_FreeSurface(s);
}

void SdlPlatform::HandleEvent(const SDL_Event& e, IInputSink& sink, World& world) {
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // The kept frame's texture lost its pixels.
      renderer_->ForgetKeptFrame();
      world.MarkDirty();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // The canvas is resized before OnWindowChanged is raised, so its handlers see the new
          // size.
          world.SetCanvasSize(CanvasSizeForOutput(renderer_->OutputSize()));
          world.MarkDirty();
          // Skipped in full screen, where the desktop's size would overwrite the one the window
          // has to go back to.
          if (window_ && !IsFullscreen()) SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
          OnWindowChanged.Invoke();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          world.MarkDirty();
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
#ifdef __EMSCRIPTEN__
          // A page's focus moves to its address bar or a tap outside the canvas while the
          // game stays in view: only a hidden tab is away, as a phone's app in the background.
          if (e.window.event != SDL_WINDOWEVENT_SHOWN) break;
#endif
          world.MarkDirty();
          SetBackground(false);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
#ifdef __EMSCRIPTEN__
          // The counterpart of the rule for coming back: in a browser, losing focus alone does not
          // count as going away.
          if (e.window.event != SDL_WINDOWEVENT_HIDDEN) break;
#endif
          // The finger may lift while the window is away and its up event be lost. Cancelling ends
          // the press, and clearing the flag lets the mouse and the next touch in again; if the up
          // does come late, it no longer matches and is dropped.
          if (fingerDown_) {
            sink.OnPointer(PointerEvent{PointerEvent::Type::Cancel, {}, 0});
            fingerDown_ = false;
          }
          // Keys let go while another window has the focus send no key-up here, so they would stay
          // held. This comes before SetBackground, whose handlers then run with the input already
          // released.
          sink.OnReleaseAll();
          SetBackground(true);
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // While a finger owns the pointer the mouse is ignored, so the sink sees a single stream of
      // down, move and up.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerDown_) break;
      sink.OnPointer(PointerEvent{e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Type::Down : PointerEvent::Type::Up,
                                  WindowToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y), world),
                                  0});
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || fingerDown_) break;
      sink.OnPointer(PointerEvent{PointerEvent::Type::Move,
                                  WindowToCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), world),
                                  0});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // One touch: the first finger down owns the pointer until it lifts.
      if (e.type == SDL_FINGERDOWN) {
        if (fingerDown_) break;
        fingerDown_ = true;
        activeFinger_ = e.tfinger.fingerId;
      } else if (!fingerDown_ || e.tfinger.fingerId != activeFinger_) {
        break;
      }
      Vec2 out = renderer_->OutputSize();
      // Touch positions come as fractions of the window, so they scale by the output size directly
      // and need no point-to-pixel step: (0.5, 0.25) on 2560 x 1440 is pixel (1280, 360).
      Vec2 canvas = PixelsToCanvas({e.tfinger.x * out.x, e.tfinger.y * out.y}, out, world.CanvasSize());
      auto type = e.type == SDL_FINGERDOWN   ? PointerEvent::Type::Down
                  : e.type == SDL_FINGERUP ? PointerEvent::Type::Up
                                           : PointerEvent::Type::Move;
      if (e.type == SDL_FINGERUP) fingerDown_ = false;
      sink.OnPointer(PointerEvent{type, canvas, 0});
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // The window's own keys never reach the game: Alt+Enter would press the focused button.
      const SDL_Keycode sym = e.key.keysym.sym;
      const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
      if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) {
        // Auto-repeat is left out, or holding the key would flip in and out of full screen.
        if (e.type == SDL_KEYDOWN && !e.key.repeat) SetFullscreen(!IsFullscreen());
        break;
      }
      KeyEvent k;
      k.key = FromSdlKey(e.key.keysym.sym);
      k.down = e.type == SDL_KEYDOWN;
      k.repeat = e.key.repeat != 0;
      k.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
      k.ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
      if (k.key != Key::Unknown) sink.OnKey(k);
      break;
    }
    case SDL_TEXTINPUT:
      sink.OnText(TextInputEvent{e.text.text});
      break;
    case SDL_CONTROLLERDEVICEADDED: {
      for (std::size_t i = 0; i < controllers_.size(); ++i) {
        if (controllers_[i]) continue;
        // For an added device `which` is a device index, valid for opening it; later events carry
        // the instance id, which is why that is looked up and stored. The first free slot is
        // taken, and with both in use a further gamepad is not opened.
        SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
        if (!c) break;
        controllers_[i] = c;
        controllerIds_[i] = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        Log::Info("Gamepad connected as player " + std::to_string(i) + ": " + SDL_GameControllerName(c));
        break;
      }
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      // Here `which` is the instance id, not an index, so it can be matched to a slot; a gamepad
      // that was never opened gives -1.
      int slot = SlotOfController(e.cdevice.which);
      if (slot < 0) break;
      SDL_GameControllerClose(static_cast<SDL_GameController*>(controllers_[static_cast<std::size_t>(slot)]));
      controllers_[static_cast<std::size_t>(slot)] = nullptr;
      // Back to -1, which matches no real gamepad, and the slot is free for the next one
      // connected.
      controllerIds_[static_cast<std::size_t>(slot)] = -1;
      // An unplugged gamepad sends no button-up for what was held on it.
      sink.OnReleaseAll();
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      int slot = SlotOfController(e.cbutton.which);
      auto b = FromSdlButton(e.cbutton.button);
      if (slot < 0 || !b) break;
      sink.OnGamepadButton(GamepadButtonEvent{*b, e.type == SDL_CONTROLLERBUTTONDOWN, slot});
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      int slot = SlotOfController(e.caxis.which);
      auto a = FromSdlAxis(e.caxis.axis);
      if (slot < 0 || !a) break;
      // The raw range is lopsided, -32768 to 32767: full left divides to slightly below -1 and is
      // clamped to it. Triggers rest at 0 and so run from 0 to 1.
      float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
      sink.OnGamepadAxis(GamepadAxisEvent{*a, v, slot});
      break;
    }
    default:
      break;
  }
}

}  // namespace engine
