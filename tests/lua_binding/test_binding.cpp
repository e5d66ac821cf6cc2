// Usertypes on small test classes: members in place, bases, constructors,
// re-registration, argument checks, exceptions, lists, enumerations, ids.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "BindingTestClasses.h"

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// A state with the test classes and a Holder, Player and Boss owned by C++.
struct Fixture {
  LuaState lua;
  Holder holder;
  Player player;
  Boss boss;
  // Address that TakeScored last received, so a test can check the pointer itself and not only the
  // score read through it.
  Scored* lastScored = nullptr;

  Fixture() {
    RegisterVec(lua);
    RegisterHolder(lua);
    RegisterPlayer(lua);
    // The reference return type is spelled out because a plain lambda would return a copy, and
    // script writes would then miss the member. The lambdas capture this, so the fixture must stay
    // at its address while scripts run.
    lua.SetFunction("GetHolder", [this]() -> Holder& { return holder; });
    lua.SetFunction("GetPlayer", [this]() -> Player& { return player; });
    lua.SetFunction("GetBoss", [this]() -> Boss* { return &boss; });
    // The conversion to the base moves the pointer to the Scored part, so the script gets the same
    // player under another type and address.
    lua.SetFunction("AsScored", [](Player& p) -> Scored& { return p; });
    lua.SetFunction("TakeScored", [this](Scored& s) {
      lastScored = &s;
      return s.score;
    });
  }
};

TEST(LuaBinding, MembersAreReferencesIntoTheirOwner) {
  Fixture f;
  Eval(f.lua,
       "local h = GetHolder()\n"
       "h.pos.x = 1\n"
       "local p = h.pos\n"
       "p.y = 2\n"
       "h.inner.v.z = 3\n"
       "h.inner.a = 4\n");
  // x was written through h.pos and y through the kept p; both must have landed in the same Vec.
  EXPECT_EQ(f.holder.pos, Vec(1, 2, 0));
  EXPECT_EQ(f.holder.inner.v.z, 3.0f);
  EXPECT_EQ(f.holder.inner.a, 4);
  f.holder.pos.y = 5;  // changes made by C++ are seen through a kept reference
  // y is a float, and Lua writes a float with a whole value as 5.0, not 5.
  EXPECT_EQ(Eval(f.lua, "local p = GetHolder().pos; return p.y"), "5.0");

  // Assigning a whole member copies into it; a value result is a copy; a
  // reference result is the member itself.
  Eval(f.lua, "GetHolder().pos = Vec.new(7, 8, 9)");
  EXPECT_EQ(f.holder.pos, Vec(7, 8, 9));
  Eval(f.lua, "local c = GetHolder():GetPos(); c.x = 100");
  EXPECT_EQ(f.holder.pos.x, 7.0f);
  Eval(f.lua, "GetHolder():PosRef().x = 50");
  EXPECT_EQ(f.holder.pos.x, 50.0f);

  // A member of a value that Lua owns keeps that value alive.
  lua_State* L = f.lua.L();
  f.lua.NewUsertype<Counted>("Counted").Constructor<>().Field("v", &Counted::v);
  // After this line only the member reference leads to the Counted object. If it did not hold its
  // owner, the collections would finalise the object and the write to kept.x would touch freed
  // memory.
  EXPECT_EQ(Eval(f.lua,
                 "kept = Counted.new().v\n"
                 "collectgarbage(); collectgarbage()\n"
                 "kept.x = 5\n"
                 "return kept.x"),
            "5.0");
  // Exactly one instance means that the owner survived and that reading v did not copy it.
  EXPECT_EQ(Counted::live, 1);
  Eval(f.lua, "kept = nil; collectgarbage(); collectgarbage()");
  EXPECT_EQ(Counted::live, 0);
  // The calls above must leave the Lua stack as they found it; a leftover value would pile up with
  // each call.
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST(LuaBinding, BaseClassNotAtOffsetZero) {
  Fixture f;
  // The premise: Scored starts after Named inside Player.
  ASSERT_NE(static_cast<void*>(static_cast<Scored*>(&f.player)), static_cast<void*>(&f.player));

  // 42 plus 1 gives score 43, followed by the label and the 3 lives. The score goes through the
  // second base, so without the pointer shift the write would land in the Named part.
  EXPECT_EQ(Eval(f.lua,
                 "local p = GetPlayer()\n"
                 "p.score = 42\n"
                 "p:AddScore(1)\n"
                 "p.label = 'hero'\n"
                 "return p:Score() .. p:Label() .. p.lives"),
            "43hero3");
  EXPECT_EQ(f.player.score, 43);
  EXPECT_EQ(f.player.label, "hero");

  EXPECT_EQ(Eval(f.lua, "return TakeScored(GetPlayer())"), "43");
  // Comparing addresses shows that the argument was shifted to the Scored part.
  EXPECT_EQ(f.lastScored, static_cast<Scored*>(&f.player));

  // Two levels down: Boss declares only Player, Player declares Scored.
  f.boss.score = 5;
  // 5 plus 2 gives 7, then phase 1 and the default label, hence 71named.
  EXPECT_EQ(Eval(f.lua, "local b = GetBoss(); b:AddScore(2); return b.score .. b.phase .. b:Label()"),
            "71named");
  EXPECT_EQ(Eval(f.lua, "return TakeScored(GetBoss())"), "7");
  EXPECT_EQ(f.lastScored, static_cast<Scored*>(&f.boss));

  // A pointer pushed as the base class reaches the same object.
  Eval(f.lua, "AsScored(GetPlayer()).score = 1");
  EXPECT_EQ(f.player.score, 1);
}

TEST(LuaBinding, NewOverloads) {
  Fixture f;
  EXPECT_EQ(Eval(f.lua, "return tostring(Vec.new())"), "0,0,0");
  EXPECT_EQ(Eval(f.lua, "return tostring(Vec.new(1, 2.5, -3))"), "1,2.5,-3");
  // One argument fits neither the empty constructor nor the one with three floats; the message
  // lists the types that were passed.
  EXPECT_THAT(EvalError(f.lua, "Vec.new(1)"),
              HasSubstr("no overload of 'Vec.new' matches the arguments (number)"));
  // Here the count fits the second constructor but the strings are not numbers, so the types
  // decide as well.
  EXPECT_THAT(EvalError(f.lua, "Vec.new('a', 'b', 'c')"),
              HasSubstr("no overload of 'Vec.new' matches the arguments (string, string, string)"));
  EXPECT_EQ(Eval(f.lua, "return tostring(Player.new)"), "nil");  // registered without constructor

  // Values made by "new" belong to Lua: collected, and finalised at close.
  f.lua.NewUsertype<Counted>("Counted").Constructor<>();
  Eval(f.lua, "for i = 1, 10 do Counted.new() end; collectgarbage(); collectgarbage()");
  EXPECT_EQ(Counted::live, 0);
  Eval(f.lua, "keep = Counted.new()");
  EXPECT_EQ(Counted::live, 1);
  // keep is still a reachable global, so only closing the state can finalise it. The fixture's
  // destructor later runs on a state that is already closed.
  f.lua.Close();
  EXPECT_EQ(Counted::live, 0);
}

TEST(LuaBinding, OverloadedFunctionsAndMetamethods) {
  Fixture f;
  // The type of the Lua argument picks the function; a table fits none of the three and raises an
  // error.
  f.lua.SetFunction("Kind", LuaOverloaded([](int) { return std::string("number"); },
                                          [](const std::string&) { return std::string("string"); },
                                          [](const Vec&) { return std::string("vec"); }));
  EXPECT_EQ(Eval(f.lua, "return Kind(1) .. Kind('x') .. Kind(Vec.new())"), "numberstringvec");
  EXPECT_THAT(EvalError(f.lua, "Kind({})"), HasSubstr("no overload of 'Kind' matches the arguments (table)"));

  // Two separate objects are equal here because Vec registers an __eq that compares the
  // coordinates.
  EXPECT_EQ(Eval(f.lua, "return tostring(Vec.new(1, 2, 3) == Vec.new(1, 2, 3))"), "true");
  // Vec's __eq cannot take a Holder, yet comparing unlike types has to give false and not an
  // argument error.
  EXPECT_EQ(Eval(f.lua, "return tostring(Vec.new(1, 2, 3) == GetHolder())"), "false");
  EXPECT_EQ(Eval(f.lua, "return tostring(Vec.new(1, 0, 0) < Vec.new(2, 0, 0))"), "true");
  // Holder registers no __tostring, so the text begins with the class name; only those first eight
  // characters are compared.
  EXPECT_EQ(Eval(f.lua, "return tostring(GetHolder()):sub(1, 8)"), "Holder: ");
}

TEST(LuaBinding, ReRegistrationReplaces) {
  LuaState lua;
  lua.NewUsertype<Vec>("Vec").Constructor<>().Field("x", &Vec::x).Field("z", &Vec::z).Meta(
      "__tostring", [](const Vec&) { return std::string("first"); });
  lua.SetFunction("Answer", []() { return 1; });
  lua.NewEnum("Mode", {{"A", 1}});
  // This object is made under the first definition and kept in a global, to be used again after
  // the second one replaces it.
  Eval(lua, "old = Vec.new(); old.x = 1");

  // The second definition drops the empty constructor, z and __tostring, and adds y and Sum.
  // Whatever still worked from the first would show that the two were merged.
  lua.NewUsertype<Vec>("Vec")
      .Constructor<float, float, float>()
      .Field("x", &Vec::x)
      .Field("y", &Vec::y)
      .Method("Sum", [](const Vec& v) { return v.x + v.y + v.z; });
  lua.SetFunction("Answer", []() { return 2; });
  lua.NewEnum("Mode", {{"B", 2}});

  EXPECT_THAT(EvalError(lua, "Vec.new()"), HasSubstr("no overload of 'Vec.new'"));
  EXPECT_EQ(Eval(lua, "return Vec.new(1, 2, 3):Sum()"), "6.0");
  // Objects made before see the new definition.
  EXPECT_EQ(Eval(lua, "old.y = 4; return old:Sum()"), "5.0");
  // Reading a field that is no longer registered gives nil, while writing it is an error.
  EXPECT_EQ(Eval(lua, "return tostring(old.z)"), "nil");
  EXPECT_THAT(EvalError(lua, "old.z = 1"), HasSubstr("Vec has no field 'z'"));
  EXPECT_THAT(Eval(lua, "return tostring(old)"), StartsWith("Vec: "));
  EXPECT_EQ(Eval(lua, "return Answer()"), "2");
  // The new enumeration replaces the old one whole: A is gone and only B is left.
  EXPECT_EQ(Eval(lua, "return tostring(Mode.A) .. Mode.B"), "nil2");

  // Under another name the old global goes.
  lua.NewUsertype<Vec>("Vector").Constructor<>().Field("x", &Vec::x);
  // The same C++ type now goes by the name Vector, so the global Vec reads nil and x of a new
  // object is 0.0.
  EXPECT_EQ(Eval(lua, "return tostring(Vec) .. Vector.new().x"), "nil0.0");
}

TEST(LuaBinding, WrongArgumentTypesRaiseLuaErrors) {
  struct Case {
    const char* code;
    const char* message;
  };
  // Argument numbers do not count the object before the colon: in SetCount('abc') the string is
  // #1. With a dot, SetCount(5) passes 5 as the object itself, so the message asks for a Holder.
  const Case cases[] = {
      {"GetHolder():SetCount('abc')", "bad argument #1 to 'SetCount' (number expected, got string)"},
      {"GetHolder():SetCount()", "bad argument #1 to 'SetCount' (number expected, got no value)"},
      {"GetHolder():SetCount(1e300)", "number has no integer representation"},
      {"GetHolder():SetCount(0/0)", "number has no integer representation"},
      {"GetHolder().SetCount(5)", "bad argument #1 to 'SetCount' (Holder expected, got number)"},
      {"GetHolder().SetCount(GetPlayer(), 5)", "(Holder expected, got Player)"},
      {"GetHolder():Add(1, {})", "bad argument #2 to 'Add' (number expected, got table)"},
      {"TakeScored(GetHolder())", "bad argument #1 to 'TakeScored' (Scored expected, got Holder)"},
      {"TakeScored(nil)", "(Scored expected, got nil)"},
      {"TakeScored(Vec)", "(Scored expected, got table)"},
      {"GetHolder().count = 'x'", "bad value for field 'count' of Holder (number expected, got string)"},
      {"GetHolder().small = 300", "bad value for field 'small' of Holder (number out of range)"},
      {"GetHolder().ucount = -1", "bad value for field 'ucount' of Holder (number out of range)"},
      {"GetHolder().pos = 5", "bad value for field 'pos' of Holder (Vec expected, got number)"},
      {"GetHolder().numbers = {1, 'x'}", "(element 2: number expected, got string)"},
      {"GetHolder().numbers = 4", "(table expected, got number)"},
      {"GetHolder().nosuch = 1", "Holder has no field 'nosuch'"},
      {"GetHolder().SetCount = 1", "cannot assign to method 'SetCount' of Holder"},
      {"GetHolder().fixed = 1", "field 'fixed' of Holder is read-only"},
      {"GetHolder().target = Vec.new()", "an object owned by the script cannot be kept by the engine"},
  };
  // Each case gets a fresh fixture, so a write that slipped through in one cannot affect the next.
  for (const Case& c : cases) {
    Fixture f;
    // 11 is neither the default count nor a value used by a case, so any write to count would
    // show.
    f.holder.count = 11;
    const std::string error = EvalError(f.lua, c.code);
    EXPECT_THAT(error, HasSubstr(c.message)) << c.code;
    // EvalError names the chunk test and each case is a single line, so every message must begin
    // with that position.
    EXPECT_THAT(error, StartsWith("test:1: ")) << c.code;
    EXPECT_EQ(f.holder.count, 11) << c.code;
    // In the case {1, 'x'} the first element is valid, so the whole list has to be converted
    // before the field is replaced.
    EXPECT_EQ(f.holder.numbers, (std::vector<int>{1, 2, 3})) << c.code;
    EXPECT_EQ(f.holder.target, nullptr) << c.code;
  }
}

TEST(LuaBinding, CppExceptionsBecomeLuaErrors) {
  {
    // The state lives in an inner block, so it is closed before the last count of Fragile objects.
    LuaState lua;
    // The vector gives the throw something to unwind: a Lua error that jumped over this frame
    // would leak its strings. The return is never reached; it only gives the lambda a result type.
    lua.SetFunction("Explode", [](const std::string& what) {
      std::vector<std::string> junk(50, std::string(100, 'x'));
      throw std::runtime_error("exploded: " + what);
      return junk.size();
    });
    // An int carries no message text, so this takes the path for exceptions not derived from
    // std::exception.
    lua.SetFunction("ThrowInt", []() { throw 42; });
    // The lua_State is supplied by the binding and not by the script: RaiseLua(7) fills n. The
    // error raised by Lua itself must pass through with its text intact.
    lua.SetFunction("RaiseLua", [](lua_State* L, int n) { return luaL_error(L, "raised from C++ with %d", n); });
    lua.NewUsertype<Fragile>("Fragile").Constructor<int>().Property(
        "text", [](const Fragile& f) { return f.text; },
        [](Fragile&, const std::string&) { throw std::length_error("text is fixed"); });

    EXPECT_THAT(EvalError(lua, "Explode('now')"), HasSubstr("test:1: exploded: now"));
    EXPECT_EQ(Eval(lua, "local ok, m = pcall(Explode, 'a'); return tostring(ok) .. ' ' .. m"),
              "false exploded: a");  // called by pcall: no script line
    EXPECT_THAT(EvalError(lua, "ThrowInt()"), HasSubstr("unknown C++ exception"));
    EXPECT_THAT(EvalError(lua, "RaiseLua(7)"), HasSubstr("raised from C++ with 7"));
    EXPECT_THAT(EvalError(lua, "Fragile.new(-1)"), HasSubstr("negative size"));
    // The constructor throws before it counts itself, so live stays 0. It would be -1 if Lua
    // finalised the object that was never completed.
    EXPECT_EQ(Fragile::live, 0);
    EXPECT_THAT(EvalError(lua, "local f = Fragile.new(2); f.text = 'x'"), HasSubstr("text is fixed"));
    EXPECT_EQ(Eval(lua, "return #Fragile.new(1).text"), "64");
    // The state goes on working after all of these.
    EXPECT_EQ(Eval(lua, "return 1 + 1"), "2");
  }
  // Nothing Lua made is left once the state is gone (AddressSanitizer's leak
  // check covers the rest).
  EXPECT_EQ(Fragile::live, 0);
}

TEST(LuaBinding, ListsNilAndEnumerations) {
  Fixture f;
  f.lua.SetFunction("Numbers", []() { return std::vector<int>{3, 1, 2}; });
  f.lua.SetFunction("Points", []() { return std::deque<Vec>{Vec(1, 0, 0), Vec(2, 0, 0)}; });
  Holder second;
  second.count = 9;
  // The list holds pointers, not copies, so a script that sets t[2].count changes second.
  f.lua.SetFunction("Holders", [&]() { return std::vector<Holder*>{&f.holder, &second}; });
  // The return type is needed because nullptr alone would not tell the binding which class is
  // meant.
  f.lua.SetFunction("Nothing", []() -> Holder* { return nullptr; });
  f.lua.SetFunction("Maybe", [](bool give) { return give ? std::optional<int>(5) : std::nullopt; });
  f.lua.SetFunction("Sum", [](const std::vector<double>& values) {
    double s = 0;
    for (double v : values) s += v;
    return s;
  });

  // The length 3 comes first, then the elements in their order, counted from 1 as in Lua.
  EXPECT_EQ(Eval(f.lua, "local t = Numbers(); return #t .. t[1] .. t[2] .. t[3]"), "3312");
  // A deque becomes a table just like a vector: length 2, then x of the second point, 2.0.
  EXPECT_EQ(Eval(f.lua, "local t = Points(); return #t .. t[2].x"), "22.0");
  EXPECT_EQ(Eval(f.lua, "local t = Holders(); t[2].count = 10; return t[1].name"), "holder");
  EXPECT_EQ(second.count, 10);
  EXPECT_EQ(Eval(f.lua, "return tostring(Nothing()) .. tostring(Maybe(false)) .. Maybe(true)"), "nilnil5");
  EXPECT_EQ(Eval(f.lua, "return Sum({1, 2, 3.5})"), "6.5");

  // A list field reads as a copy and is replaced by assignment.
  EXPECT_EQ(Eval(f.lua, "local h = GetHolder(); h.numbers[1] = 99; return h.numbers[1]"), "1");
  Eval(f.lua, "GetHolder().numbers = {4, 5}");
  EXPECT_EQ(f.holder.numbers, (std::vector<int>{4, 5}));
  // Null pointers are nil; pointer fields take engine objects and nil.
  EXPECT_EQ(Eval(f.lua, "return tostring(GetHolder().target)"), "nil");
  // pos belongs to the C++ holder, so its address may be stored, unlike a Vec made by the script,
  // which Lua could collect while the field still points to it.
  Eval(f.lua, "GetHolder().target = GetHolder().pos");
  EXPECT_EQ(f.holder.target, &f.holder.pos);
  Eval(f.lua, "GetHolder().target = nil");
  EXPECT_EQ(f.holder.target, nullptr);

  // Enumerations: named integers, read-only.
  EXPECT_EQ(Eval(f.lua, "return Color.Red .. Color.Blue .. tostring(Color.Purple)"), "02nil");
  EXPECT_EQ(Eval(f.lua, "return tostring(GetHolder().color == Color.Green)"), "true");
  Eval(f.lua, "GetHolder().color = Color.Blue");
  EXPECT_EQ(f.holder.color, Color::Blue);
  EXPECT_THAT(EvalError(f.lua, "Color.Red = 5"), HasSubstr("the enumeration 'Color' is read-only"));
  // Though writes are refused, pairs must still list the names: 0 plus 1 plus 2 is 3.
  EXPECT_EQ(Eval(f.lua, "local n = 0; for k, v in pairs(Color) do n = n + v end; return n"), "3");
}

TEST(LuaBinding, NumbersToIntegersRoundHalfAwayFromZero) {
  struct Case {
    const char* argument;
    const char* unsignedId;  // through LuaId<uint32_t>
    const char* signedId;    // through LuaId<int>
  };
  // Rounding comes before the range check. 4294967295.4 rounds down and still fits 32 unsigned
  // bits, while 4294967295.5 rounds up to 4294967296 and gives nil. Likewise -0.4 becomes 0 and is
  // valid as unsigned.
  const Case cases[] = {
      {"3", "3", "3"},
      {"2.5", "3", "3"},
      {"-2.5", "nil", "-3"},
      {"2.4999", "2", "2"},
      {"0.5", "1", "1"},
      {"-0.4", "0", "0"},
      {"-1", "nil", "-1"},
      {"4294967295", "4294967295", "nil"},
      {"4294967295.4", "4294967295", "nil"},
      {"4294967295.5", "nil", "nil"},
      {"2147483647.5", "2147483648", "nil"},
      {"-2147483648.4", "nil", "-2147483648"},
      {"0/0", "nil", "nil"},
      {"math.huge", "nil", "nil"},
      {"-math.huge", "nil", "nil"},
      {"'7'", "7", "7"},
  };
  LuaState lua;
  // A number that does not fit comes back as nil here and raises no error, unlike SetCount(1e300)
  // on a plain int.
  lua.SetFunction("UnsignedId", [](LuaId<std::uint32_t> id) { return id.value; });
  lua.SetFunction("SignedId", [](LuaId<int> id) { return id.value; });
  for (const Case& c : cases) {
    EXPECT_EQ(Eval(lua, std::string("return tostring(UnsignedId(") + c.argument + "))"), c.unsignedId)
        << c.argument;
    EXPECT_EQ(Eval(lua, std::string("return tostring(SignedId(") + c.argument + "))"), c.signedId) << c.argument;
  }
  // Nil is kept for numbers that do not fit. The text '7' converts, but text that is no number, or
  // a missing argument, is an error.
  EXPECT_THAT(EvalError(lua, "UnsignedId('x')"), HasSubstr("number expected, got string"));
  EXPECT_THAT(EvalError(lua, "UnsignedId()"), HasSubstr("number expected, got no value"));

  // Plain integer arguments and fields round the same way.
  Fixture f;
  // 2.5 gives 3, where rounding half to even would give 2.
  Eval(f.lua, "GetHolder():SetCount(2.5)");
  EXPECT_EQ(f.holder.count, 3);
  Eval(f.lua, "GetHolder().count = -2.5");
  EXPECT_EQ(f.holder.count, -3);
}

TEST(LuaBinding, UserdataNamingTheSameObjectCompareEqual) {
  Fixture f;
  struct Case {
    const char* expression;
    const char* result;
  };
  // Of these classes only Vec registers an __eq, so the others compare by the C++ object they
  // name: two new Holders with equal contents differ. The AsScored rows hold different addresses
  // for one player, so the base offset must be taken into account, in either order of the
  // operands.
  const Case cases[] = {
      {"GetHolder() == GetHolder()", "true"},
      {"GetHolder().pos == GetHolder().pos", "true"},  // Vec's own __eq
      {"GetHolder().inner == GetHolder().inner", "true"},
      {"GetPlayer() == GetPlayer()", "true"},
      {"AsScored(GetPlayer()) == GetPlayer()", "true"},
      {"GetPlayer() == AsScored(GetPlayer())", "true"},
      {"GetPlayer() == GetBoss()", "false"},
      {"Holder.new() == Holder.new()", "false"},
      {"GetHolder() == GetPlayer()", "false"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Eval(f.lua, std::string("return tostring(") + c.expression + ")"), c.result) << c.expression;
  }
}

}  // namespace
