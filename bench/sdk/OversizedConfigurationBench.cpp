#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/store/SettingsStore.h"
#include "sdk/core/Velmor.h"

// A hostile configuration: a valid document carrying ten million empty objects under a
// key the SDK ignores, about 30 MB, just under the HTTP client's body cap. Measured over
// the frame that receives it: online (the body arrives) and offline (an earlier run
// stored it as the backup). Counters: the rise of resident memory during that frame,
// the bytes it wrote to the log, and the bytes left in the backup.
namespace {

const std::string& HostileDocument() {
  static const std::string text = [] {
    std::string t =
        R"({"app_id":"0123456789abcdef0123456789abcdef","config_ts":"1","adn_ts":"1","cdn_ts":"1","meta_ts":"1",)"
        R"("networks":[{"network_id":"1","type_id":"2","network_iid":"n","type_iid":"video","weight":"1"}],"x":[)";
    t.reserve(t.size() + 30'000'010);
    for (int i = 0; i < 10'000'000; ++i) t += i ? ",{}" : "{}";
    return t + "]}";
  }();
  return text;
}

// Hands every request the prepared response on the next Poll.
class PreparedHttp final : public engine::IHttpClient {
 public:
  explicit PreparedHttp(const engine::HttpResponse& response) : _response(response) {}
  engine::HttpRequestId Get(const std::string&, Completion done) override {
    _pending.push_back(std::move(done));
    return _pending.size();
  }
  void Cancel(engine::HttpRequestId) override {}
  void Poll(int) override {
    auto pending = std::move(_pending);
    _pending.clear();
    for (auto& done : pending) done(_response);
  }
  std::size_t PendingCount() const override { return _pending.size(); }

 private:
  const engine::HttpResponse& _response;
  std::vector<Completion> _pending;
};

// kB from /proc/self/status ("VmRSS", "VmHWM").
long StatusKb(const std::string& field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field + ":", 0) != 0) continue;
    std::istringstream value(line.substr(field.size() + 1));
    long kb = 0;
    value >> kb;
    return kb;
  }
  return 0;
}

// Hands freed memory back and lets the peak (VmHWM) restart from the resident size, so
// the rise measured next is what the frame itself allocates.
void ResetPeak() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_HostileConfigurationFrame(benchmark::State& state) {
  const bool offline = state.range(0) == 1;
  engine::HttpResponse response;
  if (offline) {
    response.Error = "Couldn't connect to server";
  } else {
    response.Ok = true;
    response.Status = 200;
    response.Body = HostileDocument();
  }
  const bool console = engine::Log::ConsoleEnabled();
  engine::Log::SetConsoleEnabled(false);
  std::size_t logBytes = 0;
  int sink = engine::Log::AddSink([&](const engine::LogRecord& r) { logBytes += r.text.size(); });
  double peakMb = 0, loggedMb = 0, backupMb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    PreparedHttp http(response);
    engine::MemorySettingsStore store;
    if (offline) store.SetString(velmor::VelmorSettings::ConfigPrefsKey, HostileDocument());
    engine::SeededRandom random(1);
    velmor::VelmorSettings settings;
    settings.ProductionBaseUrl = "http://127.0.0.1:1";
    auto sdk = std::make_unique<velmor::Velmor>(
        velmor::VelmorServices{store, random, http, settings,
                               [] { return std::vector<std::unique_ptr<velmor::ads::IAdsNetwork>>{}; }});
    sdk->Initialize("http://127.0.0.1:1/config.json", true);
    engine::FrameTime time;
    time.Advance();
    logBytes = 0;
    ResetPeak();
    long before = StatusKb("VmRSS");
    state.ResumeTiming();

    sdk->Tick(time);

    state.PauseTiming();
    peakMb = std::max(peakMb, static_cast<double>(StatusKb("VmHWM") - before) / 1024.0);
    loggedMb = static_cast<double>(logBytes) / (1024.0 * 1024.0);
    backupMb = static_cast<double>(store.GetString(velmor::VelmorSettings::ConfigPrefsKey, "").size()) /
               (1024.0 * 1024.0);
    sdk.reset();
    state.ResumeTiming();
  }
  engine::Log::RemoveSink(sink);
  engine::Log::SetConsoleEnabled(console);
  state.counters["peak_rss_rise_MB"] = peakMb;
  state.counters["log_MB"] = loggedMb;
  state.counters["backup_MB"] = backupMb;
  state.counters["body_MB"] = static_cast<double>(HostileDocument().size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_HostileConfigurationFrame)
    ->ArgName("offline")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
