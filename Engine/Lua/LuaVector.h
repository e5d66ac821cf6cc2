#pragma once
#include <string>

#include "Engine/Math/Vector.h"

class LuaState;

// x, y and z joined by commas, each in the standard stream's default float
// format (6 significant digits): "1,2.5,-3".
std::string Vector3fText(const Vector3f& v);

// The usertype "Vector3f": fields x, y, z; Vector3f.new() and
// Vector3f.new(x, y, z); == compares the three floats exactly, < orders by x,
// then z, then y; tostring gives Vector3fText. Registered by the Lua system
// and again by the transform system, which must not lose any of it.
void RegisterVector3f(LuaState& lua);
