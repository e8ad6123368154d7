#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/net/HttpClient.h"
#include "engine/store/SettingsStore.h"
#include "sdk/ads/AdsManager.h"
#include "sdk/ads/VelmorAdsManager.h"
#include "sdk/adselection/AdsNetworksSystem.h"
#include "sdk/configuration/Configuration.h"
#include "sdk/configuration/ConfigurationBackup.h"
#include "sdk/configuration/ConfigurationDownloader.h"
#include "sdk/content/ContentManager.h"
#include "sdk/crosspromo/CrossPromoManager.h"
#include "sdk/core/Metadata.h"
#include "sdk/core/VelmorDataDownloader.h"
#include "sdk/core/VelmorSettings.h"

namespace velmor {

// A native two-button dialog: shows it and later reports the pressed button's index.
struct NativeDialog {
  std::string Title, Message, FirstButton, SecondButton;
};
using DialogService = std::function<bool(const NativeDialog&, std::function<void(int)> onButton)>;
using BrowserService = std::function<void(const std::string& url)>;

struct VelmorServices {
  engine::ISettingsStore& Store;
  engine::IRandom& Random;
  engine::IHttpClient& Http;
  VelmorSettings Settings;
  ads::AdapterFactory Adapters;
  DialogService Dialogs = nullptr;  // none: the consent notice cannot be shown
  BrowserService Browser = nullptr;
  // Where the content cache file lives; empty keeps the cache in memory only.
  std::filesystem::path DataFolder = {};
  // UTC seconds; none means TimeUtils::NowSeconds.
  std::function<std::int64_t()> NowSeconds = nullptr;
};

// The SDK facade. One instance per run, owned by the game and driven by Tick once a
// frame; every callback and event arrives inside Tick. The game reaches it through
// Instance() once it has installed one.
class Velmor final : public IMetadata {
 public:
  explicit Velmor(VelmorServices services);
  ~Velmor() override;
  Velmor(const Velmor&) = delete;
  Velmor& operator=(const Velmor&) = delete;

  // How much of the received document the start-up logs: a working one fits whole.
  static constexpr std::size_t kDocumentLogBytes = 8192;

  static Velmor* Instance() { return s_instance; }
  static void SetInstance(Velmor* instance) { s_instance = instance; }

  // Starts the configuration fetch; completion comes through OnInitializationCompleted.
  // Always returns false. In debug mode `appKey` is the document's full address.
  bool Initialize(const std::string& appKey, bool debugMode);
  void Tick(const engine::FrameTime& time);

  bool Initialized() const { return _initialized; }
  bool DebugMode() const { return _debugMode; }
  std::string AppKey() const { return _configuration ? _configuration->ApplicationKey : std::string(); }
  static bool EnableInfoLogs();
  static void SetEnableInfoLogs(bool on);
  static bool EnableErrorLogs();
  static void SetEnableErrorLogs(bool on);

  bool HasMetadataKey(std::string_view key) const override;
  std::optional<std::string> GetMetadataValueRaw(std::string_view key) const override;
  void SetMetadataValue(const std::string& key, const std::string& value);

  std::vector<SupportedAdsType> SupportedAdsTypes() const;
  std::vector<SupportedAdsNetwork> SupportedAdsNetworks() const;
  std::vector<SupportedAdsNetwork> GetSupportedAdsNetworksForType(const std::string& adType) const;
  SupportedAdsNetwork NextAdNetworkForType(std::int32_t adTypeId);
  SupportedAdsNetwork NextAdNetworkForType(const std::string& adTypeName);
  bool IsAdTypeSupported(std::string_view adTypeName) const;
  bool IsAdNetworkSupported(std::string_view networkName) const;
  void ReportAdNetworkSuccess(const std::string& adTypeName, const std::string& networkName);
  void ReportAdNetworkFail(const std::string& adTypeName, const std::string& networkName);

  // True once a start-up has created the content manager, before its downloads end.
  bool IsContentManagerReady() const { return _contentManager != nullptr; }
  bool GetAsset(const std::string& id, ContentAsset& asset) const;
  ContentManager* Content() { return _contentManager.get(); }
  bool CrossPromoInitialized() const { return _crossPromoManager && _crossPromoManager->Ready(); }
  // Counts one show; null without a chosen promotion.
  CrossPromoData* GetPromoData();
  void CrossPromoAdClicked(const CrossPromoData* data);
  // Opens a promotion's target in the browser: only an http or https address, never
  // through a shell. False when refused or when there is no browser.
  bool OpenCrossPromoTarget(const CrossPromoData* data);

  // The content server's address of a file; the path is percent-encoded except for "/"
  // and the unreserved characters.
  std::string GetUrlFromFilePath(const std::string& filePath) const;

  // The SDK's consent notice. False when no dialog service can show it.
  bool ShowGdprWindow();

  // Game-clock seconds since start-up, advanced by Tick.
  double ClockSeconds() const { return _clockSeconds; }

  const std::optional<Configuration>& CurrentConfiguration() const { return _configuration; }
  const VelmorSettings& Settings() const { return _settings; }
  VelmorDataDownloader& DataDownloader() { return _dataDownloader; }
  VelmorAdsManager& AdsManager() { return _velmorAds; }
  ads::AdsManager& SdkAdsManager() { return _sdkAds; }

  // The configuration downloader's completion; public so a completed fetch can be
  // replayed without a network (tests, tools).
  void OnDownloadConfigCompleted(const ConfigurationDownloader::DownloadConfigResult& result);

  engine::Event<bool> OnInitializationCompleted;
  engine::Event<> OnContentDownloaded;
  engine::Event<> OnCrossPromoReady;

 private:
  static inline Velmor* s_instance = nullptr;

  engine::ISettingsStore& store_;
  engine::IRandom& _random;
  std::filesystem::path dataFolder_;
  std::function<std::int64_t()> now_;
  VelmorSettings _settings;
  VelmorDataDownloader _dataDownloader;
  ConfigurationBackup _backup;
  ConfigurationDownloader _configDownloader;
  std::optional<Configuration> _configuration;
  MetadataView _metadataView;
  std::unique_ptr<AdsNetworksSystem> _adsNetworksSystem;
  std::unique_ptr<CrossPromoManager> _crossPromoManager;
  std::unique_ptr<ContentManager> _contentManager;
  ads::AdsManager _sdkAds;
  VelmorAdsManager _velmorAds;
  engine::IHttpClient& _http;
  DialogService _dialogs;
  BrowserService _browser;
  bool _initialized = false;
  bool _debugMode = false;
  bool _started = false;
  double _clockSeconds = 0;
  engine::Event<>::Id _configSubscription = 0;
};

}  // namespace velmor
