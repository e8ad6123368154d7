/*
 * Keeps a stack of the states found among the manager's children and ticks whichever is on top.
 * Push, switch and pop change the stack first, then call Exit on the state that leaves and Enter
 * on the one that arrives, so CurrentState already gives the new top inside both calls. An unknown
 * name is logged and leaves the stack as it was.
 */
#include "flow/states/GameStates.h"

#include <typeindex>

#include "engine/core/Log.h"

namespace flow {

void GameStatesManager::CollectStates() {
  _gameStates.clear();
  gameObject().GetComponentsInChildren(_gameStates, true);
  for (GameStateBase* s : _gameStates) s->SetManager(this);
}

GameStateBase* GameStatesManager::Find(const std::string& name) const {
  for (GameStateBase* s : _gameStates)
    if (s->Name() == name) return s;
  engine::Log::Error("Couldn't find state named: " + name);
  return nullptr;
}

void GameStatesManager::PushState(const std::string& gameStateName) {
  GameStateBase* found = Find(gameStateName);
  if (!found) return;
  IGameState* from = CurrentState();
  // The same state may be pushed while it is on top: it then gets Exit and Enter in turn, and the
  // stack grows by one.
  _gameStatesStack.push_back(found);
  if (from) from->Exit(found);
  found->Enter(from);
}

IGameState* GameStatesManager::SwitchState(const std::string& gameStateName) {
  GameStateBase* found = Find(gameStateName);
  if (!found) return nullptr;
  IGameState* from = CurrentState();
  // States buried under the top are dropped without an Exit.
  _gameStatesStack.clear();
  _gameStatesStack.push_back(found);
  if (from) from->Exit(found);
  found->Enter(from);
  return found;
}

void GameStatesManager::PopState() {
  if (_gameStatesStack.empty()) return;
  IGameState* from = _gameStatesStack.back();
  _gameStatesStack.pop_back();
  IGameState* to = CurrentState();
  from->Exit(to);
  if (to) to->Enter(from);
}

GameStateBase* GameStatesManager::GetGameState(const std::type_info& type) const {
  for (GameStateBase* s : _gameStates)
    if (std::type_index(typeid(*s)) == std::type_index(type)) return s;
  return nullptr;
}

void GameStatesManager::PushStartingState() {
  if (_startingState) PushState(_startingState->Name());
}

void GameStatesManager::Update() {
  if (IGameState* top = CurrentState()) top->Tick();
}

}  // namespace flow
