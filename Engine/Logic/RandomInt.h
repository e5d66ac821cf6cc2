#pragma once
// The logic's random numbers: every random choice of the gameplay (the
// voices of the states) draws its index here.
#include <functional>

// A uniform integer in [a, b], both ends included, from a Mersenne Twister
// seeded from the system's random device at every call. Given b < a, the
// ends are taken the other way round.
int RandomInt(int a, int b);

// Puts a source of the tests' own in place of the generator (empty: the
// generator again); answers the one it replaces. The source's answer is
// clamped into [a, b].
std::function<int(int, int)> SetRandomIntSourceForTesting(std::function<int(int, int)> source);
