#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/Log.h"
#include "sdk/content/ContentCacheFormat.h"
#include "sdk/content/ContentManager.h"
#include "sdk/content/LocalContent.h"
#include "sdk/core/Logger.h"

namespace {

constexpr int kAssets = 200;
constexpr std::size_t kBytesPerAsset = (10u << 20) / kAssets;  // 10 MB in all

velmor::ContentEntry EntryFor(int i) {
  velmor::ContentEntry e;
  e.Name = (i % 2 ? "crosspromo_" : "crosspromostatic_") + std::to_string(i);
  e.Type = i % 2 ? velmor::ContentType::Video : velmor::ContentType::Image;
  e.FilePath = "promo/" + std::to_string(i) + (i % 2 ? ".mp4" : ".png");
  e.Url = "https://example.org/app" + std::to_string(i);
  e.Limit = 3;
  e.FileTimestamp = 18;
  e.MetaTimestamp = 17;
  e.ValidTo = 2000000000;
  return e;
}

// Removed when the process ends.
struct BenchDir {
  BenchDir() : path(std::filesystem::temp_directory_path() / ("klondike-content-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path);
  }
  ~BenchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

// A cache file of 200 assets holding 10 MB of bytes, written once per process.
const std::filesystem::path& CacheFile() {
  static const BenchDir bench;
  static const std::filesystem::path file = [] {
    const auto& dir = bench.path;
    std::vector<velmor::ContentAsset> assets;
    for (int i = 0; i < kAssets; ++i)
      assets.push_back(velmor::CreateContentAsset(EntryFor(i), std::string(kBytesPerAsset, static_cast<char>(i))));
    auto path = dir / "VelmorData.dat";
    std::ofstream out(path, std::ios::binary);
    auto bytes = velmor::ContentCacheFormat::Write(assets);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }();
  return file;
}

struct QuietConsole {
  QuietConsole() : was(engine::Log::ConsoleEnabled()) { engine::Log::SetConsoleEnabled(false); }
  ~QuietConsole() { engine::Log::SetConsoleEnabled(was); }
  bool was;
};

// Opening the cache at start-up: the read, the decode and the seven lines per asset
// (formatted and handed to the log; the console is off so the terminal does not count).
void BM_LoadCache200Assets10MB(benchmark::State& state) {
  QuietConsole quiet;
  const auto& file = CacheFile();
  for (auto _ : state) {
    velmor::LocalContent cache(file);
    benchmark::DoNotOptimize(cache.Assets().size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(file)));
}
BENCHMARK(BM_LoadCache200Assets10MB)->Unit(benchmark::kMillisecond);

// Process() when the cache already holds every listed asset at its version: the prune
// pass, the 200 look-ups and the completion event.
void BM_Process200EntriesNothingToDownload(benchmark::State& state) {
  QuietConsole quiet;
  std::optional<std::vector<velmor::ContentEntry>> content(std::in_place);
  for (int i = 0; i < kAssets; ++i) content->push_back(EntryFor(i));
  struct NoHttp final : engine::IHttpClient {
    engine::HttpRequestId Get(const std::string&, Completion) override { return 1; }
    void Cancel(engine::HttpRequestId) override {}
    void Poll(int) override {}
    std::size_t PendingCount() const override { return 0; }
  } http;
  velmor::VelmorDataDownloader downloader(http);
  int raised = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto manager = std::make_unique<velmor::ContentManager>(content, downloader, [](const std::string& p) { return p; },
                                                            CacheFile());
    manager->OnContentDownloaded.Add([&] { ++raised; });
    state.ResumeTiming();
    manager->Process();
    state.PauseTiming();
    manager.reset();
    state.ResumeTiming();
  }
  if (raised != static_cast<int>(state.iterations())) state.SkipWithError("the event was not raised inside Process");
}
BENCHMARK(BM_Process200EntriesNothingToDownload)->Unit(benchmark::kMicrosecond);

}  // namespace
