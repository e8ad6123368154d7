/*
 * Checks a stack of game states: which Enter, Exit and Tick calls a push, switch or pop makes, in
 * what order and with which neighbour. The states do nothing but write their calls to one shared
 * list. The fixture empties it before each test, and tests clear it again to look at a single
 * operation.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "flow/states/GameStates.h"

using namespace flow;

namespace {
std::vector<std::string> gCalls;

class NamedState : public GameStateBase {
 public:
  explicit NamedState(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const override { return name_; }
  void Enter(IGameState* from) override { gCalls.push_back(name_ + ".Enter(" + Of(from) + ")"); }
  void Exit(IGameState* to) override { gCalls.push_back(name_ + ".Exit(" + Of(to) + ")"); }
  void Tick() override { gCalls.push_back(name_ + ".Tick"); }
  // A missing neighbour is written as "null", which marks the first push and the last pop in the
  // list.
  static std::string Of(IGameState* s) { return s ? s->Name() : "null"; }

 private:
  std::string name_;
};
// A class of its own, so that a lookup by type has something to tell apart from the three
// NamedState objects.
class OtherState : public NamedState {
 public:
  OtherState() : NamedState("Other") {}
};

struct GameStatesTest : ::testing::Test {
  engine::World world;
  GameStatesManager* manager = nullptr;
  void SetUp() override {
    gCalls.clear();
    auto* obj = world.CreateObject("GameStatesManager");
    // The manager is never handed these states and has to find them itself, so activation comes
    // last, once all four are in place.
    obj->SetActive(false);
    for (const char* n : {"A", "B", "C"}) obj->CreateChild(n)->AddComponent<NamedState>(n);
    obj->CreateChild("Other")->AddComponent<OtherState>();
    manager = &obj->AddComponent<GameStatesManager>();
    obj->SetActive(true);
  }
};
}  // namespace

TEST_F(GameStatesTest, EmptyStackTicksNothingAndPopDoesNothing) {
  EXPECT_EQ(manager->CurrentState(), nullptr);
  world.Step();
  manager->PopState();
  EXPECT_TRUE(gCalls.empty());
  for (auto* s : manager->States()) EXPECT_EQ(s->Manager(), manager);
}

TEST_F(GameStatesTest, PushExitsTheOldTopBeforeEnteringTheNew) {
  manager->PushState("A");
  manager->PushState("B");
  // B alone ticks in this frame: a covered state stays on the stack but gets no frame calls.
  world.Step();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"A.Enter(null)", "A.Exit(B)",
                                               "B.Enter(A)", "B.Tick"}));
}

TEST_F(GameStatesTest, PushingTheCurrentStateRestartsIt) {
  manager->PushState("A");
  gCalls.clear();
  manager->PushState("A");
  EXPECT_EQ(gCalls, (std::vector<std::string>{"A.Exit(A)", "A.Enter(A)"}));
  // The same state now fills two entries, so it takes two pops to empty the stack.
  EXPECT_EQ(manager->StackSize(), 2u);
}

TEST_F(GameStatesTest, SwitchExitsOnlyTheOldTopAndLeavesOneState) {
  manager->PushState("A");
  manager->PushState("B");
  manager->PushState("C");
  gCalls.clear();
  IGameState* s = manager->SwitchState("A");
  EXPECT_EQ(s->Name(), "A");
  // B gets no call although it leaves the stack too: it had its Exit when C was pushed over it.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"C.Exit(A)", "A.Enter(C)"}));
  EXPECT_EQ(manager->StackSize(), 1u);
}

TEST_F(GameStatesTest, PopReturnsToTheStateBelowOrExitsToNull) {
  manager->PushState("A");
  manager->PushState("B");
  gCalls.clear();
  manager->PopState();
  // A state uncovered by a pop comes back through Enter, just as on a push, with the popped state
  // as its argument.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"B.Exit(A)", "A.Enter(B)"}));
  gCalls.clear();
  manager->PopState();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"A.Exit(null)"}));
  EXPECT_EQ(manager->CurrentState(), nullptr);
}

TEST_F(GameStatesTest, UnknownNameLogsAndChangesNothing) {
  manager->PushState("A");
  gCalls.clear();
  engine::LogCapture cap;
  manager->PushState("Nope");
  EXPECT_EQ(manager->SwitchState("Nope"), nullptr);
  // One message comes from the push and one from the switch.
  EXPECT_EQ(cap.Count("Couldn't find state named: Nope"), 2);
  EXPECT_TRUE(gCalls.empty());
  EXPECT_EQ(manager->StackSize(), 1u);
}

TEST_F(GameStatesTest, GetGameStateMatchesTheExactClass) {
  EXPECT_NE(manager->GetGameState<OtherState>(), nullptr);
  EXPECT_EQ(manager->GetGameState(typeid(NamedState))->Name(), "A");  // first in scene order
}

TEST_F(GameStatesTest, StartingStateIsPushedByName) {
  manager->Init({manager->GetGameState<OtherState>()});
  manager->PushStartingState();
  EXPECT_EQ(manager->CurrentState()->Name(), "Other");
}
