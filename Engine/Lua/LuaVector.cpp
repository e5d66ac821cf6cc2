/*
 * Gives scripts the vector as a value type whose tostring goes through the same text function as
 * C++ callers.
 */
#include "Engine/Lua/LuaVector.h"

#include <locale>
#include <sstream>

#include "Engine/Lua/LuaState.h"

std::string Vector3fText(const Vector3f& v) {
  std::ostringstream text;
  // The classic locale fixes the decimal point as a dot; with a decimal comma, 2.5 would blend
  // into the separators.
  text.imbue(std::locale::classic());
  text << v.x << ',' << v.y << ',' << v.z;
  return text.str();
}

void RegisterVector3f(LuaState& lua) {
  lua.NewUsertype<Vector3f>("Vector3f")
      .Constructor<>()
      .Constructor<float, float, float>()
      .Field("x", &Vector3f::x)
      .Field("y", &Vector3f::y)
      .Field("z", &Vector3f::z)
      .Meta("__eq", [](const Vector3f& a, const Vector3f& b) { return a == b; })
      .Meta("__lt", [](const Vector3f& a, const Vector3f& b) { return a < b; })
      .Meta("__tostring", [](const Vector3f& v) { return Vector3fText(v); });
}
