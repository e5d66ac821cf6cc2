// Indicators that follow enemies, their release, and the bar and vignettes.
#include "tests/ui_elements/ElementsFixture.h"

namespace test {
namespace {

using Indicators = ElementsFixture;

// Elements of kinds 5 and 8 are handed out in the order they were added, one of each per enemy.
// Kind 13 is left alone by AttachIndicators().
TEST_F(Indicators, AttachTakesTheFirstFreeOfEachKindOnce) {
  c_UI* arrowA = AddElement("ArrowA", 5);
  c_UI* meterA = AddElement("MeterA", 8);
  c_UI* arrowB = AddElement("ArrowB", 5);
  c_UI* meterB = AddElement("MeterB", 8);
  c_UI* alert = AddElement("Alert", 13);
  Entity* first = AddEnemy({});
  Entity* second = AddEnemy({});
  Entity* third = AddEnemy({});
  ui().AttachIndicators(first);
  ui().AttachIndicators(first);  // already followed: nothing changes
  ui().AttachIndicators(second);
  ui().AttachIndicators(third);  // none left
  EXPECT_EQ(arrowA->mAttachedEntity.Get(), first);
  EXPECT_EQ(meterA->mAttachedEntity.Get(), first);
  EXPECT_EQ(arrowB->mAttachedEntity.Get(), second);
  EXPECT_EQ(meterB->mAttachedEntity.Get(), second);
  EXPECT_FALSE(alert->mAttachedEntity.IsSet());

  // Set by hand, since attaching doesn't use this kind.
  alert->mAttachedEntity = second;
  for (c_UI* e : {arrowB, meterB, alert}) {
    e->display = true;
    // A cell other than 0, so that a reset and an untouched value can be told apart below.
    e->currIndex = 7;
  }
  ui().ReleaseAlertIndicator(second);
  EXPECT_FALSE(alert->mAttachedEntity.IsSet());
  EXPECT_FALSE(alert->display);
  EXPECT_EQ(alert->currIndex, 0u);
  // Both belong to the same enemy, but releasing the alert must not touch the meter.
  EXPECT_TRUE(meterB->display);

  ui().ReleaseIndicators(second);
  EXPECT_FALSE(arrowB->mAttachedEntity.IsSet());
  EXPECT_FALSE(arrowB->display);
  // Hiding is common to both kinds, but the cell is reset only for the meter; the arrow keeps its
  // 7.
  EXPECT_EQ(arrowB->currIndex, 7u);
  EXPECT_EQ(meterB->currIndex, 0u);
  EXPECT_EQ(arrowA->mAttachedEntity.Get(), first);

  // The third enemy got nothing earlier and now receives what the second one gave up.
  ui().AttachIndicators(third);
  EXPECT_EQ(arrowB->mAttachedEntity.Get(), third);
  alert->mAttachedEntity = first;
  // Unlike ReleaseIndicators(), this isn't bound to one enemy, so elements of first and third are
  // freed together.
  ui().fReleaseAllIndicators();
  for (c_UI* e : {arrowA, meterA, arrowB, meterB, alert}) {
    EXPECT_FALSE(e->mAttachedEntity.IsSet()) << e->mUIName;
    EXPECT_FALSE(e->display) << e->mUIName;
  }
}

// Elements hold handles to their enemy, and the enemy can vanish without anyone calling a release.
// The elements must notice this by themselves during their frames.
TEST_F(Indicators, AnEnemyDestroyedWhileFollowedIsLetGo) {
  AddPlayer();
  AddMainCamera({0, 0, -1});
  c_UI* arrow = AddElement("Arrow", 5);
  c_UI* meter = AddElement("Meter", 8);
  c_UI* alert = AddElement("Alert", 13);
  c_UI* marker = AddElement("Marker", 12);
  Entity* enemy = AddEnemy({3, 0, 0}, 1.5f);
  ui().AttachIndicators(enemy);
  alert->mAttachedEntity = enemy;
  marker->mAttachedEntity = enemy;
  alert->display = true;
  Frame();
  ASSERT_TRUE(arrow->display && meter->display && marker->display);
  // The level is 1.5 of 3, so the meter stands at a cell other than 0 before the enemy goes.
  ASSERT_EQ(meter->currIndex, 13u);

  // Destruction is queued and carried out by the factory's Update(), so the frames after it meet a
  // handle whose entity is gone.
  factory().QueueEntityDestroy(enemy->mID, enemy);
  factory().Update();
  for (int i = 0; i < 3; ++i) Frame();
  for (c_UI* e : {arrow, meter, alert, marker}) {
    EXPECT_FALSE(e->mAttachedEntity.IsSet()) << e->mUIName;
    EXPECT_FALSE(e->display) << e->mUIName;
  }
  EXPECT_EQ(meter->currIndex, 0u);
  // A new enemy takes the freed indicators.
  Entity* next = AddEnemy({0, 0, -3});
  ui().AttachIndicators(next);
  EXPECT_EQ(arrow->mAttachedEntity.Get(), next);
}

// A marker needs both an enemy and running play. The steps take away one condition at a time: no
// enemy, then an enemy while paused, then both met.
TEST_F(Indicators, MarkersShowOnlyWhilePlayGoesOn) {
  c_UI* marker = AddElement("Marker", 12);
  Frame();
  EXPECT_FALSE(marker->display);
  marker->mAttachedEntity = AddEnemy({});
  engine.isPaused = true;
  Frame();
  EXPECT_FALSE(marker->display);
  engine.isPaused = false;
  Frame();
  EXPECT_TRUE(marker->display);
}

// Each call switches a whole set of elements, looked up by name.
TEST_F(Indicators, AbsorptionBarAndVignettes) {
  const char* bar[] = {"AbsorbtionBar", "AbsorbtionBarBack"};
  const char* corners[] = {"VignetteTopLeft", "VignetteTopRight", "VignetteBottomLeft", "VignetteBottomRight"};
  for (const char* name : bar) AddElement(name, 0);
  for (const char* name : corners) AddElement(name, 0);
  ui().ShowAbsorbtionBar(true);
  for (const char* name : bar) EXPECT_TRUE(ui().IsInGameUIDisplayed(name)) << name;
  for (const char* name : corners) EXPECT_FALSE(ui().IsInGameUIDisplayed(name)) << name;
  ui().ShowVignette(true);
  // The sets are switched in opposite directions, so a call that touched the other set would show.
  ui().ShowAbsorbtionBar(false);
  for (const char* name : bar) EXPECT_FALSE(ui().IsInGameUIDisplayed(name)) << name;
  for (const char* name : corners) EXPECT_TRUE(ui().IsInGameUIDisplayed(name)) << name;
}

}  // namespace
}  // namespace test
