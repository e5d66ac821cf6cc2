// The transparent list, built on the CPU from models placed in the loader's
// cache (no context: nothing is uploaded or drawn).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/support/GraphicsFixture.h"

namespace graphics_test {
namespace {

class TransparentListTest : public EngineTest {
 protected:
  void SetUp() override {
    Start(false);
    // A static and an animated model, as loaded; "missing.fbxmvn" is not
    // there and cannot be loaded.
    graphics().modelLoader.models["glass.fbxmvn"] = new Model();
    graphics().modelLoader.models["walker.fbxanim"] = new AnimatedModel();
    AddCamera(Vector3f{0, 0, 0}, -90, 0, true);
  }

  c_Graphics* Add(float z, float transparency, const std::string& model = "glass.fbxmvn") {
    c_Graphics* g = GraphicsOf(AddObject(Vector3f{0, 0, z}, Vector3f{1, 1, 1}, {}, model));
    g->transparency = transparency;
    return g;
  }
};

}  // namespace

TEST_F(TransparentListTest, WhoIsOnTheList) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Add(-1, 1.0f);                              // opaque: exactly 1.0
  c_Graphics* nearlyOne = Add(-2, 0.999f);    // in
  c_Graphics* notANumber = Add(-3, nan);      // NaN is not 1.0: in
  Add(-4, 0.5f, "walker.fbxanim");            // animated: out
  Add(-5, 0.5f, "missing.fbxmvn");            // cannot be loaded: out
  c_Graphics* inactive = Add(-6, 0.5f);       // inactive: out
  inactive->isActive = false;
  // Without a transform: out.
  Entity* bare = factory().CreateEntity();
  auto* orphan = static_cast<c_Graphics*>(factory().AddComponent(bare, component_type::Graphics, true));
  graphics().UpdateModel(orphan, "glass.fbxmvn");
  orphan->transparency = 0.5f;
  StartScene();
  Frame();
  graphics().BuildTransparentList();
  EXPECT_EQ(graphics().transparentList, (std::vector<c_Graphics*>{notANumber, nearlyOne}));
}

TEST_F(TransparentListTest, FarthestFirst) {
  c_Graphics* near = Add(-2, 0.5f);
  c_Graphics* far = Add(-9, 0.5f);
  c_Graphics* middle = Add(5, 0.5f);  // behind the camera counts by distance
  StartScene();
  Frame();
  graphics().BuildTransparentList();
  EXPECT_EQ(graphics().transparentList, (std::vector<c_Graphics*>{far, middle, near}));
  EXPECT_TRUE(graphics().SortBackToFront(far, near));
  EXPECT_FALSE(graphics().SortBackToFront(near, far));
}

TEST_F(TransparentListTest, NanPositionsCannotBreakTheSort) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<c_Graphics*> finite;
  std::vector<c_Graphics*> broken;
  // Many entries, so that the sort does real work.
  for (int i = 0; i < 64; ++i) {
    if (i % 3 == 0) {
      broken.push_back(Add(i % 2 ? nan : inf, 0.5f));
    } else {
      finite.push_back(Add(-static_cast<float>(i), 0.5f));
    }
  }
  StartScene();
  Frame();
  graphics().BuildTransparentList();
  const std::vector<c_Graphics*>& list = graphics().transparentList;
  ASSERT_EQ(list.size(), finite.size() + broken.size());
  // The broken ones come first, in their filing order; then the others
  // farthest first.
  for (size_t i = 0; i < broken.size(); ++i) EXPECT_EQ(list[i], broken[i]) << i;
  for (size_t i = 0; i < finite.size(); ++i) EXPECT_EQ(list[broken.size() + i], finite[finite.size() - 1 - i]) << i;
}

}  // namespace graphics_test

namespace graphics_test {

TEST_F(TransparentListTest, ADestroyedComponentLeavesTheList) {
  c_Graphics* kept = Add(-2, 0.5f);
  Entity* doomed = factory().GetEntity(Add(-3, 0.5f)->entityID);
  StartScene();
  Frame();
  graphics().BuildTransparentList();
  ASSERT_EQ(graphics().transparentList.size(), 2u);
  factory().QueueEntityDestroy(doomed->mID, doomed);
  factory().Update();
  EXPECT_EQ(graphics().transparentList, (std::vector<c_Graphics*>{kept}));
}

}  // namespace graphics_test
