#pragma once
#include <cstdint>

// How many fields scripts and the property layer have written, in objects of
// any kind. A cache built from objects' fields (the physics queries' tree of
// box colliders) compares it with the count it last saw to know whether it
// must look at the objects again. Main thread only.
inline std::uint64_t g_FieldWrites = 0;
