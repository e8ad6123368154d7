#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Random.h"
#include "engine/scene/World.h"

namespace engine {
class Resources;
}

namespace services {

// The game's one sound player. Every clip is an effect played once on the effects group
// (calls may overlap); the music track loops on the music group. Muting is the mixer's
// business (GameSettings), never this manager's: it always plays.
class SoundsManager : public engine::MonoSingleton<SoundsManager> {
 public:
  static constexpr const char* kTypeName = "SoundsManager";

  // Resource paths of the generated sounds.
  static constexpr const char* kCardShakePath = "sounds/shake";
  static constexpr const char* kCardShufflePath = "sounds/shuffle";
  static constexpr const char* kStartGamePath = "sounds/game_start";
  static constexpr const char* kWinPath = "sounds/win";
  static constexpr const char* kCoinPath = "sounds/coin";
  static constexpr const char* kScrollingPath = "sounds/leaderboard_scroll";
  static constexpr const char* kBumpPath = "sounds/leaderboard_bump";
  static constexpr const char* kNoMovesPath = "sounds/no_moves";
  static constexpr const char* kMusicPath = "sounds/music_loop";
  static constexpr const char* kCardSoundPaths[] = {"sounds/card_flip_0", "sounds/card_flip_1",
                                                    "sounds/card_flip_2", "sounds/card_move_0",
                                                    "sounds/card_move_1", "sounds/card_move_2"};

  using Clip = std::shared_ptr<engine::AudioClip>;

  // Output and random source; without an output every Play does nothing.
  void SetOutput(engine::Audio* audio) { _audio = audio; }
  void SetRandom(engine::IRandom* random) { _random = random; }
  // Loads every clip by path; a missing one is logged by the resources and stays null.
  void LoadClips(engine::Resources& resources);

  void PlayCardShake() { Play(_cardShake); }
  void PlayCardShuffle() { Play(_cardShuffle); }
  void PlayCardSound();
  void PlayStartGame() { Play(_startGame); }
  void PlayWin() { Play(_win); }
  void PlayCoin() { Play(_coin); }
  void PlayScrolling() { Play(_scrollingLeaderboard); }
  void PlayBump() { Play(_bumpLeaderboard); }
  void PlayNoMoves() { Play(_noMoves); }

  // The looping music track; starting it again while it plays does not restart it. A
  // track whose file is not there yet (a browser fetches it after the start) starts
  // when ContentArrived finds it, unless stopped meanwhile.
  void PlayMusic();
  void StopMusic();
  // More files were mounted under the resource folders: loads the clips still missing
  // from the resources LoadClips was given.
  void ContentArrived();

  // Clips, as the screen design sets them.
  Clip _cardShake, _cardShuffle, _startGame, _win, _coin, _scrollingLeaderboard, _bumpLeaderboard, _noMoves;
  std::vector<Clip> _cardSound;
  Clip _music;

 private:
  void Play(const Clip& clip);

  engine::Audio* _audio = nullptr;
  engine::Resources* _resources = nullptr;
  bool _musicWanted = false;
  engine::IRandom* _random = nullptr;
  engine::SeededRandom _ownRandom;
};

}  // namespace services
