#pragma once
// The player's identity wherever a screen shows it: the flag of the chosen country
// (IdDisplay), the nickname (NicknameDisplay) and a nickname that scrolls when it is too
// wide for its place (ScrollingNickname). Flags and nicknames keep a registry of their
// live instances so a change made on the identity screen refreshes every one of them.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "settings/GameSettings.h"

namespace flow {

class PeopleManager;

// Instances of T alive in any world, in creation order. A Registration member adds its
// owner when constructed and removes it when destroyed, so the list never holds a
// dangling entry; ReloadAll only reaches the instances of the current world.
template <class T>
class InstanceRegistry {
 public:
  class Registration {
   public:
    explicit Registration(T* owner) : owner_(owner) { List().push_back(owner); }
    ~Registration() { std::erase(List(), owner_); }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

   private:
    T* owner_;
  };

  static std::vector<T*> InWorld(const engine::World* world) {
    std::vector<T*> out;
    for (T* t : List())
      if (t->Attached() && &t->world() == world) out.push_back(t);
    return out;
  }

 private:
  static std::vector<T*>& List() {
    static std::vector<T*> list;
    return list;
  }
};

// The player's flag: the chosen country's, or the last country's while none is chosen.
class IdDisplay : public engine::Component {
 public:
  engine::Image* _image = nullptr;
  PeopleManager* _peopleManager = nullptr;  // the leaderboard manager's when not set

  IdDisplay() : registration_(this) {}
  IdDisplay(const IdDisplay&) = delete;

  void Reload();
  // Every live flag of the current world.
  static void ReloadAll();
  static std::vector<IdDisplay*> Instances() { return InstanceRegistry<IdDisplay>::InWorld(engine::World::Current()); }
  bool Attached() const { return attached_; }
  const std::string& ShownSprite() const { return shown_; }

 protected:
  void Awake() override { attached_ = true; }
  void OnEnable() override { Reload(); }

 private:
  InstanceRegistry<IdDisplay>::Registration registration_;
  bool attached_ = false;
  std::string shown_;
};

// The player's nickname; an empty one reads as the localized "ui_you_name".
class NicknameDisplay : public engine::Component {
 public:
  static constexpr const char* kYouNameKey = "ui_you_name";
  static constexpr const char* kYouNameFallback = "YOUR NAME";

  engine::Text* _text = nullptr;  // the Text on its object when not set
  settings::GameSettings* _gameSettings = nullptr;  // resolved from the world when not set

  NicknameDisplay() : registration_(this) {}
  NicknameDisplay(const NicknameDisplay&) = delete;

  // The nickname, or the localized fallback when it is empty.
  static std::string ShownName(settings::GameSettings* settings);
  void Reload();
  static void ReloadAll();
  static std::vector<NicknameDisplay*> Instances() {
    return InstanceRegistry<NicknameDisplay>::InWorld(engine::World::Current());
  }
  bool Attached() const { return attached_; }

 protected:
  void Awake() override;
  void OnEnable() override { Reload(); }

 private:
  InstanceRegistry<NicknameDisplay>::Registration registration_;
  engine::Subscription languageChanged_;
  bool attached_ = false;
};

// Two copies of the nickname side by side: when the first is wider than _minSizeX they
// run as an endless marquee with a gap of half the text's width.
class ScrollingNickname : public engine::Component {
 public:
  engine::Text* _first = nullptr;
  engine::Text* _second = nullptr;
  engine::ContentSizeFitter* _firstFitter = nullptr;
  engine::ContentSizeFitter* _secondFitter = nullptr;
  float _scrollingDuration = 1.0f;
  float _minSizeX = 230.0f;
  engine::Vec2 _secondPositionZero{0, 0};
  settings::GameSettings* _gameSettings = nullptr;  // resolved from the world when not set

  void Reload();
  bool IsScrolling() const { return scrolling_; }

 protected:
  void Awake() override;
  void OnEnable() override { Reload(); }
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void StopAnimations();
  void StartMarquee();
  engine::Subscription nicknameChanged_;
  engine::RoutineHandle routine_;
  std::vector<engine::TweenHandle> tweens_;
  bool scrolling_ = false;
};

// The leaderboard manager's people (built on first use).
PeopleManager& YourPeople();
// The flag picture of the player's country ("" when the list is empty).
std::string YourFlagSprite(PeopleManager& people);

}  // namespace flow
