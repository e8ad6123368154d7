/*
 * Times two pieces of the ad configuration: turning a large JSON text into a Configuration, and
 * choosing the next network for an ad type. The first works on a document generated in memory, so
 * no file or network access is measured. The second skips the parser and builds its system
 * straight from a hand-made list and metadata.
 */
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "sdk/adselection/AdsNetworksSystem.h"
#include "sdk/configuration/ConfigurationParser.h"

namespace {

std::string BigDocument() {
  nlohmann::json doc = {{"app_id", "0123456789abcdef0123456789abcdef"}, {"config_ts", "1"}, {"adn_ts", "1"},
                        {"cdn_ts", "1"}, {"meta_ts", "1"}};
  // The first push_back turns the missing key into an array. Numbers are written as strings, so
  // the parser has to convert them: entry 9 gets type_id "1", type "video" and weight "3.5", from
  // 1 + 9 % 7.
  for (int i = 0; i < 50; ++i)
    doc["networks"].push_back({{"network_id", std::to_string(i)}, {"type_id", std::to_string(i % 2)},
                               {"network_iid", "network_" + std::to_string(i)},
                               {"type_iid", i % 2 ? "video" : "interstitial"}, {"weight", std::to_string(1 + i % 7) + ".5"}});
  for (int i = 0; i < 200; ++i)
    doc["content"].push_back({{"name", "crosspromo_" + std::to_string(i)}, {"type", "video"},
                              {"file", "promo/" + std::to_string(i) + ".mp4"}, {"url", "https://example.org/app" + std::to_string(i)},
                              {"validto", "2000000000"}, {"limit", "3"}, {"metats", "17"}, {"filets", "18"}});
  for (int i = 0; i < 20; ++i) doc["meta"].push_back({{"key", "k" + std::to_string(i)}, {"value", std::to_string(i)}});
  return doc.dump();
}

// Reading the text plus the field-by-field parse: what a start-up pays.
void BM_ReadAndParse50Networks200Content(benchmark::State& state) {
  // Built once, outside the loop, so writing the document is not timed.
  const std::string text = BigDocument();
  for (auto _ : state) {
    // The parsed text and the configuration are new in each iteration, so nothing is left over
    // from the previous one.
    velmor::ConfigurationJson json;
    std::string error;
    velmor::ConfigurationJson::Read(text, json, error);
    velmor::Configuration config;
    benchmark::DoNotOptimize(velmor::ConfigurationParser::Parse(json, config));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadAndParse50Networks200Content)->Unit(benchmark::kMicrosecond);

void BM_NextAdNetworkForType(benchmark::State& state) {
  std::vector<velmor::MetadataEntry> entries{{"show_type", std::to_string(state.range(0))}, {"b", "2"}};
  // The view is given a pointer to entries, which therefore has to stay alive as long as the
  // system is used.
  velmor::MetadataView meta(&entries);
  engine::SeededRandom random(1);
  std::vector<velmor::AdsNetworkInfo> networks;
  // All six networks are of the requested type, so each is a candidate. Network 1 alone is named
  // "b", matching the second metadata key, and the last value rises from 1.0 to 6.0.
  for (int i = 0; i < 6; ++i) networks.push_back({i, 2, i == 1 ? "b" : "n" + std::to_string(i), "video", 1.0 + i});
  velmor::AdsNetworksSystem system(networks, meta, random);
  for (auto _ : state) benchmark::DoNotOptimize(system.NextAdNetworkForType("video"));
}
BENCHMARK(BM_NextAdNetworkForType)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->ArgName("show_type");

}  // namespace
