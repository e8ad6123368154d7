/*
 * Reads and writes the player's settings through the store. Getters go to the store on each call,
 * and many also refresh a field with the result; setters write the value at once and, where it
 * matters, pass it on to the mixer, a consent receiver or the nickname event. The Load methods
 * call getters for that refresh, and LoadSounds also brings the mixer in line with the stored
 * flags.
 */
#include "settings/GameSettings.h"

namespace settings {
namespace {
// Stands in for a date that was never stored, so it reads as one long past.
constexpr const char* kMinDateText = "0001-01-01 00:00:00";
}

GameSettings::GameSettings(engine::ISettingsStore& store) : store_(store) {}

// Any number above 0 is true; 0 and negative ones are false. The default is only returned, not
// written to the store.
bool GameSettings::ReadBool(const char* key, bool def) { return store_.GetInt(key, def ? 1 : 0) > 0; }
void GameSettings::WriteBool(const char* key, bool value) { store_.SetInt(key, value ? 1 : 0); }

engine::DateTime GameSettings::ReadDate(const char* key) {
  return engine::DateTime::ParseOrMin(store_.GetString(key, kMinDateText));
}

// Without a mixer nothing is sent, but the setters still keep the flag, and a later LoadSounds can
// apply it.
void GameSettings::SetMixerLevel(std::string_view parameter, bool muted) {
  if (_audioMixer) _audioMixer(parameter, muted ? kMutedDb : kUnmutedDb);
}

// Unlike the music and effects flags, this one is not stored; LoadSounds turns it off again.
void GameSettings::SetMuteMaster(bool value) {
  _muteMaster = value;
  SetMixerLevel("volume_master", value);
}

int GameSettings::GameLaunchCount() { return _gameLaunchCount = store_.GetInt("GameLaunchCountKey", 0); }
void GameSettings::SetGameLaunchCount(int value) {
  // The count only goes up: with 7 stored, 5 or 7 is ignored and 8 is written. Calling the getter
  // compares against the store, not an old field.
  if (value > GameLaunchCount()) {
    store_.SetInt("GameLaunchCountKey", value);
    _gameLaunchCount = value;
  }
}

bool GameSettings::MuteMusic() { return _muteMusic = ReadBool("MusicMuteKey", false); }
void GameSettings::SetMuteMusic(bool value) {
  _muteMusic = value;
  WriteBool("MusicMuteKey", value);
  SetMixerLevel("volume_music", value);
}
bool GameSettings::MuteSfx() { return _muteSfx = ReadBool("SoundMuteKey", false); }
void GameSettings::SetMuteSfx(bool value) {
  _muteSfx = value;
  WriteBool("SoundMuteKey", value);
  SetMixerLevel("volume_sfx", value);
}
bool GameSettings::ReadAloud() { return ReadBool("ReadAloudKey", false); }
void GameSettings::SetReadAloud(bool value) { WriteBool("ReadAloudKey", value); }
bool GameSettings::MuteVibrations() { return _muteVibrations = ReadBool("VibrationsKey", false); }
void GameSettings::SetMuteVibrations(bool value) {
  _muteVibrations = value;
  WriteBool("VibrationsKey", value);
}

int GameSettings::CardFaceIndex() { return _cardFaceIndex = store_.GetInt("CardFaceIndexKey", 0); }
void GameSettings::SetCardFaceIndex(int value) {
  // A negative index is ignored and the previous choice stays. There is no upper limit here, so
  // callers must keep the index within their own list.
  if (value < 0) return;
  _cardFaceIndex = value;
  store_.SetInt("CardFaceIndexKey", value);
}
int GameSettings::CardBackIndex() { return _cardBackIndex = store_.GetInt("CardBackIndexKey", 0); }
void GameSettings::SetCardBackIndex(int value) {
  if (value < 0) return;
  _cardBackIndex = value;
  store_.SetInt("CardBackIndexKey", value);
}
int GameSettings::BackgroundIndex() { return _backgroundIndex = store_.GetInt("BackgroundIndexKey", 0); }
void GameSettings::SetBackgroundIndex(int value) {
  if (value < 0) return;
  _backgroundIndex = value;
  store_.SetInt("BackgroundIndexKey", value);
}

bool GameSettings::PrivacyPolicySet() { return _privacyPolicySet = ReadBool("PrivacyPolicyKey", false); }
void GameSettings::SetPrivacyPolicySet(bool value) {
  _privacyPolicySet = value;
  WriteBool("PrivacyPolicyKey", value);
}
// Reads as agreed until an answer is stored. Reading does not inform the consent receiver; only
// the setter does, after the new value is in the store.
bool GameSettings::PrivacyPolicyAnalyticsIsAgree() {
  return _privacyAnalytics = ReadBool("PrivacyPolicyAnalyticsKey", true);
}
void GameSettings::SetPrivacyPolicyAnalyticsIsAgree(bool value) {
  _privacyAnalytics = value;
  WriteBool("PrivacyPolicyAnalyticsKey", value);
  if (analyticsConsent_) analyticsConsent_->SetTrackingConsent(value);
}
bool GameSettings::PrivacyPolicyAdsIsAgree() { return _privacyAds = ReadBool("PrivacyPolicyAdsKey", true); }
void GameSettings::SetPrivacyPolicyAdsIsAgree(bool value) {
  _privacyAds = value;
  WriteBool("PrivacyPolicyAdsKey", value);
  // The receiver is optional; without one the answer is still stored.
  if (adsConsent_) adsConsent_->SetTrackingConsent(value);
}

std::string GameSettings::PlayerNickname() { return _playerNickname = store_.GetString("PlayerNicknameKey", ""); }
void GameSettings::SetPlayerNickname(const std::string& value) {
  _playerNickname = value;
  store_.SetString("PlayerNicknameKey", value);
  // Comes last, so a listener that calls PlayerNickname already gets the new name. It also fires
  // when the name is unchanged.
  OnNicknameChange.Invoke();
}

// A player with nothing stored starts with 5. The setter takes any number as it is, so callers
// must do their own range checks.
int GameSettings::HintsLeft() { return _hintsLeft = store_.GetInt("HintsLeftKey", 5); }
void GameSettings::SetHintsLeft(int value) {
  _hintsLeft = value;
  store_.SetInt("HintsLeftKey", value);
}
int GameSettings::UndoLeft() { return _undoLeft = store_.GetInt("UndoLeftKey", 5); }
void GameSettings::SetUndoLeft(int value) {
  _undoLeft = value;
  store_.SetInt("UndoLeftKey", value);
}

engine::DateTime GameSettings::LastFreeGiftClaimDate() { return ReadDate("LastFreeGiftClaimDateKey"); }
void GameSettings::SetLastFreeGiftClaimDate(const engine::DateTime& value) {
  // Dates are stored as text, so what ToString writes must stay readable to the parser in
  // ReadDate.
  store_.SetString("LastFreeGiftClaimDateKey", value.ToString());
}
engine::DateTime GameSettings::LastWinDate() { return ReadDate("LastWinDateKey"); }
void GameSettings::SetLastWinDate(const engine::DateTime& value) {
  store_.SetString("LastWinDateKey", value.ToString());
}

int GameSettings::WinStreak() { return _winStreak = store_.GetInt("WinStreakKey", 0); }
void GameSettings::SetWinStreak(int value) {
  _winStreak = value;
  store_.SetInt("WinStreakKey", value);
}
int GameSettings::SingleGames() { return _singleGames = store_.GetInt("SingleGames", 0); }
void GameSettings::SetSingleGames(int value) {
  _singleGames = value;
  store_.SetInt("SingleGames", value);
}
int GameSettings::VsGames() { return _vsGames = store_.GetInt("VsGames", 0); }
void GameSettings::SetVsGames(int value) {
  _vsGames = value;
  store_.SetInt("VsGames", value);
}
int GameSettings::ReviewsShowed() { return _reviewsShowed = store_.GetInt("ReviewsShowCount", 0); }
void GameSettings::SetReviewsShowed(int value) {
  if (value < _reviewsShowed) return;
  _reviewsShowed = value;
  store_.SetInt("ReviewsShowCount", value);
}

// The results are dropped on purpose: each call fills its field from the store.
void GameSettings::LoadShop() {
  CardFaceIndex();
  CardBackIndex();
  BackgroundIndex();
}

void GameSettings::LoadSounds() {
  // Starts each load with the master unmuted, then sends the stored music and effects flags. The
  // setters are not used for those two, as they would write back what was just read.
  SetMuteMaster(false);
  SetMixerLevel("volume_music", MuteMusic());
  SetMixerLevel("volume_sfx", MuteSfx());
  MuteVibrations();
}

// Refreshes the fields only; the consent receivers are not told of the stored answers here.
void GameSettings::LoadPrivacy() {
  PrivacyPolicySet();
  PrivacyPolicyAnalyticsIsAgree();
  PrivacyPolicyAdsIsAgree();
}

}  // namespace settings
