#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace velmor {

// The SDK's constants, plus the build settings (server addresses, keys, unit ids)
// read from a settings file at start. The file's development values live in
// assets/velmor/velmor_settings.json.
struct VelmorSettings {
  static constexpr std::string_view LoggerPrefix = "<color=white>velmor</color>: ";
  static constexpr double DefaultInterstitialDelay = 60.0;
  static constexpr std::string_view AdsBehaviourKey = "show_type";
  static constexpr std::string_view ConfigPrefsKey = "_velmor_config_backup";
  static constexpr std::string_view InterstitialAdTypeString = "interstitial";
  static constexpr std::string_view RewardedAdTypeString = "video";
  static constexpr std::string_view InterstitialDelayKey = "interstitial_delay";
  static constexpr std::string_view InterstitialDelayKeyLocationTemplate = "interstitial_{0}_delay";
  static constexpr std::string_view InterstitialFirstBootKey = "interstitial_first_boot";
  static constexpr std::string_view LocalAssetsFileName = "VelmorData.dat";
  static constexpr std::string_view GDPRMessage =
      "We don\u2019t collect your personal data, however our ads suppliers may use them to personalise ads "
      "for you. Our analytics partners may collect some of the usage data to enable us improving the "
      "application. You\u2019ll find links to our partners\u2019 privacy policies in our Privacy Policy.\n"
      "You can opt-out ads tracking and disable analytics from settings. By pressing OK you agree that "
      "this usage data may be used for some analysis and improvements of this application.";

  // Build settings.
  std::string ProductionBaseUrl;
  std::string TestBaseUrl;
  std::string PrivacyPolicyURL;
  std::string ApplicationKey;      // 32 lower-case hex characters
  std::string InterstitialUnitId;  // 16 lower-case hex characters each
  std::string RewardedUnitId;
  std::string BannerUnitId;
  std::string MediationSdkKey;     // 86 characters
  std::string VideoSdkGameId;      // 7 digits

  std::string ConfigUrlTemplate() const { return ProductionBaseUrl + "/{0}/config.json"; }
  std::string ProductionServerPathTemplate() const { return ProductionBaseUrl + "/{0}"; }
  std::string TestServerPathTemplate() const { return TestBaseUrl + "/{0}"; }

  // Reads the settings file. A missing or unreadable file, or a field that is not a
  // string, is logged and leaves that field empty; nothing throws.
  static VelmorSettings LoadFromFile(const std::filesystem::path& file);
  static VelmorSettings LoadFromText(std::string_view jsonText);
  // The same addresses on another server: each keeps its path, query and fragment and
  // takes the scheme, host and port of `origin` ("http://host[:port]" or https). False,
  // with a log line and nothing changed, when `origin` is not such an address.
  bool ServeFrom(std::string_view origin);
  // assets/velmor/velmor_settings.json under the given assets root.
  static std::filesystem::path DefaultFile(const std::filesystem::path& assetsRoot);
};

// "http://host[:port]" or "https://host[:port]", a trailing slash allowed.
bool IsServerOrigin(std::string_view origin);

// Replaces every "{0}" in `pattern` by `value`.
std::string FormatTemplate(std::string_view pattern, std::string_view value);

}  // namespace velmor
