/*
 * Times the 4x4 matrix product, inverse and look-at; the product and look-at nudge an input after
 * each pass, so the work cannot be moved out of the loop.
 */
#include <benchmark/benchmark.h>

#include "Engine/Math/Matrix4x4.h"

// Entries 0, 5, 10 and 15, the diagonal, get 2 more; evenly stepped values alone would make a
// singular matrix.
static Matrix4x4 SampleMatrix(float s) {
  Matrix4x4 m;
  for (int i = 0; i < 16; ++i) m.m[i] = s + 0.37f * static_cast<float>(i) + (i % 5 == 0 ? 2.0f : 0.0f);
  return m;
}

static void BM_MatrixProduct(benchmark::State& state) {
  Matrix4x4 a = SampleMatrix(0.5f), b = SampleMatrix(1.5f);
  for (auto _ : state) {
    Matrix4x4 r = a * b;
    benchmark::DoNotOptimize(r);
    a.m[3] = r.m[0] * 1e-9f;
  }
}
BENCHMARK(BM_MatrixProduct);

static void BM_MatrixInverse(benchmark::State& state) {
  Matrix4x4 a = SampleMatrix(0.5f), r;
  for (auto _ : state) {
    Matrix4x4::Inverse(a, r);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_MatrixInverse);

static void BM_LookAt(benchmark::State& state) {
  Matrix4x4 r;
  Vector3f eye(3, 4, 5), target(0, 1, 0), up(0, 1, 0);
  for (auto _ : state) {
    LookAt(r, eye, target, up);
    benchmark::DoNotOptimize(r);
    eye.x += 1e-6f;
  }
}
BENCHMARK(BM_LookAt);
