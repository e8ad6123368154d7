/*
 * Turns a JSON settings file into the SDK's build settings and can then point their addresses at
 * another server. Loading degrades field by field: a file that fails to open or parse gives empty
 * settings, while one bad field is logged and the others still load. ServeFrom has IsServerOrigin
 * vet the new server before it rewrites anything, so a refusal leaves the addresses untouched.
 */
#include "sdk/core/VelmorSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "sdk/core/Logger.h"

namespace velmor {

std::string FormatTemplate(std::string_view pattern, std::string_view value) {
  std::string out;
  out.reserve(pattern.size() + value.size());
  // The inserted value is not rescanned, so a value containing {0} cannot loop: pattern a{0}b with
  // value x{0} gives ax{0}b. Near the end compare sees fewer than three characters and simply
  // differs.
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
  // The final false turns off exceptions, so malformed text comes back as a discarded value for
  // the next check.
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

namespace {
// Where an address's path begins: after "scheme://authority"; npos when it has no scheme.
std::size_t PathStart(std::string_view url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return std::string_view::npos;
  const std::size_t path = url.find_first_of("/?#", scheme + 3);
  return path == std::string_view::npos ? url.size() : path;
}
}  // namespace

bool IsServerOrigin(std::string_view origin) {
  if (!origin.empty() && origin.back() == '/') origin.remove_suffix(1);
  const bool http = origin.rfind("http://", 0) == 0, https = origin.rfind("https://", 0) == 0;
  if (!http && !https) return false;
  const std::string_view authority = origin.substr(http ? 7 : 8);
  return !authority.empty() && authority.find_first_of("/?#@ \t\r\n") == std::string_view::npos;
}

bool VelmorSettings::ServeFrom(std::string_view origin) {
  if (!IsServerOrigin(origin)) {
    Logger::Error("the content server must be http://host[:port] or https://host[:port], not '" +
                  std::string(origin) + "'; the build settings' servers are kept");
    return false;
  }
  // The kept tail brings its own slash, so one left here would double it.
  if (origin.back() == '/') origin.remove_suffix(1);
  for (std::string* url : {&ProductionBaseUrl, &TestBaseUrl, &PrivacyPolicyURL}) {
    const std::size_t path = PathStart(*url);
    // An address the settings left empty or without a scheme stays as it was.
    if (path != std::string::npos) *url = std::string(origin) + url->substr(path);
  }
  return true;
}

std::filesystem::path VelmorSettings::DefaultFile(const std::filesystem::path& assetsRoot) {
  return assetsRoot / "velmor" / "velmor_settings.json";
}

}  // namespace velmor
