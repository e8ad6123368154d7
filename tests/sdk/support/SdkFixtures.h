#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/store/SettingsStore.h"
#include "sdk/ads/AdsNetworkInterfaces.h"
#include "sdk/core/Velmor.h"

namespace sdktest {

struct Net {
  int id;
  int typeId;
  std::string name;
  std::string type;
  std::string weight;
};

// A configuration document with the given networks and metadata.
inline std::string Document(const std::vector<Net>& networks, const std::vector<std::pair<std::string, std::string>>& meta = {}) {
  nlohmann::json doc = {{"app_id", "0123456789abcdef0123456789abcdef"}, {"config_ts", "5"}, {"adn_ts", "5"},
                        {"cdn_ts", "5"}, {"meta_ts", "5"}};
  doc["networks"] = nlohmann::json::array();
  for (const auto& n : networks)
    doc["networks"].push_back({{"network_id", std::to_string(n.id)}, {"type_id", std::to_string(n.typeId)},
                               {"network_iid", n.name}, {"type_iid", n.type}, {"weight", n.weight}});
  doc["meta"] = nlohmann::json::array();
  for (const auto& [k, v] : meta) doc["meta"].push_back({{"key", k}, {"value", v}});
  return doc.dump();
}

// `document` (an object, or nothing) with a padding key that makes it exactly one byte
// longer than the SDK reads: still a well-formed configuration.
inline std::string Oversized(const std::string& document) {
  std::string rest = document.size() > 2 ? "," + document.substr(1) : "}";
  std::string head = "{\"padding\":\"";
  std::size_t fill = velmor::ConfigurationJson::MaxBytes() + 1 - head.size() - 1 - rest.size();
  return head + std::string(fill, 'x') + "\"" + rest;
}

// A string the reader cannot finish, holding a command a terminal obeys (CSI as U+009B)
// and a byte that is not UTF-8: the reader quotes both back in its error.
inline std::string HostileBody() { return "{\"app_id\":\"\xc2\x9b" "2J\xff\x1b[0m"; }

// Scripted adapter: shows or refuses as told and records what it was asked.
class FakeAdapter final : public velmor::ads::IAdsNetwork,
                          public velmor::ads::IHasInterstitial,
                          public velmor::ads::IHasRewardedVideo {
 public:
  explicit FakeAdapter(std::string className, bool canShow = true) : CanShow(canShow), _class(std::move(className)) {}
  void Initialize() override { ++Initialized; }
  std::string_view ClassName() const override { return _class; }
  bool ShowInterstitial(velmor::ads::AdCallback c, velmor::ads::AdCallback f) override { return Show(c, f); }
  void PreloadInterstitial() override {}
  bool HasInterstitial() const override { return CanShow; }
  bool ShowRewardedVideo(velmor::ads::AdCallback c, velmor::ads::AdCallback f) override { return Show(c, f); }
  void PreloadRewardedVideos() override {}
  bool HasRewardedVideo() const override { return CanShow; }

  void Finish(bool completed) {
    auto c = std::move(LastComplete), f = std::move(LastFail);
    if (completed && c) c();
    if (!completed && f) f();
  }

  bool CanShow;
  int Initialized = 0;
  int ShowCalls = 0;
  velmor::ads::AdCallback LastComplete, LastFail;

 private:
  bool Show(velmor::ads::AdCallback c, velmor::ads::AdCallback f) {
    ++ShowCalls;
    if (!CanShow) return false;
    LastComplete = std::move(c);
    LastFail = std::move(f);
    return true;
  }
  std::string _class;
};

// A Velmor over a memory store with two fake adapters ("FakeA" and "FakeB").
struct VelmorRig {
  // `dataFolder`: where the content cache goes (empty: memory only).
  explicit VelmorRig(engine::IHttpClient& http, std::string baseUrl = "http://127.0.0.1:1",
                     std::filesystem::path dataFolder = {}, velmor::BrowserService browser = nullptr,
                     std::function<std::int64_t()> now = nullptr) {
    velmor::VelmorSettings settings;
    settings.ProductionBaseUrl = baseUrl;
    settings.TestBaseUrl = baseUrl + "/test";
    velmor = std::make_unique<velmor::Velmor>(velmor::VelmorServices{
        store, random, http, settings, [this] {
          std::vector<std::unique_ptr<velmor::ads::IAdsNetwork>> list;
          auto a = std::make_unique<FakeAdapter>("FakeA");
          auto b = std::make_unique<FakeAdapter>("FakeB");
          A = a.get();
          B = b.get();
          list.push_back(std::move(a));
          list.push_back(std::move(b));
          return list;
        }, nullptr, std::move(browser), std::move(dataFolder), std::move(now)});
  }

  // Completes start-up with `text` as if it had been fetched.
  bool Feed(const std::string& text) {
    velmor::ConfigurationDownloader::DownloadConfigResult r;
    std::string error;
    r.Success = velmor::ConfigurationJson::Read(text, r.Json, error);
    r.FromNetwork = true;
    r.Text = text;
    velmor->OnDownloadConfigCompleted(r);
    return velmor->Initialized();
  }
  void FeedFailure() {
    velmor->OnDownloadConfigCompleted({});
  }
  void AdvanceSeconds(double s) {
    for (int i = 0, n = static_cast<int>(s * 60 + 0.5); i < n; ++i) {
      time.Advance();
      velmor->Tick(time);
    }
  }

  engine::MemorySettingsStore store;
  engine::SeededRandom random{7};
  engine::FrameTime time;
  std::unique_ptr<velmor::Velmor> velmor;
  FakeAdapter* A = nullptr;
  FakeAdapter* B = nullptr;
};

// An HTTP client that never completes anything (for tests that feed results).
class IdleHttp final : public engine::IHttpClient {
 public:
  engine::HttpRequestId Get(const std::string&, Completion) override { return ++_n; }
  void Cancel(engine::HttpRequestId) override {}
  void Poll(int) override {}
  std::size_t PendingCount() const override { return 0; }

 private:
  engine::HttpRequestId _n = 0;
};

}  // namespace sdktest
