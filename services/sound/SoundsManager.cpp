#include "services/sound/SoundsManager.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace services {

void SoundsManager::LoadClips(engine::Resources& resources) {
  _resources = &resources;
  _cardShake = resources.LoadClip(kCardShakePath);
  _cardShuffle = resources.LoadClip(kCardShufflePath);
  _startGame = resources.LoadClip(kStartGamePath);
  _win = resources.LoadClip(kWinPath);
  _coin = resources.LoadClip(kCoinPath);
  _scrollingLeaderboard = resources.LoadClip(kScrollingPath);
  _bumpLeaderboard = resources.LoadClip(kBumpPath);
  _noMoves = resources.LoadClip(kNoMovesPath);
  _music = resources.LoadClip(kMusicPath);
  _cardSound.clear();
  for (const char* path : kCardSoundPaths)
    if (auto clip = resources.LoadClip(path)) _cardSound.push_back(std::move(clip));
}

void SoundsManager::PlayCardSound() {
  // An empty list is a design gap, not a reason to index past the end.
  if (_cardSound.empty()) return;
  engine::IRandom& random = _random ? *_random : _ownRandom;
  Play(_cardSound[static_cast<std::size_t>(random.Range(0, static_cast<int>(_cardSound.size())))]);
}

void SoundsManager::Play(const Clip& clip) {
  if (_audio && clip) _audio->PlayOneShot(clip);
}

void SoundsManager::PlayMusic() {
  _musicWanted = true;
  if (!_audio || !_music) return;
  if (_audio->Music() == _music.get() && _audio->IsMusicPlaying()) return;
  _audio->PlayMusic(_music, true);
}

void SoundsManager::StopMusic() {
  _musicWanted = false;
  if (_audio) _audio->StopMusic();
}

void SoundsManager::ContentArrived() {
  if (_music || !_resources || !_resources->Resolve(kMusicPath, {std::begin(engine::Resources::kSoundExtensions), std::end(engine::Resources::kSoundExtensions)})) return;
  _music = _resources->LoadClip(kMusicPath);
  if (_music) engine::Log::Info("Sounds: the music arrived");
  if (_music && _musicWanted) PlayMusic();
}

}  // namespace services

#ifdef __EMSCRIPTEN__
// The page mounts the packages it fetches after the start into the resource folders,
// then tells the game here (kept beside the clips so the linker keeps it).
extern "C" EMSCRIPTEN_KEEPALIVE void KlondikeContentArrived() { services::SoundsManager::Instance().ContentArrived(); }
#endif
