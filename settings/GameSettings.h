#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/store/SettingsStore.h"

namespace settings {

// Receives the player's tracking consent; the analytics and ad components register
// themselves when they exist, until then the answer has nowhere to go.
class ITrackingConsentListener {
 public:
  virtual ~ITrackingConsentListener() = default;
  virtual void SetTrackingConsent(bool agree) = 0;
};

// The player's preferences and counters. Every stored property reads the store on each
// get and writes it on each set: the store is the single source of truth.
class GameSettings {
 public:
  static constexpr float kMutedDb = -80.0f;
  static constexpr float kUnmutedDb = 0.0f;
  using MixerSetter = std::function<void(std::string_view parameter, float decibels)>;

  explicit GameSettings(engine::ISettingsStore& store);

  void SetMixer(MixerSetter mixer) { _audioMixer = std::move(mixer); }
  void SetAnalyticsConsentListener(ITrackingConsentListener* l) { analyticsConsent_ = l; }
  void SetAdsConsentListener(ITrackingConsentListener* l) { adsConsent_ = l; }
  engine::ISettingsStore& Store() const { return store_; }

  bool MuteMaster() const { return _muteMaster; }
  void SetMuteMaster(bool value);

  int GameLaunchCount();
  void SetGameLaunchCount(int value);

  int GameLaunchedByNotificationId = -1;

  bool MuteMusic();
  void SetMuteMusic(bool value);
  bool MuteSfx();
  void SetMuteSfx(bool value);
  bool MuteVibrations();
  void SetMuteVibrations(bool value);
  // Speaks what has focus and what happens, for a player who cannot see the screen.
  bool ReadAloud();
  void SetReadAloud(bool value);

  int CardFaceIndex();
  void SetCardFaceIndex(int value);
  int CardBackIndex();
  void SetCardBackIndex(int value);
  int BackgroundIndex();
  void SetBackgroundIndex(int value);

  bool PrivacyPolicySet();
  void SetPrivacyPolicySet(bool value);
  bool PrivacyPolicyAnalyticsIsAgree();
  void SetPrivacyPolicyAnalyticsIsAgree(bool value);
  bool PrivacyPolicyAdsIsAgree();
  void SetPrivacyPolicyAdsIsAgree(bool value);

  std::string PlayerNickname();
  void SetPlayerNickname(const std::string& value);
  engine::Event<> OnNicknameChange;

  int HintsLeft();
  void SetHintsLeft(int value);
  int UndoLeft();
  void SetUndoLeft(int value);

  engine::DateTime LastFreeGiftClaimDate();
  void SetLastFreeGiftClaimDate(const engine::DateTime& value);
  engine::DateTime LastWinDate();
  void SetLastWinDate(const engine::DateTime& value);

  int WinStreak();
  void SetWinStreak(int value);
  int SingleGames();
  void SetSingleGames(int value);
  int VsGames();
  void SetVsGames(int value);
  int ReviewsShowed();
  void SetReviewsShowed(int value);

  void LoadShop();
  void LoadSounds();
  void LoadPrivacy();

  // Cached fields, as last read.
  int CachedCardFaceIndex() const { return _cardFaceIndex; }
  int CachedCardBackIndex() const { return _cardBackIndex; }
  int CachedBackgroundIndex() const { return _backgroundIndex; }
  bool CachedMuteVibrations() const { return _muteVibrations; }
  bool CachedPrivacyPolicySet() const { return _privacyPolicySet; }
  bool CachedAnalyticsAgree() const { return _privacyAnalytics; }
  bool CachedAdsAgree() const { return _privacyAds; }

 private:
  bool ReadBool(const char* key, bool def);
  void WriteBool(const char* key, bool value);
  engine::DateTime ReadDate(const char* key);
  void SetMixerLevel(std::string_view parameter, bool muted);

  engine::ISettingsStore& store_;
  MixerSetter _audioMixer;
  ITrackingConsentListener* analyticsConsent_ = nullptr;
  ITrackingConsentListener* adsConsent_ = nullptr;

  bool _muteMaster = false;
  int _gameLaunchCount = 0;
  bool _muteMusic = false, _muteSfx = false, _muteVibrations = false;
  int _cardFaceIndex = 0, _cardBackIndex = 0, _backgroundIndex = 0;
  bool _privacyPolicySet = false, _privacyAnalytics = true, _privacyAds = true;
  std::string _playerNickname;
  int _hintsLeft = 5, _undoLeft = 5;
  int _winStreak = 0, _singleGames = 0, _vsGames = 0, _reviewsShowed = 0;
};

}  // namespace settings
