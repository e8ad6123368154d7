/*
 * Starts the SDK, drives it each frame and passes calls on to its parts. Initialize only requests
 * a configuration; the answer arrives in OnDownloadConfigCompleted, which builds the ad network,
 * content and cross promotion objects from it and then raises OnInitializationCompleted. Those
 * objects exist only after a configuration has parsed, so the methods that rely on them test for
 * null and otherwise answer with an empty list, a placeholder, false or null.
 */
#include "sdk/core/Velmor.h"

#include "sdk/configuration/ConfigurationParser.h"
#include "sdk/core/LogText.h"
#include "engine/platform/Browser.h"
#include "sdk/core/Logger.h"
#include "sdk/core/TimeUtils.h"

namespace velmor {

Velmor::Velmor(VelmorServices services)
    : store_(services.Store),
      _random(services.Random),
      dataFolder_(std::move(services.DataFolder)),
      now_(services.NowSeconds ? std::move(services.NowSeconds) : std::function<std::int64_t()>(&TimeUtils::NowSeconds)),
      _settings(std::move(services.Settings)),
      _dataDownloader(services.Http),
      _backup(services.Store),
      _configDownloader(_dataDownloader, _backup, _settings),
      _sdkAds(services.Random, std::move(services.Adapters)),
      _velmorAds(*this, _sdkAds),
      _http(services.Http),
      _dialogs(std::move(services.Dialogs)),
      _browser(std::move(services.Browser)) {}

Velmor::~Velmor() {
  // Cleared only when it points here, so destroying a different instance leaves it alone.
  if (s_instance == this) s_instance = nullptr;
}

// These four work on the Logger's static switches, so a change applies to the whole process and
// not just to this object.
bool Velmor::EnableInfoLogs() { return Logger::EnableInfos; }
void Velmor::SetEnableInfoLogs(bool on) { Logger::EnableInfos = on; }
bool Velmor::EnableErrorLogs() { return Logger::EnableErrors; }
void Velmor::SetEnableErrorLogs(bool on) { Logger::EnableErrors = on; }

// The return value carries no outcome: it is false for an accepted call as well as for a repeated
// one. Callers learn the result from OnInitializationCompleted.
bool Velmor::Initialize(const std::string& appKey, bool debugMode) {
  if (_started) {
    // A second start would fetch again and stack a second completion handler.
    Logger::Error("Initialize was already called; ignored");
    return false;
  }
  _started = true;
  _debugMode = debugMode;
  // Attached before the request starts, so a result delivered during the call is not missed.
  _configSubscription = _configDownloader.OnDownloadConfigCompleted.Add(
      [this](const ConfigurationDownloader::DownloadConfigResult& r) { OnDownloadConfigCompleted(r); });
  if (debugMode) _configDownloader.DownloadFromUrl(appKey);
  else _configDownloader.Download(appKey);
  return false;
}

void Velmor::Tick(const engine::FrameTime& time) {
  // Set first, so code called back from the poll or the ad update sees this frame's time.
  _clockSeconds = time.Seconds();
  _http.Poll(0);
  _sdkAds.Update(time.DeltaSeconds());
}

void Velmor::OnDownloadConfigCompleted(const ConfigurationDownloader::DownloadConfigResult& result) {
  // The objects built from the old configuration go before emplace destroys it, and the metadata
  // view is then pointed at the new list. If no document was obtained, the new configuration
  // simply stays at its defaults.
  _adsNetworksSystem.reset();
  _contentManager.reset();
  _crossPromoManager.reset();
  _configuration.emplace();
  _metadataView.Reset(&_configuration->Metadata);
  if (!result.Success) {
    Logger::Error("couldn't download any config. default behaviour is enabled.");
    _velmorAds.Initialize();
    OnInitializationCompleted.Invoke(false);
    return;
  }
  Logger::Info(result.Json.IndentedExcerpt(kDocumentLogBytes));
  bool parsed = ConfigurationParser::Parse(result.Json, *_configuration);
  if (parsed) {
    // Stored only now: a document that does not parse must not replace the last good one.
    if (result.FromNetwork) _backup.SubmitConfig(result.Text);
    _adsNetworksSystem = std::make_unique<AdsNetworksSystem>(_configuration->AdsNetworks, *this, _random);
    std::filesystem::path cacheFile;
    // Without a data folder the path stays empty, and the content cache then lives in memory only.
    if (!dataFolder_.empty()) cacheFile = dataFolder_ / VelmorSettings::LocalAssetsFileName;
    _contentManager = std::make_unique<ContentManager>(
        _configuration->Content, _dataDownloader, [this](const std::string& path) { return GetUrlFromFilePath(path); },
        cacheFile);
    _contentManager->OnContentDownloaded.Add([this] { OnContentDownloaded.Invoke(); });
    _crossPromoManager = std::make_unique<CrossPromoManager>(store_, _random, now_);
    _crossPromoManager->OnInitialized.Add([this] { OnCrossPromoReady.Invoke(); });
    _contentManager->OnContentDownloaded.Add([this] {
      // Both managers are looked up when the event fires, not when the handler is added, because a
      // later configuration result resets them.
      if (_crossPromoManager && _contentManager) _crossPromoManager->FeedWithAssets(_contentManager->GetAllAssets());
    });
    // Runs after the handlers are attached: when nothing has to be downloaded, it raises
    // OnContentDownloaded before returning, and a handler added later would miss it. Content
    // listeners can therefore run before OnInitializationCompleted.
    _contentManager->Process();
    Logger::Info("successfully initialized");
    _initialized = true;
  } else {
    Logger::Error("couldn't parse configuration json object!");
  }
  // Ads are initialized for all three outcomes: no document, one that does not parse, and a good
  // one. The event's flag tells listeners whether a configuration is in force.
  _velmorAds.Initialize();
  OnInitializationCompleted.Invoke(parsed);
}

bool Velmor::HasMetadataKey(std::string_view key) const { return _configuration && _metadataView.HasMetadataKey(key); }

std::optional<std::string> Velmor::GetMetadataValueRaw(std::string_view key) const {
  if (!_configuration) return std::nullopt;
  return _metadataView.GetMetadataValueRaw(key);
}

// Replaces the first entry with this key, the one lookups stop at, or appends a new one. The
// change is made in the current configuration, so lookups see it at once, but it is not stored and
// the next configuration result discards it. Before the first result the call does nothing.
void Velmor::SetMetadataValue(const std::string& key, const std::string& value) {
  if (!_configuration) return;
  auto& list = _configuration->Metadata;
  for (auto& e : list) {
    if (e.Key() == key) {
      e = MetadataEntry(key, value);
      return;
    }
  }
  list.emplace_back(key, value);
}

std::vector<SupportedAdsType> Velmor::SupportedAdsTypes() const {
  return _adsNetworksSystem ? _adsNetworksSystem->SupportedAdsTypes() : std::vector<SupportedAdsType>{};
}

std::vector<SupportedAdsNetwork> Velmor::SupportedAdsNetworks() const {
  return _adsNetworksSystem ? _adsNetworksSystem->SupportedAdsNetworks() : std::vector<SupportedAdsNetwork>{};
}

std::vector<SupportedAdsNetwork> Velmor::GetSupportedAdsNetworksForType(const std::string& adType) const {
  return _adsNetworksSystem ? _adsNetworksSystem->GetSupportedAdsNetworksForType(adType)
                            : std::vector<SupportedAdsNetwork>{};
}

SupportedAdsNetwork Velmor::NextAdNetworkForType(std::int32_t adTypeId) {
  // Id -1 with an empty name stands for no network, so callers must check for it before using the
  // result.
  return _adsNetworksSystem ? _adsNetworksSystem->NextAdNetworkForType(adTypeId) : SupportedAdsNetwork{-1, ""};
}

SupportedAdsNetwork Velmor::NextAdNetworkForType(const std::string& adTypeName) {
  return _adsNetworksSystem ? _adsNetworksSystem->NextAdNetworkForType(std::string_view(adTypeName))
                            : SupportedAdsNetwork{-1, ""};
}

bool Velmor::IsAdTypeSupported(std::string_view adTypeName) const {
  if (!_adsNetworksSystem) return false;
  for (const auto& t : _adsNetworksSystem->SupportedAdsTypes())
    if (t.TypeName == adTypeName) return true;
  return false;
}

bool Velmor::IsAdNetworkSupported(std::string_view networkName) const {
  if (!_adsNetworksSystem) return false;
  for (const auto& n : _adsNetworksSystem->SupportedAdsNetworks())
    if (n.NetworkName == networkName) return true;
  return false;
}

void Velmor::ReportAdNetworkSuccess(const std::string& adTypeName, const std::string& networkName) {
  // A report made before a configuration has parsed is dropped.
  if (_adsNetworksSystem) _adsNetworksSystem->ReportAdNetworkSuccess(adTypeName, networkName);
}

void Velmor::ReportAdNetworkFail(const std::string& adTypeName, const std::string& networkName) {
  if (_adsNetworksSystem) _adsNetworksSystem->ReportAdNetworkFail(adTypeName, networkName);
}

// Percent-encodes the path byte by byte and puts it into the server template. Slashes are kept so
// folders survive: "promo/a b.png" becomes "promo/a%20b.png". The path must arrive unencoded,
// since "%20" would turn into "%2520".
std::string Velmor::GetUrlFromFilePath(const std::string& filePath) const {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(filePath.size());
  // Unsigned, so bytes above 0x7F give valid digit indexes: the byte C3 becomes "%C3", from
  // indexes 12 and 3.
  for (unsigned char c : filePath) {
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                c == '_' || c == '~' || c == '/';
    if (keep) {
      encoded.push_back(static_cast<char>(c));
    } else {
      encoded.push_back('%');
      encoded.push_back(kHex[c >> 4]);
      encoded.push_back(kHex[c & 15]);
    }
  }
  // The debug flag given to Initialize picks the server, so content files follow the same mode.
  return FormatTemplate(_debugMode ? _settings.TestServerPathTemplate() : _settings.ProductionServerPathTemplate(),
                        encoded);
}

bool Velmor::GetAsset(const std::string& id, ContentAsset& asset) const {
  if (!_contentManager) {
    // Emptied as LocalContent does for an unknown id, so both failures look alike to the caller.
    asset = ContentAsset{};
    return false;
  }
  return _contentManager->GetAsset(id, asset);
}

CrossPromoData* Velmor::GetPromoData() {
  if (!_crossPromoManager) {
    Logger::Error("Couldn't access CrossPromoManager, probably Velmor is not initialized!");
    return nullptr;
  }
  return _crossPromoManager->GetPromoData();
}

void Velmor::CrossPromoAdClicked(const CrossPromoData* data) {
  if (!_crossPromoManager) {
    Logger::Error("Couldn't access CrossPromoManager, probably Velmor is not initialized!");
    return;
  }
  _crossPromoManager->CrossPromoAdClicked(data);
}

// True means the address was handed to the browser callback, not that a page opened.
bool Velmor::OpenCrossPromoTarget(const CrossPromoData* data) {
  if (!data) return false;
  const std::string& url = data->VideoAsset.TargetUrl;
  // The address comes from downloaded or cached data, and other schemes could start programs other
  // than a browser. The check comes before the browser test, so a refused address is logged even
  // when no browser was supplied.
  if (!engine::IsWebAddress(url)) {
    Logger::Error("refused to open a promotion target that is not an http or https address: " + LogExcerpt(url));
    return false;
  }
  if (!_browser) return false;
  _browser(url);
  return true;
}

}  // namespace velmor

namespace velmor {

// The result is whatever the dialog service returns, or false without one; the button press
// arrives separately through the handler.
bool Velmor::ShowGdprWindow() {
  if (!_dialogs) {
    Logger::Error("Native Messages not supported on this platform!");
    return false;
  }
  NativeDialog dialog{"Important", std::string(VelmorSettings::GDPRMessage), "Privacy Policy", "Ok"};
  // The handler belongs to this one dialog, so repeated notices do not stack handlers.
  return _dialogs(dialog, [this](int index) {
    Logger::Info("OnDialogButton Pressed: " + std::to_string(index));
    // Index 0 is the privacy policy button; any other index opens nothing. The handler captures
    // this object, which must therefore outlive an open dialog.
    if (index == 0 && _browser) _browser(_settings.PrivacyPolicyURL);
  });
}

}  // namespace velmor
