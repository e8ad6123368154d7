#include "sdk/core/VelmorSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "sdk/core/Logger.h"

namespace velmor {

std::string FormatTemplate(std::string_view pattern, std::string_view value) {
  std::string out;
  out.reserve(pattern.size() + value.size());
  for (std::size_t i = 0; i < pattern.size();) {
    if (pattern.compare(i, 3, "{0}") == 0) {
      out.append(value);
      i += 3;
    } else {
      out.push_back(pattern[i++]);
    }
  }
  return out;
}

VelmorSettings VelmorSettings::LoadFromText(std::string_view jsonText) {
  VelmorSettings s;
  nlohmann::json doc = nlohmann::json::parse(jsonText.begin(), jsonText.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Logger::Error("settings file is not a JSON object; build settings are empty");
    return s;
  }
  auto read = [&](const char* key, std::string& field) {
    auto it = doc.find(key);
    if (it == doc.end()) {
      Logger::Error(std::string("settings file lacks \"") + key + "\"");
    } else if (!it->is_string()) {
      Logger::Error(std::string("settings value \"") + key + "\" is not a string");
    } else {
      field = it->get<std::string>();
    }
  };
  read("production_base_url", s.ProductionBaseUrl);
  read("test_base_url", s.TestBaseUrl);
  read("privacy_policy_url", s.PrivacyPolicyURL);
  read("application_key", s.ApplicationKey);
  read("interstitial_unit_id", s.InterstitialUnitId);
  read("rewarded_unit_id", s.RewardedUnitId);
  read("banner_unit_id", s.BannerUnitId);
  read("mediation_sdk_key", s.MediationSdkKey);
  read("video_sdk_game_id", s.VideoSdkGameId);
  return s;
}

VelmorSettings VelmorSettings::LoadFromFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Logger::Error("couldn't open settings file " + file.string());
    return {};
  }
  std::stringstream text;
  text << in.rdbuf();
  return LoadFromText(text.str());
}

std::filesystem::path VelmorSettings::DefaultFile(const std::filesystem::path& assetsRoot) {
  return assetsRoot / "velmor" / "velmor_settings.json";
}

}  // namespace velmor
