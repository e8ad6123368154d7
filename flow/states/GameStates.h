#pragma once
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/scene/World.h"

namespace flow {

class GameStatesManager;

class IGameState {
 public:
  virtual ~IGameState() = default;
  virtual GameStatesManager* Manager() const = 0;
  virtual void SetManager(GameStatesManager* manager) = 0;
  virtual const std::string& Name() const = 0;
  virtual void Enter(IGameState* from) = 0;
  virtual void Exit(IGameState* to) = 0;
  virtual void Tick() = 0;
  // The application went to the background (true) or came back (false).
  virtual void OnApplicationPause(bool /*paused*/) {}
};

// Every concrete state: a component placed under the manager.
class GameStateBase : public engine::Component, public IGameState {
 public:
  GameStatesManager* Manager() const override { return manager_; }
  void SetManager(GameStatesManager* manager) override { manager_ = manager; }

 private:
  GameStatesManager* manager_ = nullptr;
};

// A stack of game states; the top one is ticked once per frame.
class GameStatesManager : public engine::Component {
 public:
  static constexpr const char* kTypeName = "GameStatesManager";

  struct Setup {
    GameStateBase* startingState = nullptr;  // pushed by PushStartingState
  };
  void Init(const Setup& setup) { _startingState = setup.startingState; }

  void PushState(const std::string& gameStateName);
  IGameState* SwitchState(const std::string& gameStateName);
  void PopState();
  IGameState* CurrentState() const { return _gameStatesStack.empty() ? nullptr : _gameStatesStack.back(); }
  // Tells the current state that the application went to the background or came back.
  void OnApplicationPause(bool paused) {
    if (IGameState* s = CurrentState()) s->OnApplicationPause(paused);
  }

  GameStateBase* GetGameState(const std::type_info& type) const;
  template <class T>
  T* GetGameState() const {
    return dynamic_cast<T*>(GetGameState(typeid(T)));
  }

  // Collects the states under the manager (scene order) and hands each its manager.
  void CollectStates();
  // Pushes the starting state; the composition root calls it once every component is set up.
  void PushStartingState();

  const std::vector<GameStateBase*>& States() const { return _gameStates; }
  std::size_t StackSize() const { return _gameStatesStack.size(); }

 protected:
  void Awake() override { CollectStates(); }
  void Update() override;

 private:
  GameStateBase* Find(const std::string& name) const;
  GameStateBase* _startingState = nullptr;
  std::vector<GameStateBase*> _gameStates;
  std::vector<IGameState*> _gameStatesStack;
};

}  // namespace flow
