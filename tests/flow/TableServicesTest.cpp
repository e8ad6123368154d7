// The table raises its events; the game's services hear them only through TableServices.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "flow/states/TableServices.h"
#include "services/sound/SoundsManager.h"
#include "table/TableEvents.h"

namespace {

using services::SoundsManager;
using table::TableEvents;

// Stands in for the audio output by writing the name of each one-shot clip into a list that the
// test reads. It does not own that list, which must outlive it. The other calls do nothing or give
// a fixed answer.
class NamesBackend final : public engine::IAudioBackend {
 public:
  explicit NamesBackend(std::vector<std::string>* played) : played_(played) {}
  std::shared_ptr<engine::AudioClip> LoadClip(const std::string&, const std::string& name) override { return Clip(name); }
  int PlayOneShot(const engine::AudioClip& clip, float) override {
    played_->push_back(clip.Name());
    // The size after the push serves as the play handle, so handles run 1, 2, 3 and are not zero.
    return static_cast<int>(played_->size());
  }
  bool IsPlaying(int) override { return false; }
  void SetGain(int, float) override {}
  bool PlayMusic(const engine::AudioClip&, bool, float) override { return true; }
  void SetMusicGain(float) override {}
  void StopMusic() override {}
  bool IsMusicPlaying() override { return false; }
  void StopAll() override {}
  // Builds a clip that carries only a name worth checking. Its handle points at one static int,
  // and the empty deleter keeps shared_ptr from trying to free it.
  static std::shared_ptr<engine::AudioClip> Clip(const std::string& name) {
    static int handle = 1;
    return std::make_shared<engine::AudioClip>(name, 100'000, std::shared_ptr<void>(&handle, [](void*) {}));
  }

 private:
  std::vector<std::string>* played_;
};

// Member order matters: `played` is built before `audio`, whose backend keeps its address, and
// `world` before `events`, which is looked up in it. The sounds manager is a singleton, so each
// Table points it at its own audio, random source and clips.
struct Table {
  Table() : audio(std::make_unique<NamesBackend>(&played)) {
    SoundsManager& s = SoundsManager::Instance();
    s.SetOutput(&audio);
    s.SetRandom(&random);
    s._cardShake = NamesBackend::Clip("shake");
    s._cardShuffle = NamesBackend::Clip("shuffle");
    s._startGame = NamesBackend::Clip("start");
    s._coin = NamesBackend::Clip("coin");
    s._cardSound = {NamesBackend::Clip("card")};
  }
  engine::World world;
  std::vector<std::string> played;
  engine::Audio audio;
  engine::ScriptedRandom random;
  TableEvents& events = TableEvents::Of(world);
};

// The event is chosen by a function because the parameters are created before a test has a world
// to take the event from.
struct SoundCase {
  std::string name;
  std::function<engine::Event<>&(TableEvents&)> event;
  std::string clip;
};
void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

class TableSounds : public ::testing::TestWithParam<SoundCase> {};

// Raises the same event three times: before, during and after the life of the services. Only the
// second may add a name, so the list goes from 0 entries to 1 and stays there.
TEST_P(TableSounds, EachTableEventPlaysItsClipOnceTheServicesListen) {
  Table t;
  GetParam().event(t.events).Invoke();
  EXPECT_TRUE(t.played.empty()) << "no sound before the game connects its services";
  // The optional lets the test end the services with reset() while the world and its events live
  // on.
  std::optional<flow::TableServices> services(std::in_place, t.world);
  GetParam().event(t.events).Invoke();
  // Comparing the whole list checks name and count together: a clip played twice would fail too.
  EXPECT_EQ(t.played, std::vector<std::string>{GetParam().clip});
  services.reset();
  GetParam().event(t.events).Invoke();
  EXPECT_EQ(t.played.size(), 1u) << "the subscriptions end with the services object";
}

// The written return type is needed: without it each lambda would return the event by value
// instead of the one in the world.
INSTANTIATE_TEST_SUITE_P(
    Events, TableSounds,
    ::testing::Values(SoundCase{"CardMoved", [](TableEvents& e) -> engine::Event<>& { return e.OnCardMoved; }, "card"},
                      SoundCase{"CardShaken", [](TableEvents& e) -> engine::Event<>& { return e.OnCardShaken; }, "shake"},
                      SoundCase{"Shuffled", [](TableEvents& e) -> engine::Event<>& { return e.OnShuffled; }, "shuffle"},
                      SoundCase{"DealStarted", [](TableEvents& e) -> engine::Event<>& { return e.OnDealStarted; }, "start"},
                      SoundCase{"ScorePopup", [](TableEvents& e) -> engine::Event<>& { return e.OnScorePopup; }, "coin"}),
    [](const auto& param_info) { return param_info.param.name; });

TEST(TableAnalytics, AHintUsedOnTheTableIsLoggedAsHintUse) {
  engine::World world;
  flow::TableServices services(world);
  engine::LogCapture log;
  TableEvents::Of(world).OnHintUsed.Invoke();
  // No analytics component in this world: the manager says which event it could not send.
  EXPECT_TRUE(log.Contains("hint_use")) << "the hint did not reach the analytics";
}

TEST(TableEventsOfAWorld, OneInstancePerWorld) {
  engine::World a;
  TableEvents& first = TableEvents::Of(a);
  EXPECT_EQ(&TableEvents::Of(a), &first);
  // Both worlds are alive here, so different addresses really mean different instances.
  engine::World b;
  EXPECT_NE(&TableEvents::Of(b), &first);
}

}  // namespace
