#include <benchmark/benchmark.h>

#include <vector>

#include "engine/anim/TweenManager.h"
#include "engine/core/Routine.h"

using namespace engine;

namespace {

// Frame cost of the tween manager with n tweens running (endless yoyo so none ends).
// "ns_per_tween" is the time of one Update divided by the number of tweens (printed
// with an SI prefix: "20n" is 20 ns).
void BM_TweenUpdate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<Vec2> positions(n);
  TweenManager tweens;
  for (int i = 0; i < n; ++i) {
    Vec2* p = &positions[i];
    tweens.To<Vec2>([p] { return *p; }, [p](Vec2 v) { *p = v; }, Vec2(100, 50), 0.25f + 0.001f * (i % 100))
        .SetEase(Ease::InOutQuad)
        .SetLoops(-1, LoopType::Yoyo)
        .SetTarget(p, TweenProperty::AnchoredPosition);
  }
  FrameTime time;
  for (auto _ : state) {
    time.Advance();
    tweens.Update(time);
    benchmark::DoNotOptimize(positions.data());
  }
  state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(n),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenUpdate)->Arg(1000);

// The same with the tweens as two-step sequences (move, then scale back), looping.
void BM_SequenceUpdate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<float> xs(n), scales(n, 1.0f);
  TweenManager tweens;
  for (int i = 0; i < n; ++i) {
    auto seq = tweens.Sequence();
    seq.Append(tweens.To(&xs[i], 10.0f, 0.25f)).Append(tweens.To(&scales[i], 2.0f, 0.25f));
    seq.SetLoops(-1, LoopType::Restart);
  }
  FrameTime time;
  for (auto _ : state) {
    time.Advance();
    tweens.Update(time);
    benchmark::DoNotOptimize(xs.data());
  }
  state.counters["ns_per_sequence"] = benchmark::Counter(static_cast<double>(n),
                                                         benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}
BENCHMARK(BM_SequenceUpdate)->Arg(1000);

// Routine runner with n routines that wake every third frame.
void BM_RoutineTick(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  RoutineRunner runner;
  long wakes = 0;
  for (int i = 0; i < n; ++i) {
    runner.Start([&wakes]() -> Routine {
      for (;;) {
        co_await WaitSeconds(0.05);
        ++wakes;
      }
    });
  }
  FrameTime time;
  for (auto _ : state) {
    time.Advance();
    runner.Tick(time);
  }
  benchmark::DoNotOptimize(wakes);
  state.counters["ns_per_routine"] = benchmark::Counter(static_cast<double>(n),
                                                        benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineTick)->Arg(1000);

}  // namespace
