// What the interface holds across frames when entities go: grouped
// elements, the player, the main camera and its light; what the pause menu
// puts away and gives back; and the audio listener.
#include "UIFixture.h"

namespace test {
namespace {

using Lifetimes = UIFixture;

// Queues the entity and lets the factory carry the queue out at once, so it is gone on return. Raw
// pointers to it or its components must not be used after that.
void Destroy(FactoryBase& factory, Entity* entity) {
  factory.QueueEntityDestroy(entity->mID, entity);
  factory.Update();
}

TEST_F(Lifetimes, AGroupedEntityDestroyedDuringASlideInOrBeforeShowGroupIsSkipped) {
  c_UI* resume = AddButton("Resume", ui_group::PauseMenu, {0.0f, 0.3f, 0.0f});
  c_UI* doomed = AddButton("Quit", ui_group::PauseMenu, {0.0f, 0.0f, 0.0f});
  c_UI* hud = AddElement("FadeScreen", ui_group::InGame);
  Start("BossLevel.txt");
  ui().ShowPauseMenu(true);
  Frame({}, {}, 0.1f);
  Destroy(factory(), EntityOf(doomed));
  // With the 0.1 s before it this makes 0.6 s, past the half second of a slide-in, so the
  // remaining button has to stand at rest although its neighbour went during the slide.
  for (int i = 0; i < 5; ++i) Frame({}, {}, 0.1f);
  EXPECT_FALSE(ui().mSliding);
  ExpectAt(resume, 0.0f, 0.3f, 0.0f);

  // Gone before the group is touched again, and an in-game element gone
  // before a lookup by name.
  Destroy(factory(), EntityOf(resume));
  Destroy(factory(), EntityOf(hud));
  ui().ShowPauseMenu(false);
  ui().ShowPauseMenu(true);
  // One second ends the slide-in in a single step with no living button left. Down and Enter then
  // have nothing to select or press and must do nothing.
  Frame({}, {}, 1.0f);
  Tap(vk::Down);
  Tap(vk::Return);
  EXPECT_EQ(ui().GetInGameUIByName("FadeScreen"), nullptr);
  EXPECT_FALSE(ui().IsInGameUIDisplayed("FadeScreen"));
  EXPECT_EQ(ui().GetInGameUIEntityByName("FadeScreen"), nullptr);
}

TEST_F(Lifetimes, AGoneOrMissingPlayerLeavesTheDebugKeysIdleAndNoCountsAsAlive) {
  c_Logic* player = AddPlayer();
  Entity* playerEntity = g_s_Logic->mPlayerEntity.Get();
  c_UI* resume = AddButton("Resume", ui_group::PauseMenu, {0.0f, 0.3f, 0.0f});
  c_UI* no = AddButton("NoAYS", ui_group::ConfirmDialog, {0.3f, 0.0f, 0.0f});
  Start("BossLevel.txt");
  // Dead before it goes, so that anything still reading the old player would find no health. No
  // must act as for a living one: no scene change, back to the pause menu.
  player->mHealth = 0;
  Destroy(factory(), playerEntity);
  Tap(vk::Key8);
  Tap(vk::F6);
  ui().ShowPauseMenu(true);
  ui().ShowConfirmDialog(true);
  Click(no);
  EXPECT_FALSE(factory().mSceneChange);
  EXPECT_EQ(ui().mCurrentGroup, ui_group::PauseMenu);
  EXPECT_TRUE(resume->display);
}

// Three rounds of 15 s: no camera, a camera without a light, and a camera that is gone again.
// Nothing is measured for the light; the menu's frames just have to get through each round.
TEST_F(Lifetimes, NoMainCameraOrNoLightOnItLeavesTheMenuLightAlone) {
  AddElement("VolumeSliderKnob", ui_group::Options, 0, {0.3f, 0.11f, 1.0f});
  Start("mainmenu.txt");
  for (int i = 0; i < 30; ++i) Frame({}, {}, 0.5f);
  c_Camera* camera = AddMainCamera(false);
  for (int i = 0; i < 30; ++i) Frame({}, {}, 0.5f);
  Destroy(factory(), g_Engine->factory.FindEntity(camera->entityID));
  EXPECT_EQ(g_s_Graphics->MainCamera(), nullptr);
  for (int i = 0; i < 30; ++i) Frame({}, {}, 0.5f);
  ui().ApplySliderValue("GammaCorrectionSliderKnob", 0.5f);
  ui().ApplySliderValue("MouseSensitivityKnob", 0.5f);
}

// The pause menu puts away what gameplay shows and gives it back.
class PauseMenu : public UIFixture {
 protected:
  void SetUp() override {
    UIFixture::SetUp();
    resume = AddButton("Resume", ui_group::PauseMenu, {0.0f, 0.3f, 0.0f});
    options = AddButton("Options", ui_group::PauseMenu, {0.0f, 0.0f, 0.0f});
    back = AddButton("HowToPlayBack", ui_group::Options, {0.0f, -0.7f, 0.0f});
    fade = AddElement("FadeScreen", ui_group::InGame);
    prompt = AddElement("TutorialRunPrompt", ui_group::InGame, 2);
    indicator = AddElement("Indicator", ui_group::InGame, 5);
    hiddenPrompt = AddElement("DoorSwitchPrompt", ui_group::InGame, 2);
    // Started first, since scene start can change what is displayed. Fade and prompt then get
    // different frames and message flags, so a mix-up between them shows.
    Start("Level1Complete.txt.txt");
    fade->display = true;
    fade->writeMessage = false;
    fade->currIndex = 3;
    prompt->display = true;
    prompt->writeMessage = true;
    prompt->currIndex = 8;
    indicator->display = true;
    hiddenPrompt->display = false;
  }
  // Frame and message flag have to return along with display, and an element hidden before the
  // pause must stay hidden, so simply showing the whole group again would fail.
  void ExpectGivenBack() {
    EXPECT_FALSE(engine.isPaused);
    EXPECT_FALSE(resume->display);
    EXPECT_TRUE(fade->display);
    EXPECT_FALSE(fade->writeMessage);
    EXPECT_EQ(fade->currIndex, 3u);
    EXPECT_TRUE(prompt->display);
    EXPECT_TRUE(prompt->writeMessage);
    EXPECT_EQ(prompt->currIndex, 8u);
    EXPECT_FALSE(indicator->display);  // indicators show themselves again
    EXPECT_FALSE(hiddenPrompt->display);
  }
  c_UI* resume = nullptr;
  c_UI* options = nullptr;
  c_UI* back = nullptr;
  c_UI* fade = nullptr;
  c_UI* prompt = nullptr;
  c_UI* indicator = nullptr;
  c_UI* hiddenPrompt = nullptr;
};

TEST_F(PauseMenu, PAndEscGiveBackTheInGameElements) {
  for (int key : {vk::P, vk::Escape}) {
    SCOPED_TRACE(key);
    Tap(key);
    ASSERT_TRUE(engine.isPaused);
    EXPECT_FALSE(fade->display);
    EXPECT_FALSE(prompt->display);
    Tap(key);
    ExpectGivenBack();
    // Resuming does not bring it back, so the next key's round needs it shown again to start
    // alike.
    indicator->display = true;
  }
}

// Going to the options and back shows the pause menu a second time, when the elements are already
// hidden. That must not replace what was remembered at the first pause.
TEST_F(PauseMenu, ResumeAfterAVisitToTheOptionsGivesThemBack) {
  Tap(vk::Escape);
  Click(options);
  ASSERT_EQ(ui().mCurrentGroup, ui_group::Options);
  Click(back);
  ASSERT_EQ(ui().mCurrentGroup, ui_group::PauseMenu);
  Click(resume);
  ExpectGivenBack();
  EXPECT_FALSE(CursorVisible());
  // Given back once: a later pause and resume starts afresh.
  fade->display = false;
  Tap(vk::P);
  Tap(vk::P);
  EXPECT_FALSE(fade->display);
}

TEST_F(PauseMenu, AnElementGoneWhilePausedIsNotGivenBack) {
  Tap(vk::P);
  // The prompt goes while its state is being kept; the fade must come back all the same.
  Destroy(factory(), EntityOf(prompt));
  Tap(vk::P);
  EXPECT_TRUE(fade->display);
  EXPECT_FALSE(engine.isPaused);
}

TEST_F(Lifetimes, TheListenerFollowsThePlayerOrTheMainCameraAndFacesAsTheCameraDoes) {
  c_Camera* camera = AddMainCamera();
  camera->Position = {1.0f, 2.0f, 3.0f};
  camera->Front = {0.0f, 0.0f, -1.0f};
  camera->Up = {0.0f, 1.0f, 0.0f};
  c_Logic* logic = AddPlayer();
  Entity* player = g_s_Logic->mPlayerEntity.Get();
  player->GetComponent<c_Transform>()->mTrans = {5.0f, 0.0f, 0.0f};
  (void)logic;
  g_s_Audio->Update();
  EXPECT_EQ(g_s_Audio->mListenerPosition, Vector3f(5.0f, 0.0f, 0.0f));
  EXPECT_EQ(g_s_Audio->mListenerForward, Vector3f(0.0f, 0.0f, -1.0f));
  // The up vector is handed on negated; forward is taken as it is.
  EXPECT_EQ(g_s_Audio->mListenerUp, Vector3f(0.0f, -1.0f, 0.0f));

  // The player gone: the camera's position.
  Destroy(factory(), player);
  g_s_Audio->Update();
  EXPECT_EQ(g_s_Audio->mListenerPosition, Vector3f(1.0f, 2.0f, 3.0f));

  // Neither: the listener stays.
  Destroy(factory(), g_Engine->factory.FindEntity(camera->entityID));
  // With no source left, the last position and orientation are kept rather than reset.
  g_s_Audio->Update();
  EXPECT_EQ(g_s_Audio->mListenerPosition, Vector3f(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(g_s_Audio->mListenerUp, Vector3f(0.0f, -1.0f, 0.0f));
}

}  // namespace
}  // namespace test
