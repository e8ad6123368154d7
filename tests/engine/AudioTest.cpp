/*
 * Checks the mixer's decibel arithmetic and how sounds are tracked with and without an output
 * device. A group is heard at the master level plus its own, with -80 dB as the floor that counts
 * as silence. The table of cases covers that sum, and a recording backend shows which gains reach
 * voices that are already sounding. An Audio built without a backend still keeps track of its
 * sounds, and there the time passed to Update decides when they end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/platform/SdlAudio.h"

namespace engine {
namespace {

// The first three levels are set on the mixer; the last two are what each group should then be
// heard at.
struct LevelCase {
  const char* name;
  float master, music, sfx;
  float musicDb, sfxDb;
};
// gtest finds this by argument type and prints the case name in failures instead of raw bytes.
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

class AudioLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(AudioLevels, GroupIsHeardAtMasterPlusGroup) {
  const auto& c = GetParam();
  Audio audio;
  ASSERT_TRUE(audio.SetVolumeDb("volume_master", c.master));
  ASSERT_TRUE(audio.SetVolumeDb("volume_music", c.music));
  ASSERT_TRUE(audio.SetVolumeDb("volume_sfx", c.sfx));
  EXPECT_FLOAT_EQ(audio.EffectiveDb(AudioGroup::Music), c.musicDb);
  EXPECT_FLOAT_EQ(audio.EffectiveDb(AudioGroup::Sfx), c.sfxDb);
  // -12 dB gives about 0.251. At the floor the formula alone would give 0.0001, which the
  // tolerance of 1e-5 tells apart from true silence.
  auto gain = [](float db) { return db <= -80 ? 0.0f : std::pow(10.0f, db / 20.0f); };
  EXPECT_NEAR(audio.EffectiveGain(AudioGroup::Music), gain(c.musicDb), 1e-5);
  EXPECT_NEAR(audio.EffectiveGain(AudioGroup::Sfx), gain(c.sfxDb), 1e-5);
}

// In SumBelowFloorIsSilent music adds up to -100 and is held at -80, while sfx stays at -50
// because its own level is 0. The case name becomes part of the test name, so it must be unique
// and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioLevels,
    ::testing::Values(LevelCase{"AllOpen", 0, 0, 0, 0, 0},
                      LevelCase{"MasterMuted", -80, 0, 0, -80, -80},
                      LevelCase{"MusicMuted", 0, -80, 0, -80, 0},
                      LevelCase{"SfxMuted", 0, 0, -80, 0, -80},
                      LevelCase{"Attenuated", -6, -6, 0, -12, -6},
                      LevelCase{"SumBelowFloorIsSilent", -50, -50, 0, -80, -50},
                      LevelCase{"BelowFloorClamps", -200, 0, 0, -80, -80}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(AudioMixer, MuteThenUnmuteRestoresZeroDb) {
  Audio audio;
  audio.SetVolumeDb("volume_master", -80);
  EXPECT_EQ(audio.EffectiveGain(AudioGroup::Sfx), 0.0f);
  audio.SetVolumeDb("volume_master", 0);
  EXPECT_EQ(*audio.VolumeDb("volume_master"), 0.0f);
  EXPECT_FLOAT_EQ(audio.EffectiveGain(AudioGroup::Sfx), 1.0f);
}

TEST(AudioMixer, UnknownParameterOrNonNumberChangesNothing) {
  LogCapture log;
  Audio audio;
  EXPECT_FALSE(audio.SetVolumeDb("volume_voice", -10));
  EXPECT_FALSE(audio.VolumeDb("volume_voice"));
  // NaN has to be refused before it is stored, since any sum with it would be NaN too; the earlier
  // 0 dB stays.
  EXPECT_FALSE(audio.SetVolumeDb("volume_music", std::nanf("")));
  EXPECT_EQ(*audio.VolumeDb("volume_music"), 0.0f);
  EXPECT_TRUE(log.Contains("Audio: unknown mixer parameter \"volume_voice\""));
  EXPECT_TRUE(log.Contains("not a number"));
}

// Records what reaches the device so gains applied to sounding voices can be checked.
class FakeBackend : public IAudioBackend {
 public:
  // Audio takes ownership of the backend, so results are written through pointers to variables
  // that the test keeps and can still read.
  std::map<int, float>* gains;
  float* musicGain;
  // Channels count up from 1, so the first voice is found at gains[1] and 0 is never handed out.
  int next = 1;
  FakeBackend(std::map<int, float>* g, float* m) : gains(g), musicGain(m) {}
  std::shared_ptr<AudioClip> LoadClip(const std::string&, const std::string& name) override {
    return std::make_shared<AudioClip>(name, 100'000, std::make_shared<int>(0));
  }
  int PlayOneShot(const AudioClip&, float gain) override {
    (*gains)[next] = gain;
    return next++;
  }
  // Nothing erases an entry, so a voice counts as playing from its first gain onward and later
  // volume changes still apply to it.
  bool IsPlaying(int channel) override { return gains->count(channel) > 0; }
  void SetGain(int channel, float gain) override { (*gains)[channel] = gain; }
  bool PlayMusic(const AudioClip&, bool, float gain) override {
    *musicGain = gain;
    playing = true;
    return true;
  }
  void SetMusicGain(float gain) override { *musicGain = gain; }
  void StopMusic() override { playing = false; }
  bool IsMusicPlaying() override { return playing; }
  void StopAll() override {}
  bool playing = false;
};

TEST(AudioMixer, MutingReachesVoicesAlreadySounding) {
  std::map<int, float> gains;
  // No gain is negative, so reading 1 later proves that the backend was called.
  float music = -1;
  Audio audio(std::make_unique<FakeBackend>(&gains, &music));
  auto clip = std::make_shared<AudioClip>("c", 100'000, std::make_shared<int>(0));
  audio.PlayMusic(clip);
  ASSERT_TRUE(audio.PlayOneShot(clip, 0.5f));
  EXPECT_FLOAT_EQ(gains[1], 0.5f);
  EXPECT_FLOAT_EQ(music, 1.0f);
  // No Update follows: the volume change itself has to push new gains to the device.
  audio.SetVolumeDb("volume_master", -80);
  EXPECT_EQ(gains[1], 0.0f);
  EXPECT_EQ(music, 0.0f);
  audio.SetVolumeDb("volume_master", 0);
  audio.SetVolumeDb("volume_music", -80);
  // The voice's own 0.5 is multiplied by the group gain, so it survives the mute: 0.5 times 0,
  // then 0.5 times 1. Muting music leaves it alone.
  EXPECT_FLOAT_EQ(gains[1], 0.5f);
  EXPECT_EQ(music, 0.0f);
}

TEST(AudioSilent, OneShotsOverlapAndEndAfterTheirLength) {
  Audio audio;
  EXPECT_FALSE(audio.HasDevice());
  auto clip = std::make_shared<AudioClip>("click", 100'000);
  EXPECT_TRUE(audio.PlayOneShot(clip));
  // The second click starts halfway through the first. They end at 100 000 and 150 000 µs, so the
  // count goes from two to one to none.
  audio.Update(50'000);
  EXPECT_TRUE(audio.PlayOneShot(clip));
  EXPECT_EQ(audio.PlayingOneShots(), 2);
  audio.Update(50'000);
  EXPECT_EQ(audio.PlayingOneShots(), 1);
  audio.Update(50'000);
  EXPECT_EQ(audio.PlayingOneShots(), 0);
  LogCapture log;
  EXPECT_FALSE(audio.PlayOneShot(nullptr));
  EXPECT_TRUE(log.Contains("PlayOneShot without a clip"));
}

TEST(AudioSilent, MusicLoopsUntilStoppedAndTheSameTrackDoesNotRestart) {
  Audio audio;
  auto a = std::make_shared<AudioClip>("theme", 1'000'000);
  auto b = std::make_shared<AudioClip>("jingle", 100'000);
  audio.PlayMusic(a);
  // Ten times the track's length, so only looping, which is the default, can keep it playing.
  audio.Update(10'000'000);
  EXPECT_TRUE(audio.IsMusicPlaying());
  audio.PlayMusic(a);
  EXPECT_EQ(audio.Music(), a.get());
  audio.PlayMusic(b, false);
  EXPECT_EQ(audio.Music(), b.get());
  // With looping off, the track ends after exactly its length and Music goes back to null.
  audio.Update(100'000);
  EXPECT_FALSE(audio.IsMusicPlaying());
  EXPECT_EQ(audio.Music(), nullptr);
  audio.PlayMusic(a);
  audio.StopMusic();
  EXPECT_FALSE(audio.IsMusicPlaying());
}

TEST(AudioSilent, MissingFileIsNullWithALogLine) {
  LogCapture log;
  Audio audio;
  EXPECT_EQ(audio.LoadClip("/nonexistent/x.wav", "x"), nullptr);
  EXPECT_TRUE(log.Contains("Audio: no sound file /nonexistent/x.wav"));
}

TEST(AudioDevice, DummyDriverOpensOrRunsSilentEitherWayCallsSucceed) {
  // Whether a device opens depends on the machine, so the checks stick to mixer results that hold
  // either way.
  Audio audio(OpenSdlAudio());
  EXPECT_TRUE(audio.SetVolumeDb("volume_sfx", -80));
  EXPECT_EQ(audio.EffectiveGain(AudioGroup::Sfx), 0.0f);
  audio.Update(16'667);
}

}  // namespace
}  // namespace engine
