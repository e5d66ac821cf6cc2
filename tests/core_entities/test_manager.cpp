/*
 * Checks how a component manager creates, files, finds, clones and deletes components by instance
 * id, using a small component that counts its live objects. Filed components sit in a dense list
 * with a map from handle to position, pending ones wait in a second list until a flush files them,
 * and those made without filing belong to the caller. Fixed cases pin down single rules, and two
 * go through the factory and real entities. A seeded random run then mirrors its operations in a
 * plain model and compares the two after each step. The live count is static, so an object leaked
 * by one case upsets the counts of later ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <vector>

#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/Entity.h"
#include "Engine/Transform/c_Transform.h"
#include "tests/support/EngineFixture.h"

namespace {

// A component that counts its live objects.
class Probe : public ComponentOf<Probe> {
 public:
  static inline int live = 0;
  Probe() { ++live; }
  // Copies must be counted here as well: the destructor subtracts for them, so a compiler-made
  // copy constructor would let the count drift below the truth.
  Probe(const Probe& other) : ComponentOf(other), value(other.value) { ++live; }
  ~Probe() override { --live; }
  ComponentType GetType() const override { return 42; }
  int value = 0;
};

class ProbeManager : public ComponentManager<Probe> {
 public:
  // The id matches what Probe::GetType() returns. ResetHandle() comes after it is set, as the
  // cases below expect new handles to carry type 42.
  ProbeManager() {
    mManagerId = 42;
    ResetHandle();
  }
};

std::vector<uint32_t> DenseIds(const ComponentManager<Probe>& m) {
  std::vector<uint32_t> ids;
  for (const Probe* p : m.mDenseList) ids.push_back(p->id.instance_id);
  return ids;
}

TEST(ComponentManager, CreateHandsOutTheSmallestFreeIdAtOrAboveTheCounter) {
  ProbeManager m;
  // The arguments are the entity id, whether to fire the notify hook, and whether to file the
  // component at once.
  EXPECT_EQ(m.Create(0, false, true)->id.instance_id, 0u);
  EXPECT_EQ(m.Create(0, false, true)->id.instance_id, 1u);
  // Not filed: the same id comes out again, and the caller owns them.
  Probe* a = m.Create(0, false, false);
  Probe* b = m.Create(0, false, false);
  EXPECT_EQ(a->id.instance_id, 2u);
  EXPECT_EQ(b->id.instance_id, 2u);
  EXPECT_EQ(a->id.type_id, 42u);
  EXPECT_TRUE(a->id.type_id_is_set);
  EXPECT_EQ(m.Size(), 2u);
  // Neither component was filed, so the manager does not know them and the test has to delete them
  // itself.
  delete a;
  delete b;

  ProbeManager fresh;
  Probe* x = fresh.Create(0, false, false);
  Probe* y = fresh.Create(0, false, false);
  EXPECT_EQ(x->id.instance_id, 0u);
  EXPECT_EQ(y->id.instance_id, 0u);
  delete x;
  delete y;
}

TEST(ComponentManager, RemoveFillsTheHoleFromTheEndAndClearRestartsTheCounter) {
  ProbeManager m;
  for (int i = 0; i < 3; ++i) m.Create(7, false, true);
  m.Remove(BaseHandle{0, 0, false});
  // The dense order was 0, 1, 2. Removing 0 moves the last entry, 2, into the first slot, which
  // gives 2, 1.
  EXPECT_EQ(DenseIds(m), (std::vector<uint32_t>{2, 1}));
  // The moved component's map entry must follow it from position 2 to position 0, or later lookups
  // would reach the wrong slot.
  EXPECT_EQ(m.mIndexByHandle.at(BaseHandle{0, 2, false}), 0u);
  EXPECT_EQ(m.Get(BaseHandle{42, 0, true}), nullptr);
  // The counter stands at 2: the freed 0 is not reused, 3 is next.
  EXPECT_EQ(m.Create(7, false, true)->id.instance_id, 3u);
  // Removing an id that is not filed does nothing.
  m.Remove(BaseHandle{42, 0, true});
  EXPECT_EQ(m.Size(), 3u);
  m.Clear();
  EXPECT_EQ(m.Size(), 0u);
  EXPECT_EQ(Probe::live, 0);
  EXPECT_EQ(m.Create(7, false, true)->id.instance_id, 0u);
}

TEST(ComponentManager, FlushPendingKeepsSavedIdsAndRenumbersCollisions) {
  ProbeManager m;
  m.Create(0, false, true);  // id 0, counter 0
  Probe* first = m.CreatePending(true);
  Probe* second = m.CreatePending(true);
  Probe* keeps = m.CreatePending(true);
  // Overwriting the ids stands for values read from saved data: two pending components claim 5,
  // and a third carries a foreign type and an unset flag.
  first->id = BaseHandle{42, 5, true};
  second->id = BaseHandle{42, 5, true};
  keeps->id = BaseHandle{7, 4, false};
  EXPECT_EQ(first->entityID, 0u);
  m.FlushPending();
  EXPECT_TRUE(m.mPendingList.empty());
  EXPECT_EQ(first->id.instance_id, 5u);
  // The second 5 gets the smallest free id at or above the counter (0 is
  // taken, so 1).
  EXPECT_EQ(second->id.instance_id, 1u);
  // Renumbering writes a fresh handle, so the type is the manager's own.
  EXPECT_EQ(second->id.type_id, 42u);
  // A handle that did not collide keeps its type and flag.
  EXPECT_EQ(keeps->id.instance_id, 4u);
  EXPECT_EQ(keeps->id.type_id, 7u);
  EXPECT_FALSE(keeps->id.type_id_is_set);
  // Components are filed in the order they were made pending, so renumbering the second one does
  // not change its place in the dense list.
  EXPECT_EQ(DenseIds(m), (std::vector<uint32_t>{0, 5, 1, 4}));
}

TEST(ComponentManager, HandlesMatchByInstanceIdAlone) {
  ProbeManager m;
  m.Create(0, false, true);
  Probe* c = m.Create(0, false, true);
  // The three handles share instance id 1 but differ in type or flag, and must still find the same
  // component.
  for (BaseHandle h : {BaseHandle{42, 1, true}, BaseHandle{3, 1, false}, BaseHandle{0, 1, true}}) {
    EXPECT_EQ(m.Get(h), c);
    EXPECT_TRUE(m.Contains(h));
  }
  EXPECT_EQ(m.GetById(1), c);
  EXPECT_EQ(m.GetTableRef(BaseHandle{9, 1, false}).mObject, static_cast<void*>(c));
}

TEST(ComponentManager, CloneFromAnUnfiledHandleAnswersNullAndKeepsTheCounter) {
  ProbeManager m;
  Probe* source = m.Create(0, false, true);
  source->value = 17;
  EXPECT_EQ(m.CloneFrom(3, BaseHandle{42, 9, true}), nullptr);
  // Filing id 0 left the counter at 0, because it moves on only when the next free id is sought. A
  // failed clone must not start that search.
  EXPECT_EQ(m.mNextHandle.instance_id, 0u);
  Probe* copy = m.CloneFrom(3, source->id);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->value, 17);
  EXPECT_EQ(copy->entityID, 3u);
  // The copy gets its own id: 0 is taken by the source, so the search from the counter stops at 1.
  EXPECT_EQ(copy->id.instance_id, 1u);
  EXPECT_EQ(m.Size(), 2u);
}

TEST(ComponentManager, ClearLeavesPendingComponentsForALaterFlush) {
  ProbeManager m;
  m.Create(0, false, true);
  m.Create(0, false, true);
  Probe* pending = m.CreatePending(true);
  Probe* loose = m.CreatePending(false);
  m.Clear();
  EXPECT_EQ(m.Size(), 0u);
  // Only the component created with true is on the pending list; the other belongs to the test,
  // which deletes it at the end.
  ASSERT_EQ(m.mPendingList.size(), 1u);
  m.FlushPending();
  // With nothing filed and the counter back at 0, the surviving pending component ends up under id
  // 0.
  EXPECT_EQ(m.Get(BaseHandle{0, 0, false}), pending);
  delete loose;
}

TEST(ComponentManager, GetTableRefOfAnUnfiledHandleIsTheEmptyReference) {
  ProbeManager m;
  const TableRef ref = m.GetTableRef(BaseHandle{42, 3, true});
  EXPECT_EQ(ref.mClassName, nullptr);
  // The table pointer is not null even when nothing was found; a missing component shows in
  // mObject and mClassName.
  EXPECT_EQ(ref.mTable, &property::empty::StaticPropertyTable());
  EXPECT_EQ(ref.mObject, nullptr);
}

TEST(ComponentManager, BaseManagerAnswersEmpty) {
  BaseManager base;
  base.mManagerId = 12;
  base.ResetHandle();
  base.Clear();
  base.FlushPending();
  base.Remove(BaseHandle{});
  EXPECT_EQ(base.Create(1, true, true), nullptr);
  EXPECT_EQ(base.CreateWithId(1, 2, true), nullptr);
  EXPECT_EQ(base.CreatePending(true), nullptr);
  EXPECT_EQ(base.Size(), 0u);
  EXPECT_FALSE(base.Contains(BaseHandle{}));
  EXPECT_EQ(base.GetById(0), nullptr);
  EXPECT_EQ(base.CloneFrom(0, BaseHandle{}), nullptr);
  EXPECT_EQ(base.GetTypeName(), nullptr);
  EXPECT_EQ(base.GetManagerId(), 12);
  EXPECT_EQ(base.GetTableRef(BaseHandle{}).mTable, &property::empty::StaticPropertyTable());
}

TEST(ComponentManager, CreateWithIdRefusesAFiledId) {
  test::AssertionRecorder recorder;
  ProbeManager m;
  m.Create(0, false, true);
  Probe* taken = m.Get(BaseHandle{0, 0, false});
  EXPECT_EQ(m.CreateWithId(1, 0, true), nullptr);
  EXPECT_EQ(m.CreateWithId(1, 0, false), nullptr);
  // Each refused call raises one assertion, which the recorder collects. The second call shows
  // that a taken id is refused even when the component would not be filed.
  EXPECT_EQ(recorder.Failures().size(), 2u);
  EXPECT_EQ(m.Get(BaseHandle{0, 0, false}), taken);
  Probe* placed = m.CreateWithId(1, 6, true);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(m.GetById(6), placed);
  EXPECT_EQ(m.mNextHandle.instance_id, 0u);  // the counter is not touched
  // The live objects are those under ids 0 and 6, so the refused calls left no stray component
  // behind.
  EXPECT_EQ(Probe::live, 2);
}

TEST(ComponentManager, HooksFireOnAddAndRemove) {
  ProbeManager m;
  std::vector<std::string> calls;
  m.onAdd = [&](uint32_t e, BaseHandle h, Probe*) { calls.push_back("add " + std::to_string(e) + " " + std::to_string(h.instance_id)); };
  m.onAddNotify = [&](uint32_t e, BaseHandle, Probe*) { calls.push_back("notify " + std::to_string(e)); };
  m.onRemove = [&](Probe* p) { calls.push_back("remove " + std::to_string(p->id.instance_id)); };
  m.Create(4, false, true);
  m.Create(5, true, true);
  delete m.Create(6, true, false);  // not filed: no hook
  m.Remove(BaseHandle{0, 0, false});
  // The add hook runs before the notify hook, which fires only for the Create call that asked for
  // it. The remove hook reads the id from the component, so it has to run before deletion.
  EXPECT_EQ(calls, (std::vector<std::string>{"add 4 0", "add 5 1", "notify 5", "remove 0"}));
}

// The manager's own component must be the one that goes: an unfiled A and a
// filed B share instance id 0, and removing A leaves B filed and attached.
class ManagerIdentity : public test::EngineFixture {};

TEST_F(ManagerIdentity, RemovingAnUnfiledComponentLeavesTheFiledOneWithTheSameId) {
  Entity* ea = factory().CreateEntity();
  Entity* eb = factory().CreateEntity();
  // Left unfiled, this component does not occupy its id, so the next one created receives the same
  // id.
  ComponentBase* a = factory().AddComponent(ea, component_type::Transform, false);
  ComponentBase* b = factory().AddComponent(eb, component_type::Transform, true);
  ASSERT_EQ(a->id.instance_id, b->id.instance_id);
  BaseManager* manager = factory().FindManager(component_type::Transform);
  // Removal has to compare the component itself: looking it up by instance id would find and
  // delete b instead.
  factory().RemoveComponent(ea, a);
  EXPECT_EQ(manager->Size(), 1u);
  EXPECT_EQ(manager->GetById(b->id.instance_id), b);
  EXPECT_EQ(eb->GetComponent<c_Transform>(), b);
  EXPECT_EQ(ea->fGetComponent(component_type::Transform), nullptr);
  static_cast<c_Transform*>(b)->Update();  // still alive
}

TEST_F(ManagerIdentity, RemovingAPendingComponentTakesItOffThePendingList) {
  auto* transforms = static_cast<ComponentManager<c_Transform>*>(factory().FindManager(component_type::Transform));
  ComponentBase* filed = factory().AddComponent(factory().CreateEntity(), component_type::Transform, true);
  ComponentBase* pending = factory().CreateComponentByName("c_Transform", true);
  // From here the id alone would lead to the filed component, so removal has to recognise the
  // pending one by its pointer.
  pending->id = filed->id;  // as a level file may say
  Entity* e = factory().CreateEntity();
  e->AttachComponent(pending);
  factory().RemoveComponent(e, pending);
  EXPECT_TRUE(transforms->mPendingList.empty());
  EXPECT_EQ(transforms->Get(filed->id), filed);
  // Had the removed component stayed on the pending list, this flush would file a pointer to a
  // deleted object.
  transforms->FlushPending();
  EXPECT_EQ(transforms->Size(), 1u);
}

// A simple model of the id rules, the dense order and the pending list,
// checked against the manager after every step of a seeded random run.
struct Model {
  struct Filing {
    Probe* component;
    // The id is stored apart from the component, so a wrong id written by the manager shows up as
    // a difference instead of being copied into the model.
    uint32_t id;
  };
  std::vector<Filing> dense;
  std::vector<Probe*> pending;
  uint32_t counter = 0;

  bool Filed(uint32_t id) const {
    return std::any_of(dense.begin(), dense.end(), [id](const Filing& f) { return f.id == id; });
  }
  // Stops on a free id without stepping past it. With 0 and 1 filed and the counter at 0 it
  // returns 2, and returns 2 again until something is filed there.
  uint32_t NextFree() {
    while (Filed(counter)) ++counter;
    return counter;
  }
  void File(Probe* c, uint32_t id) { dense.push_back({c, id}); }
  // The last filing fills the hole.
  void Unfile(size_t i) {
    // If i is already the last entry, it is assigned to itself and then popped, so no special case
    // is needed.
    dense[i] = dense.back();
    dense.pop_back();
  }
  std::optional<size_t> Find(uint32_t id) const {
    for (size_t i = 0; i < dense.size(); ++i) {
      if (dense[i].id == id) return i;
    }
    return std::nullopt;
  }
  // Searching by pointer is needed next to the search by id, because pending and caller-owned
  // components may share an id with a filed one.
  std::optional<size_t> Find(const Probe* c) const {
    for (size_t i = 0; i < dense.size(); ++i) {
      if (dense[i].component == c) return i;
    }
    return std::nullopt;
  }
};

void ExpectAgrees(const ProbeManager& m, const Model& model, const std::vector<Probe*>& owned, int step) {
  SCOPED_TRACE("step " + std::to_string(step));
  // The sizes are compared first, and a mismatch ends the function, so the loop below cannot index
  // past either list.
  ASSERT_EQ(m.mDenseList.size(), model.dense.size());
  for (size_t i = 0; i < model.dense.size(); ++i) {
    ASSERT_EQ(m.mDenseList[i], model.dense[i].component) << "position " << i;
    ASSERT_EQ(m.mDenseList[i]->id.instance_id, model.dense[i].id) << "position " << i;
  }
  ASSERT_EQ(m.mPendingList, model.pending);
  // The map and the dense list agree, and ids are unique.
  ASSERT_EQ(m.mIndexByHandle.size(), m.mDenseList.size());
  for (const auto& [handle, index] : m.mIndexByHandle) {
    ASSERT_LT(index, m.mDenseList.size());
    // Together with the equal sizes and distinct keys, this makes the map and the dense list match
    // one to one.
    ASSERT_EQ(m.mDenseList[index]->id.instance_id, handle.instance_id);
  }
  ASSERT_EQ(m.mNextHandle.instance_id, model.counter);
  // Filed, pending and caller-owned components must account for the whole live count, so both a
  // leak and an early deletion show up at the step that caused them.
  ASSERT_EQ(Probe::live, static_cast<int>(model.dense.size() + model.pending.size() + owned.size()));
}

TEST(ComponentManager, SeededRandomRunAgreesWithTheModel) {
  for (unsigned seed : {1u, 7u, 2024u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    test::AssertionRecorder recorder;
    std::mt19937 rng(seed);
    // Returns a value from 0 to n - 1. It needs n of at least 1, since n - 1 would wrap around for
    // zero.
    auto pick = [&rng](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    ProbeManager m;
    Model model;
    std::vector<Probe*> owned;  // made with addNow false
    for (int step = 0; step < 1500; ++step) {
      switch (pick(9)) {
        case 0: {  // Create, filed
          const uint32_t expected = model.NextFree();
          Probe* c = m.Create(1, false, true);
          ASSERT_EQ(c->id.instance_id, expected);
          model.File(c, expected);
          break;
        }
        case 1: {  // Create, owned by the caller
          const uint32_t expected = model.NextFree();
          Probe* c = m.Create(1, false, false);
          ASSERT_EQ(c->id.instance_id, expected);
          owned.push_back(c);
          break;
        }
        case 2: {  // Remove by handle, filed or not
          // Ids are drawn from 0 to 23, a range small enough that hits, misses and collisions all
          // come up during the run.
          const uint32_t id = static_cast<uint32_t>(pick(24));
          if (auto i = model.Find(id)) model.Unfile(*i);
          m.Remove(BaseHandle{42, id, true});
          break;
        }
        case 3: {  // RemoveComponent of a filed, pending or owned component
          std::vector<Probe*> all;
          for (const auto& f : model.dense) all.push_back(f.component);
          all.insert(all.end(), model.pending.begin(), model.pending.end());
          all.insert(all.end(), owned.begin(), owned.end());
          // With nothing to remove, pick() would be called with zero, so the step ends here.
          if (all.empty()) break;
          Probe* victim = all[pick(all.size())];
          if (auto i = model.Find(victim)) {
            model.Unfile(*i);
          } else if (auto p = std::find(model.pending.begin(), model.pending.end(), victim);
                     p != model.pending.end()) {
            model.pending.erase(p);
          } else {
            owned.erase(std::find(owned.begin(), owned.end(), victim));
          }
          m.RemoveComponent(victim);
          break;
        }
        case 4: {  // CreatePending with a saved id that may collide
          Probe* c = m.CreatePending(true);
          c->id = BaseHandle{42, static_cast<uint32_t>(pick(24)), true};
          model.pending.push_back(c);
          break;
        }
        case 5: {  // FlushPending: a saved id is kept when free
          for (Probe* c : model.pending) {
            uint32_t id = c->id.instance_id;
            // Earlier entries of this loop are already filed in the model, so of two pending
            // components that both saved a free 5, the first keeps it and the second is
            // renumbered.
            if (model.Filed(id)) id = model.NextFree();
            model.File(c, id);
          }
          model.pending.clear();
          m.FlushPending();
          break;
        }
        case 6: {  // Clear, now and then
          // Clearing on one pick in six lets the lists grow between clears. The model leaves its
          // pending list alone, as Clear() does.
          if (pick(6) != 0) break;
          m.Clear();
          model.dense.clear();
          model.counter = 0;
          break;
        }
        case 7: {  // CloneFrom a filed or absent handle
          const uint32_t id = static_cast<uint32_t>(pick(24));
          const bool filed = model.Filed(id);
          Probe* copy = m.CloneFrom(2, BaseHandle{0, id, false});
          if (!filed) {
            ASSERT_EQ(copy, nullptr);
            break;
          }
          // The model advances its counter only after the filed check, because cloning from an
          // absent handle leaves the manager's counter where it was.
          const uint32_t expected = model.NextFree();
          ASSERT_NE(copy, nullptr);
          ASSERT_EQ(copy->id.instance_id, expected);
          model.File(copy, expected);
          break;
        }
        case 8: {  // CreateWithId, free or taken
          const uint32_t id = static_cast<uint32_t>(pick(24));
          Probe* c = m.CreateWithId(3, id, true);
          // The model has not been changed yet, so this still answers whether the id was taken
          // before the call.
          if (model.Filed(id)) {
            ASSERT_EQ(c, nullptr);
          } else {
            ASSERT_NE(c, nullptr);
            model.File(c, id);
          }
          break;
        }
      }
      ExpectAgrees(m, model, owned, step);
      // A fatal assertion inside ExpectAgrees() returns from that function alone, so the run has
      // to be stopped here before it goes on with a model that no longer matches.
      if (::testing::Test::HasFatalFailure()) return;
    }
    // These belong to the test; filed and pending components are deleted by the manager's
    // destructor when the pass for this seed ends.
    for (Probe* c : owned) delete c;
  }
  EXPECT_EQ(Probe::live, 0);
}

TEST(ComponentManager, ADyingManagerDeletesWhatItStillOwns) {
  {
    // The inner scope ends the manager's life before the count is read. Two components are still
    // pending and one is filed, so the destructor has to empty both lists.
    ProbeManager m;
    m.CreatePending(true);
    m.CreatePending(true);
    m.Create(0, false, true);
  }
  EXPECT_EQ(Probe::live, 0);
}

}  // namespace
