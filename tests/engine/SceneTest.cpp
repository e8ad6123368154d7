/*
 * Drives a World frame by frame and compares what its components saw with lists of "tag:hook"
 * strings. Probe writes those strings into the vector gCalls points at, which the fixtures set
 * before a test and clear after it, so a Probe needs no link to the test. The first tests cover
 * life cycle, sibling order, rect geometry and cloning. The singleton tests need a live World
 * before they ask for an instance. The last suite changes the tree from inside an update and
 * checks who was still updated in that step.
 */
#include <gtest/gtest.h>
#include <functional>
#include <ostream>
#include <utility>

#include "engine/scene/World.h"

using namespace engine;

namespace {
// Null outside the fixture tests, where a Probe then logs nothing. gtest runs TearDown before it
// destroys the fixture, so hooks that fire while the World goes away find null here too.
std::vector<std::string>* gCalls = nullptr;

struct Probe : Cloneable<Probe> {
  std::string tag;
  // Not owned. In a fresh clone it would still point into the source tree until OnCloned repoints
  // it.
  GameObject* buddy = nullptr;
  explicit Probe(std::string t = "p") : tag(std::move(t)) {}
  void Log(const char* what) {
    if (gCalls) gCalls->push_back(tag + ":" + what);
  }
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void Update() override { Log("Update"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
  // remap takes an object of the source tree and gives its counterpart in the copy. The null check
  // keeps an unset buddy out of that lookup.
  void OnCloned(const std::function<GameObject*(const GameObject*)>& remap) override {
    if (buddy) buddy = remap(buddy);
  }
};

struct SceneTest : ::testing::Test {
  // Declared before world, so it is destroyed after it and outlives the components that write to
  // it.
  std::vector<std::string> calls;
  World world;
  void SetUp() override { gCalls = &calls; }
  void TearDown() override { gCalls = nullptr; }
};
}  // namespace

TEST_F(SceneTest, LifecycleOrderAcrossActivationAndDestroy) {
  GameObject* parent = world.CreateObject("parent");
  // Switched off before the child gets its Probe, so the component is added under an inactive
  // parent and its Awake has to wait.
  parent->SetActive(false);
  GameObject* child = parent->CreateChild("child");
  child->AddComponent<Probe>("c");
  EXPECT_TRUE(calls.empty());  // nothing wakes under an inactive parent
  EXPECT_TRUE(child->ActiveSelf());
  EXPECT_FALSE(child->ActiveInHierarchy());

  parent->SetActive(true);
  // The first step runs Start and then Update, the second just Update, which gives one Start and
  // two Updates in the list.
  world.Step();
  world.Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"c:Awake", "c:OnEnable", "c:Start", "c:Update", "c:Update"}));

  calls.clear();
  // No Step lies between the two switches: OnDisable and OnEnable run inside SetActive itself.
  parent->SetActive(false);
  parent->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"c:OnDisable", "c:OnEnable"}));  // Awake and Start once only

  calls.clear();
  // The hooks run within this call, OnDisable before OnDestroy, while the objects stay in memory
  // until the next Step.
  world.Destroy(parent);
  EXPECT_TRUE(child->IsDestroyed());  // still addressable until the frame ends
  EXPECT_EQ(calls, (std::vector<std::string>{"c:OnDisable", "c:OnDestroy"}));
  // After this step parent and child must not be dereferenced any more, so the check goes by name.
  world.Step();
  EXPECT_EQ(world.Find("child"), nullptr);
}

TEST_F(SceneTest, ComponentRemovingItselfDuringUpdateIsSafe) {
  struct SelfRemover : Component {
    int updates = 0;
    void Update() override {
      ++updates;
      // The call comes last, so Update touches no member once the component has been removed.
      gameObject().RemoveComponent(this);
    }
  };
  GameObject* o = world.CreateObject("o");
  auto& r = o->AddComponent<SelfRemover>();
  Ref<SelfRemover> ref(&r);
  // Sits behind the remover in the component order. If the removal made the walk stop or skip a
  // slot, "after:Update" would be missing.
  o->AddComponent<Probe>("after");
  world.Step();
  EXPECT_EQ(o->GetComponent<SelfRemover>(), nullptr);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "after:Update"), calls.end());
  world.Step();  // purged, not updated again
}

TEST_F(SceneTest, SiblingOrderAndReparenting) {
  GameObject* a = world.CreateObject("a");
  GameObject* b = world.CreateObject("b");
  GameObject* c = world.CreateObject("c");
  // The order a, b, c becomes c, a, b, which moves b from index 1 to 2.
  c->SetAsFirstSibling();
  EXPECT_EQ(world.Root().Child(0), c);
  EXPECT_EQ(b->SiblingIndex(), 2);
  b->SetParent(a);
  EXPECT_EQ(a->Child(0), b);
  // The path is followed from the root by name, so "a/b" resolves just because b now hangs under
  // a.
  EXPECT_EQ(world.Find("a/b"), b);
  a->SetParent(b);  // a cycle is refused
  EXPECT_EQ(a->Parent(), &world.Root());
}

TEST_F(SceneTest, AnchorsPivotRotationAndScaleGiveWorldGeometry) {
  GameObject* panel = world.CreateObject("panel");
  // With anchors and pivot at (0, 0) the panel covers x 100 to 500 and y 200 to 500. The world
  // positions below are worked out from that.
  panel->rect().anchorMin = {0, 0};
  panel->rect().anchorMax = {0, 0};
  panel->rect().pivot = {0, 0};
  panel->rect().anchoredPosition = {100, 200};
  panel->rect().sizeDelta = {400, 300};
  GameObject* stretched = panel->CreateChild("stretch");
  stretched->rect().Stretch();
  EXPECT_EQ(stretched->Size(), Vec2(400, 300));
  EXPECT_NEAR(stretched->WorldPosition().x, 300, 1e-3);  // centre pivot of the panel's rect
  EXPECT_NEAR(stretched->WorldPosition().y, 350, 1e-3);

  GameObject* corner = panel->CreateChild("corner");
  // Both anchors sit on the panel's far corner, (100 + 400, 200 + 300) = (500, 500). Around its
  // centre pivot the 20 by 10 rect covers x 490 to 510 and y 495 to 505, so x 515 is outside.
  corner->rect().anchorMin = corner->rect().anchorMax = {1, 1};
  corner->rect().sizeDelta = {20, 10};
  EXPECT_NEAR(corner->WorldPosition().x, 500, 1e-3);
  EXPECT_NEAR(corner->WorldPosition().y, 500, 1e-3);
  EXPECT_TRUE(corner->ContainsWorldPoint({505, 503}));
  EXPECT_FALSE(corner->ContainsWorldPoint({515, 503}));

  // The turn is about the pivot, so the covered area becomes x 495 to 505 and y 490 to 510.
  corner->rect().localRotation = 90;
  EXPECT_TRUE(corner->ContainsWorldPoint({503, 508}));  // now 10 wide, 20 high
  EXPECT_FALSE(corner->ContainsWorldPoint({508, 503}));
  corner->rect().localRotation = 0;
  // Doubled to 40 by 20 about the pivot: x 480 to 520 and y 490 to 510, so a point that missed
  // before is now inside.
  corner->rect().localScale = {2, 2};
  EXPECT_TRUE(corner->ContainsWorldPoint({515, 508}));

  corner->rect().localScale = {0, 0};
  EXPECT_FALSE(corner->ContainsWorldPoint(corner->WorldPosition()));  // scaled away covers nothing
  corner->rect().localScale = {2, 2};

  // The world position has to be expressed relative to the anchor: (120, 220) lies (-380, -280)
  // from the corner at (500, 500).
  corner->SetWorldPosition({120, 220});
  EXPECT_NEAR(corner->WorldPosition().x, 120, 1e-3);
  EXPECT_NEAR(corner->WorldPosition().y, 220, 1e-3);
}

TEST_F(SceneTest, CloneCopiesTreeAndRepointsInternalReferences) {
  GameObject* tpl = world.CreateObject("card");
  GameObject* face = tpl->CreateChild("face");
  face->SetActive(false);
  auto& p = tpl->AddComponent<Probe>("t");
  p.buddy = face;
  // The copy takes over this inactive state, which is why cloning runs no hooks and the copy wakes
  // at its own SetActive(true).
  tpl->SetActive(false);
  // Drops what the template's own Probe logged, so that later entries can come just from the copy.
  calls.clear();
  GameObject* copy = tpl->Clone(&world.Root());
  EXPECT_FALSE(copy->ActiveSelf());
  EXPECT_EQ(copy->Name(), "card");
  auto* cp = copy->GetComponent<Probe>();
  ASSERT_NE(cp, nullptr);
  EXPECT_NE(cp, &p);
  // Compared with the face inside the copy: pointing at the template's face would tie the two
  // cards together.
  EXPECT_EQ(cp->buddy, copy->FindChild("face"));
  EXPECT_FALSE(copy->FindChild("face")->ActiveSelf());
  EXPECT_TRUE(calls.empty());
  copy->SetActive(true);
  // The tag "t" came along with the clone. Start is absent because no Step has run yet.
  EXPECT_EQ(calls, (std::vector<std::string>{"t:Awake", "t:OnEnable"}));
}

namespace {
struct Counter : MonoSingleton<Counter> {
  // Ends up in the name of the object that Instance() makes, "Instance of Counter".
  static constexpr const char* kTypeName = "Counter";
  int value = 0;
};
}  // namespace

TEST(MonoSingletonTest, ResolvesInsideTheCurrentWorld) {
  {
    // The inner scope ends this World, and the counter holding 5 goes with it.
    World w;
    Counter::Instance().value = 5;
    EXPECT_EQ(Counter::Instance().value, 5);
    EXPECT_NE(w.Find("Instance of Counter"), nullptr);
  }
  World fresh;
  // Existing() looks without creating. It must be asked before Instance(), which would make a
  // counter in the new World.
  EXPECT_EQ(Counter::Existing(), nullptr);
  EXPECT_EQ(Counter::Instance().value, 0);  // nothing leaks from the last world
  GameObject* placed = fresh.CreateObject("placed");
  (void)placed;
}

TEST(MonoSingletonTest, FindsAnInstancePlacedInTheScene) {
  World w;
  // Placed before the first Instance() call, so the lookup finds this one and creates no second
  // object.
  auto& placed = w.CreateObject("placed")->AddComponent<Counter>();
  placed.value = 9;
  EXPECT_EQ(&Counter::Instance(), &placed);
  EXPECT_EQ(w.Find("Instance of Counter"), nullptr);
}

namespace {
// What the middle of three siblings does to the tree from inside its first update.
struct TreeChangeCase {
  const char* name;
  std::function<void(World&, GameObject* self, GameObject* first, GameObject* last)> act;
  std::vector<std::string> firstStep;  // updates seen in the step where the change happens
};
// gtest finds this by argument-dependent lookup and prints the case name instead of the raw bytes
// of the struct.
void PrintTo(const TreeChangeCase& c, std::ostream* os) { *os << c.name; }

struct TreeChanger : Component {
  std::function<void()> act;
  void Update() override {
    // exchange empties act first, so the change happens once. The running function then lives in
    // the local a and survives even when it destroys this component.
    if (auto a = std::exchange(act, nullptr)) a();
  }
};

struct TreeChangeDuringUpdateTest : ::testing::TestWithParam<TreeChangeCase> {
  std::vector<std::string> calls;
  World world;
  void SetUp() override { gCalls = &calls; }
  void TearDown() override { gCalls = nullptr; }
};
}  // namespace

TEST_P(TreeChangeDuringUpdateTest, WalkVisitsTheChildrenAsTheyStoodWhenItBegan) {
  const auto& c = GetParam();
  GameObject* first = world.CreateObject("first");
  GameObject* mid = world.CreateObject("mid");
  GameObject* last = world.CreateObject("last");
  first->AddComponent<Probe>("first");
  last->AddComponent<Probe>("last");
  // Added before the TreeChanger, so "mid:Update" is logged before the change, even in the case
  // where mid destroys itself.
  mid->AddComponent<Probe>("mid");
  mid->AddComponent<TreeChanger>().act = [&] { c.act(world, mid, first, last); };
  world.Step();
  // The first step also logs Awake, OnEnable and Start; just the updates matter for the order of
  // the walk.
  std::erase_if(calls, [](const std::string& s) { return !s.ends_with(":Update"); });
  EXPECT_EQ(calls, c.firstStep);
}

// The lists follow from one rule: a child list is fixed when the walk over it begins, and
// destroyed objects in it are skipped. A last sibling moved under mid is therefore updated twice,
// as mid's child and again from the root's earlier list. When mid moves under first, whose
// children were already walked, it is updated once.
INSTANTIATE_TEST_SUITE_P(
    Scene, TreeChangeDuringUpdateTest,
    ::testing::Values(
        TreeChangeCase{"AddsSibling",
                       [](World& w, GameObject*, GameObject*, GameObject*) {
                         // The root's children were fixed before this one existed, so it gets no
                         // update in this step.
                         w.CreateObject("new")->AddComponent<Probe>("new");
                       },
                       {"first:Update", "mid:Update", "last:Update"}},
        TreeChangeCase{"AddsChildToItself",
                       [](World&, GameObject* self, GameObject*, GameObject*) {
                         // The walk over mid's children begins after mid's own components have
                         // run, so the kid is found and updated before last.
                         self->CreateChild("kid")->AddComponent<Probe>("kid");
                       },
                       {"first:Update", "mid:Update", "kid:Update", "last:Update"}},
        TreeChangeCase{"DestroysItselfNow",
                       [](World& w, GameObject* self, GameObject*, GameObject*) { w.DestroyImmediate(self); },
                       {"first:Update", "mid:Update", "last:Update"}},
        TreeChangeCase{"DestroysNextSiblingNow",
                       [](World& w, GameObject*, GameObject*, GameObject* last) { w.DestroyImmediate(last); },
                       {"first:Update", "mid:Update"}},
        TreeChangeCase{"DestroysEarlierSiblingNow",
                       [](World& w, GameObject*, GameObject* first, GameObject*) { w.DestroyImmediate(first); },
                       {"first:Update", "mid:Update", "last:Update"}},
        TreeChangeCase{"MovesItselfFirst",
                       [](World&, GameObject* self, GameObject*, GameObject*) { self->SetAsFirstSibling(); },
                       {"first:Update", "mid:Update", "last:Update"}},
        TreeChangeCase{"MovesNextSiblingFirst",
                       [](World&, GameObject*, GameObject*, GameObject* last) { last->SetAsFirstSibling(); },
                       {"first:Update", "mid:Update", "last:Update"}},
        TreeChangeCase{"MovesNextSiblingUnderItself",
                       [](World&, GameObject* self, GameObject*, GameObject* last) { last->SetParent(self); },
                       {"first:Update", "mid:Update", "last:Update", "last:Update"}},
        TreeChangeCase{"MovesItselfUnderEarlierSibling",
                       [](World&, GameObject* self, GameObject* first, GameObject*) { self->SetParent(first); },
                       {"first:Update", "mid:Update", "last:Update"}}),
    [](const auto& tc) { return std::string(tc.param.name); });
