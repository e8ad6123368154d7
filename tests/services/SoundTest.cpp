/*
 * Checks which clip SoundsManager plays, on which mixer group and at what gain, without making a
 * sound. SoundRig puts a recording backend under a real engine::Audio, points the shared
 * SoundsManager instance at that mixer and fills its clip fields by hand. A play call then runs
 * from the manager through the mixer's volumes into the recorder's lists, which the rig can still
 * read because it shares them with the backend. The manager is one instance for the whole process,
 * so a test sets up its own rig before playing anything. The loading tests go through
 * engine::Resources instead, to see the clip fields filled from files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Random.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "services/sound/SoundsManager.h"
#include "settings/GameSettings.h"
#include "tests/support/LogSettingsGuard.h"
#include "tests/support/TestEnvironment.h"

namespace {

using services::SoundsManager;

// The device under the mixer: records what is played and at which gain.
class RecordingBackend final : public engine::IAudioBackend {
 public:
  // The gain is the one the sound started with. SetGain does nothing in this backend, so later
  // level changes to a running one-shot leave no trace here.
  struct Played {
    std::string clip;
    float gain;
  };
  // The clip is made from the name alone and no file content is looked at, so a test can use a
  // file that holds no real audio.
  std::shared_ptr<engine::AudioClip> LoadClip(const std::string&, const std::string& name) override {
    return Clip(name);
  }
  // The handle is the list's new length, so it starts at 1 and differs for each sound until a test
  // clears the list.
  int PlayOneShot(const engine::AudioClip& clip, float gain) override {
    oneShots->push_back({clip.Name(), gain});
    return static_cast<int>(oneShots->size());
  }
  // Started sounds count as playing for good, so the mixer's number of playing one-shots simply
  // grows with each start.
  bool IsPlaying(int) override { return true; }
  void SetGain(int, float) override {}
  // The loop flag is folded into the recorded name, so a single string comparison checks both:
  // "music (loop)" or plain "music".
  bool PlayMusic(const engine::AudioClip& clip, bool loop, float gain) override {
    music->push_back({clip.Name() + (loop ? " (loop)" : ""), gain});
    return true;
  }
  void SetMusicGain(float gain) override { *musicGain = gain; }
  void StopMusic() override {}
  // StopMusic is empty, so this stays true once any track has started. A test about stopping has
  // to look at the recorded starts instead.
  bool IsMusicPlaying() override { return !music->empty(); }
  void StopAll() override {}

  static std::shared_ptr<engine::AudioClip> Clip(const std::string& name) {
    // The clip needs a non-null handle but nothing to free, so all clips point at one static int
    // with a deleter that does nothing.
    static int handle = 1;
    return std::make_shared<engine::AudioClip>(name, 500'000, std::shared_ptr<void>(&handle, [](void*) {}));
  }

  // The lists are held by shared pointer because the backend itself is moved into the mixer. The
  // rig's copies keep pointing at the same data.
  std::shared_ptr<std::vector<Played>> oneShots = std::make_shared<std::vector<Played>>();
  std::shared_ptr<std::vector<Played>> music = std::make_shared<std::vector<Played>>();
  std::shared_ptr<float> musicGain = std::make_shared<float>(1.0f);
};

struct SoundRig {
  SoundRig() {
    auto b = std::make_unique<RecordingBackend>();
    // These copies must be taken before the move below, after which b is empty.
    oneShots = b->oneShots;
    music = b->music;
    musicGain = b->musicGain;
    audio = std::make_unique<engine::Audio>(std::move(b));
    sounds = &SoundsManager::Instance();
    // The manager receives plain pointers to the mixer and random source that this rig owns, so
    // sounds must be played while the rig is alive.
    sounds->SetOutput(audio.get());
    sounds->SetRandom(&random);
    auto c = [](const char* n) { return RecordingBackend::Clip(n); };
    sounds->_cardShake = c("shake");
    sounds->_cardShuffle = c("shuffle");
    sounds->_startGame = c("start");
    sounds->_win = c("win");
    sounds->_coin = c("coin");
    sounds->_scrollingLeaderboard = c("scroll");
    sounds->_bumpLeaderboard = c("bump");
    sounds->_noMoves = c("nomoves");
    sounds->_cardSound = {c("card0"), c("card1"), c("card2")};
    sounds->_music = c("music");
  }
  // Gains are dropped here, so tests that care about loudness read oneShots directly.
  std::vector<std::string> Played() const {
    std::vector<std::string> out;
    for (auto& p : *oneShots) out.push_back(p.clip);
    return out;
  }

  engine::World world;
  engine::ScriptedRandom random;
  std::unique_ptr<engine::Audio> audio;
  std::shared_ptr<std::vector<RecordingBackend::Played>> oneShots, music;
  std::shared_ptr<float> musicGain;
  SoundsManager* sounds;
};

struct PlayCase {
  std::string label;
  std::function<void(SoundsManager&)> play;
  std::string clip;
};
// GoogleTest finds this by overload and prints the label for a failing case instead of the raw
// bytes of the struct.
void PrintTo(const PlayCase& c, std::ostream* os) { *os << c.label; }
class SoundOperations : public ::testing::TestWithParam<PlayCase> {};

TEST_P(SoundOperations, PlayTheirClipOnceOnTheEffectsGroup) {
  SoundRig rig;
  // Minus 6 dB is a gain of about 0.5. With the level away from 0 dB, a sound that bypassed the
  // effects group would come out at another gain and be noticed.
  rig.audio->SetVolumeDb(engine::Audio::kSfxVolume, -6.0f);
  GetParam().play(*rig.sounds);
  GetParam().play(*rig.sounds);  // one-shots overlap: the second starts while the first sounds
  ASSERT_EQ(rig.Played(), (std::vector<std::string>{GetParam().clip, GetParam().clip}));
  EXPECT_NEAR((*rig.oneShots)[0].gain, rig.audio->EffectiveGain(engine::AudioGroup::Sfx), 1e-6);
  EXPECT_LT((*rig.oneShots)[0].gain, 1.0f);
  EXPECT_EQ(rig.audio->PlayingOneShots(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Clips, SoundOperations,
    ::testing::Values(PlayCase{"CardShake", [](SoundsManager& s) { s.PlayCardShake(); }, "shake"},
                      PlayCase{"CardShuffle", [](SoundsManager& s) { s.PlayCardShuffle(); }, "shuffle"},
                      PlayCase{"StartGame", [](SoundsManager& s) { s.PlayStartGame(); }, "start"},
                      PlayCase{"Win", [](SoundsManager& s) { s.PlayWin(); }, "win"},
                      PlayCase{"Coin", [](SoundsManager& s) { s.PlayCoin(); }, "coin"},
                      PlayCase{"Scrolling", [](SoundsManager& s) { s.PlayScrolling(); }, "scroll"},
                      PlayCase{"Bump", [](SoundsManager& s) { s.PlayBump(); }, "bump"},
                      PlayCase{"NoMoves", [](SoundsManager& s) { s.PlayNoMoves(); }, "nomoves"}),
    [](const auto& param_info) { return param_info.param.label; });

TEST(SoundCardSound, PicksFromTheListWithTheRandomSource) {
  SoundRig rig;
  // Range(0, 3) maps the whole 32-bit range onto the three clips.
  for (std::uint32_t v : {0u, 0x60000000u, 0xFFFFFFFFu}) {
    rig.random.Set(v);
    rig.sounds->PlayCardSound();
  }
  EXPECT_EQ(rig.Played(), (std::vector<std::string>{"card0", "card1", "card2"}));

  // The fixed seed makes the 200 draws the same on each run, so the check that all three clips
  // turn up cannot fail by chance.
  engine::SeededRandom seeded(7);
  rig.sounds->SetRandom(&seeded);
  // Clearing in place matters: the backend writes to this same vector, so it has to be emptied and
  // not replaced.
  rig.oneShots->clear();
  for (int i = 0; i < 200; ++i) rig.sounds->PlayCardSound();
  std::vector<std::string> seen = rig.Played();
  for (const char* name : {"card0", "card1", "card2"})
    EXPECT_NE(std::find(seen.begin(), seen.end(), name), seen.end()) << name << " never picked";
}

TEST(SoundCardSound, AnEmptyListPlaysNothing) {
  SoundRig rig;
  rig.sounds->_cardSound.clear();
  // The largest random value would give the most harmful index if the empty list were not caught
  // before the pick.
  rig.random.Set(0xFFFFFFFFu);
  rig.sounds->PlayCardSound();
  EXPECT_TRUE(rig.Played().empty());
}

TEST(SoundMissing, AMissingClipOrOutputPlaysNothing) {
  SoundRig rig;
  // Two separate gaps are tried: first no clip with a working output, then valid clips with no
  // output.
  rig.sounds->_win = nullptr;
  rig.sounds->PlayWin();
  rig.sounds->SetOutput(nullptr);
  rig.sounds->PlayCoin();
  rig.sounds->PlayMusic();
  EXPECT_TRUE(rig.Played().empty());
  EXPECT_TRUE(rig.music->empty());
}

TEST(SoundMusic, LoopsOnTheMusicGroupAndMutesThroughTheMixerOnly) {
  SoundRig rig;
  engine::MemorySettingsStore store;
  settings::GameSettings settings(store);
  engine::Audio* audio = rig.audio.get();
  // This callback is the link between settings and mixer. It is in place before LoadSounds so that
  // the levels set from there on have somewhere to go.
  settings.SetMixer([audio](std::string_view p, float db) { audio->SetVolumeDb(p, db); });
  settings.LoadSounds();

  rig.sounds->PlayMusic();
  rig.sounds->PlayMusic();  // already playing: not restarted
  ASSERT_EQ(rig.music->size(), 1u);
  EXPECT_EQ((*rig.music)[0].clip, "music (loop)");

  settings.SetMuteMusic(true);
  // Only the gain pushed to the backend changes. The list of started tracks stays at one entry.
  EXPECT_EQ(*rig.musicGain, 0.0f);
  rig.sounds->PlayCoin();
  EXPECT_FLOAT_EQ(rig.oneShots->back().gain, 1.0f) << "muting music touched the effects";
  EXPECT_TRUE(audio->IsMusicPlaying()) << "muting is a level, not a stop";

  settings.SetMuteSfx(true);
  // A muted effect is still started and recorded, only with gain 0, so back() is this new coin and
  // not the earlier one.
  rig.sounds->PlayCoin();
  EXPECT_EQ(rig.oneShots->back().gain, 0.0f);
}

TEST(SoundLoad, TheGeneratedSoundsFillEveryClip) {
  std::filesystem::path res = testsupport::BinaryDir() / "res";
  ASSERT_TRUE(std::filesystem::exists(res / "sounds")) << "generated folder missing: " << res;
  engine::World world;
  engine::Resources resources({res});
  auto& sounds = SoundsManager::Instance();
  sounds.LoadClips(resources);
  // The list holds addresses of the manager's own pointers, so what is tested is the field
  // LoadClips filled.
  for (auto* clip : {&sounds._cardShake, &sounds._cardShuffle, &sounds._startGame, &sounds._win, &sounds._coin,
                     &sounds._scrollingLeaderboard, &sounds._bumpLeaderboard, &sounds._noMoves, &sounds._music})
    EXPECT_TRUE(*clip);
  // A path whose file failed to load would leave the list shorter than the path table.
  EXPECT_EQ(sounds._cardSound.size(), std::size(SoundsManager::kCardSoundPaths));
}

}  // namespace

namespace {

// The browser fetches the music after the start: a track asked for before its file is
// there starts once it arrives, unless the game stopped the music meanwhile.
TEST(SoundLateMusic, StartsWhenItsFileArrivesUnlessStoppedMeanwhile) {
  for (bool stoppedMeanwhile : {false, true}) {
    SCOPED_TRACE(stoppedMeanwhile);
    SoundRig rig;
    testsupport::TempDir temp;
    const std::filesystem::path dir = temp.Path();
    std::filesystem::create_directories(dir / "sounds");
    // The rig's mixer is handed to the resources, so clips found in the folder are made by the
    // recording backend.
    engine::Resources resources({dir}, nullptr, rig.audio.get());
    testsupport::LogSettingsGuard logs;
    logs.SetConsoleEnabled(false);
    rig.sounds->LoadClips(resources);
    // The rig had put a clip here. LoadClips found no file in the empty folder and replaced it
    // with nothing, which is the starting point this test needs.
    EXPECT_FALSE(rig.sounds->_music);
    // Nothing can start yet, but the request is remembered until the file turns up.
    rig.sounds->PlayMusic();
    rig.sounds->ContentArrived();  // nothing new yet
    EXPECT_TRUE(rig.music->empty());
    // The stop withdraws that remembered request. The clip is still loaded later, it just does not
    // start.
    if (stoppedMeanwhile) rig.sounds->StopMusic();

    // Four bytes are no playable track, but the file only has to exist, because the backend builds
    // its clip from the name.
    std::ofstream(dir / "sounds/music_loop.wav") << "RIFF";
    rig.sounds->ContentArrived();
    EXPECT_TRUE(rig.sounds->_music);
    EXPECT_EQ(rig.music->size(), stoppedMeanwhile ? 0u : 1u);
    rig.sounds->ContentArrived();  // already there: not started again
    EXPECT_EQ(rig.music->size(), stoppedMeanwhile ? 0u : 1u);
  }
}

}  // namespace
