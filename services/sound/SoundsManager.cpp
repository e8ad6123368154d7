#include "services/sound/SoundsManager.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace services {

void SoundsManager::LoadClips(engine::Resources& resources) {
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
  if (!_audio || !_music) return;
  if (_audio->Music() == _music.get() && _audio->IsMusicPlaying()) return;
  _audio->PlayMusic(_music, true);
}

void SoundsManager::StopMusic() {
  if (_audio) _audio->StopMusic();
}

}  // namespace services
