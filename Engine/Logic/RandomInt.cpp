/*
 * Draws integers from a fresh generator, or from a replaceable source when one is set.
 */
#include "Engine/Logic/RandomInt.h"

#include <algorithm>
#include <random>
#include <utility>

namespace {
std::function<int(int, int)>& Source() {
  static std::function<int(int, int)> source;
  return source;
}
}  // namespace

int RandomInt(int a, int b) {
  // Both std::clamp and the distribution need ordered ends; RandomInt(5, 2) draws from 2 to 5.
  if (b < a) std::swap(a, b);
  if (const auto& source = Source()) return std::clamp(source(a, b), a, b);
  std::random_device device;
  std::mt19937 generator(device());
  return std::uniform_int_distribution<int>(a, b)(generator);
}

std::function<int(int, int)> SetRandomIntSourceForTesting(std::function<int(int, int)> source) {
  return std::exchange(Source(), std::move(source));
}
