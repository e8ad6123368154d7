#pragma once
#include <cstdint>

namespace engine {

using Micros = std::int64_t;

constexpr int kTicksPerSecond = 60;
constexpr Micros kMicrosPerSecond = 1'000'000;

inline constexpr Micros SecondsToMicros(double seconds) {
  return static_cast<Micros>(seconds * 1e6 + (seconds >= 0 ? 0.5 : -0.5));
}

// Fixed-step game time. Frame n ends at n * 1e6 / 60 microseconds exactly, so steps
// alternate between 16666 and 16667 µs and never drift.
class FrameTime {
 public:
  // One tick, or several at once when nothing was due between them (see Application::Run).
  void Advance(int ticks = 1) {
    frame_ += ticks < 1 ? 1 : ticks;
    Micros next = frame_ * kMicrosPerSecond / kTicksPerSecond;
    delta_ = next - now_;
    now_ = next;
  }
  void Reset() { *this = FrameTime{}; }

  std::int64_t FrameCount() const { return frame_; }
  Micros NowMicros() const { return now_; }
  Micros DeltaMicros() const { return delta_; }
  double Seconds() const { return static_cast<double>(now_) / 1e6; }
  float DeltaSeconds() const { return static_cast<float>(delta_) / 1e6f; }

 private:
  std::int64_t frame_ = 0;
  Micros now_ = 0;
  Micros delta_ = 0;
};

}  // namespace engine
