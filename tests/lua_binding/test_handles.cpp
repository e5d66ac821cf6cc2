// Userdata for objects the engine destroys: held by handle and serial,
// resolved at every use.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "BindingTestClasses.h"

using ::testing::HasSubstr;

namespace {

// Like a component: a polymorphic first base (the property root of the
// engine's components) and the base holding the owner's id second.
struct ThingProps {
  virtual ~ThingProps() = default;
  int propertyCount = 2;
};
struct ThingBase {
  std::uint32_t entityID = 0;
  std::uint64_t serial = 0;
  std::uint32_t fGetEntityID() const { return entityID; }
};
struct Thing : ThingProps, ThingBase {
  int hp = 10;
  Vec pos;
  std::string name = "thing";
  void Hit(int damage) { hp -= damage; }
};

// Owns the things by id, as a component manager does: ids are reused, serials
// are not; a lookup is a map lookup.
struct World {
  std::unordered_map<std::uint32_t, std::unique_ptr<Thing>> things;

  Thing& Create(std::uint32_t id, int hp) {
    auto thing = std::make_unique<Thing>();
    thing->entityID = id;
    thing->serial = LuaHandle::NewSerial();
    thing->hp = hp;
    Thing& result = *thing;
    things[id] = std::move(thing);
    return result;
  }
  Thing* Find(std::uint32_t id) {
    auto it = things.find(id);
    return it == things.end() ? nullptr : it->second.get();
  }
  Thing* Resolve(const LuaHandle& h) {
    Thing* t = Find(h.id);
    return t && t->serial == h.serial ? t : nullptr;
  }
};

constexpr std::uint32_t kThingType = 77;

LuaHandle ThingHandle(const ThingBase& t) { return LuaHandle{kThingType, t.entityID, 0, t.serial}; }

// Holds a pointer to a thing, as gameplay records do.
struct Tracker {
  Thing* watched = nullptr;
};

struct Fixture {
  LuaState lua;
  World world;
  Tracker tracker;

  Fixture() {
    RegisterVec(lua);
    lua.NewUsertype<ThingBase>("ThingBase")
        .Handles(&ThingHandle, [this](const LuaHandle& h) -> ThingBase* { return world.Resolve(h); })
        .Field("entityID", &ThingBase::entityID)
        .Method("fGetEntityID", &ThingBase::fGetEntityID);
    lua.NewUsertype<Thing>("Thing")
        .Base<ThingBase>()
        .Handles([](const Thing& t) { return ThingHandle(t); },
                 [this](const LuaHandle& h) { return world.Resolve(h); })
        .Constructor<>()
        .Field("hp", &Thing::hp)
        .Field("pos", &Thing::pos)
        .Field("name", &Thing::name)
        .Method("Hit", &Thing::Hit);
    lua.NewUsertype<Tracker>("Tracker").Field("watched", &Tracker::watched);
    lua.SetFunction("GetThing", [this](LuaId<std::uint32_t> id) -> Thing* { return id ? world.Find(*id) : nullptr; });
    lua.SetFunction("AsBase", [](Thing& t) -> ThingBase& { return t; });
    lua.SetFunction("HpOf", [](const Thing& t) { return t.hp; });
    lua.SetFunction("GetTracker", [this]() -> Tracker& { return tracker; });
  }
};

TEST(LuaHandles, DestroyedObjectReadsNilAndRefusesCallsAndWrites) {
  Fixture f;
  f.world.Create(1, 10);
  EXPECT_EQ(Eval(f.lua,
                 "t = GetThing(1)\n"
                 "p = t.pos\n"
                 "base = AsBase(t)\n"
                 "GetTracker().watched = t\n"
                 "w = GetTracker().watched\n"
                 "t:Hit(3); p.x = 2\n"
                 "return t.hp .. p.x .. t.entityID .. base:fGetEntityID() .. w.hp"),
            "72.0117");
  EXPECT_EQ(f.world.Find(1)->pos.x, 2.0f);

  f.world.things.erase(1);  // the memory is freed

  EXPECT_EQ(Eval(f.lua,
                 "return tostring(t.hp) .. tostring(p.x) .. tostring(t.name) .. tostring(t.entityID) .. "
                 "tostring(base.entityID) .. tostring(w.hp)"),
            "nilnilnilnilnilnil");
  const char* refused[][2] = {
      {"t:Hit(1)", "calling 'Hit' on bad self (the Thing no longer exists)"},
      {"t:fGetEntityID()", "(the Thing no longer exists)"},
      {"base:fGetEntityID()", "(the ThingBase no longer exists)"},
      {"HpOf(t)", "bad argument #1 to 'HpOf' (the Thing no longer exists)"},
      {"t.hp = 1", "cannot set field 'hp': the Thing no longer exists"},
      {"p.x = 1", "cannot set field 'x': the Vec no longer exists"},
      {"t.pos = Vec.new()", "the Thing no longer exists"},
  };
  for (const auto& c : refused) EXPECT_THAT(EvalError(f.lua, c[0]), HasSubstr(c[1])) << c[0];
  // A method still reads as a function; only calling it fails.
  EXPECT_EQ(Eval(f.lua, "return type(t.Hit)"), "function");
}

TEST(LuaHandles, ReusedIdIsAnotherObject) {
  Fixture f;
  f.world.Create(1, 10);
  Eval(f.lua, "old = GetThing(1); oldPos = old.pos");
  f.world.things.erase(1);
  f.world.Create(1, 99);  // a newcomer takes the id (ids restart at each level load)

  EXPECT_EQ(Eval(f.lua, "return tostring(old.hp) .. tostring(oldPos.x) .. GetThing(1).hp"), "nilnil99");
  EXPECT_THAT(EvalError(f.lua, "old:Hit(1)"), HasSubstr("no longer exists"));
  EXPECT_EQ(f.world.Find(1)->hp, 99);
  EXPECT_EQ(Eval(f.lua, "return tostring(old == GetThing(1)) .. tostring(GetThing(1) == GetThing(1))"),
            "falsetrue");
}

TEST(LuaHandles, SameObjectComparesEqualWhateverItWasPushedAs) {
  Fixture f;
  f.world.Create(1, 10);
  f.world.Create(2, 10);
  EXPECT_EQ(Eval(f.lua,
                 "local a, b = GetThing(1), GetThing(2)\n"
                 "return tostring(a == GetThing(1)) .. tostring(a == b) .. tostring(AsBase(a) == a)"),
            "truefalsetrue");
  // Still the same name after the object is gone.
  Eval(f.lua, "keep1, keep2 = GetThing(1), AsBase(GetThing(1))");
  f.world.things.erase(1);
  EXPECT_EQ(Eval(f.lua, "return tostring(keep1 == keep2)"), "true");
}

TEST(LuaHandles, ObjectsMadeByNewBelongToLua) {
  Fixture f;
  // Not in the world, so not reachable by handle: a plain value the script owns.
  EXPECT_EQ(Eval(f.lua, "local t = Thing.new(); t:Hit(4); t.pos.y = 1; return t.hp .. t.pos.y .. HpOf(t)"),
            "61.06");
  EXPECT_TRUE(f.world.things.empty());
  // The engine keeps no pointer to it.
  EXPECT_THAT(EvalError(f.lua, "GetTracker().watched = Thing.new()"),
              HasSubstr("an object owned by the script cannot be kept by the engine"));
  EXPECT_EQ(f.tracker.watched, nullptr);
}

}  // namespace
