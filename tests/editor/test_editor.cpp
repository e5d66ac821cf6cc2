/*
 * Runs the editor through interface frames without a window and checks its window list, keys,
 * entity list, archetypes, play mode, level saving and camera. Key tests write two key snapshots
 * and then run a frame, because the editor acts on the change between them. Scene changes and
 * queued destruction take effect at the frame end, so the tests call FrameEnd before looking at
 * the new level. The archetype and play tests add a SetUp that writes a file and loads it back.
 * Many checks read the engine's log, which is cleared first where an earlier message could match.
 */
#include <gtest/gtest.h>

#include "tests/editor/EditorFixture.h"

#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Serialization/Serializer.h"

namespace edtest {
namespace {

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(EditorTest, ThirteenWindowsInOrder) {
  const std::vector<std::string> names = {"",        "EntityWindow",    "Inspector",       "Console",
                                          "Profiler", "Camera Window",   "Scene",           "Resource Window",
                                          "ArchetypeWindow", "ControlsWindow", "NavMeshWindow", "Game Window",
                                          "Inspector"};
  const std::vector<bool> visible = {true, true, true, true, true, true, true, true, false, false, true, true, true};
  ASSERT_EQ(editor->mWindows.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(editor->mWindows[i]->GetName(), names[i]) << i;
    EXPECT_EQ(editor->mWindows[i]->mVisible, visible[i]) << i;
    EXPECT_EQ(editor->mWindows[i]->mEditor, editor);
  }
  // Two windows share the name "Inspector". A search by name gives the first, at index 2, while
  // mInspector points at the last, at index 12. The search is case sensitive.
  EXPECT_EQ(editor->mInspector, editor->mWindows.back());
  EXPECT_EQ(editor->FindWindow("Inspector"), editor->mWindows[2]);
  EXPECT_EQ(editor->FindWindow("inspector"), nullptr);
  EXPECT_FALSE(editor->mWindowsUnlocked);
  EXPECT_TRUE(editor->mDockSpaceOpen);
}

// A row of the save table: the keys down in the previous and the current snapshot, the state of
// the engine, and whether a file is written or the file picker opens.
struct KeyCase {
  const char* what;
  std::vector<int> before, now;
  bool playing;
  const char* scene;
  bool saves, opensPicker;
};

// Saving happens on the release of S while Ctrl is still down: S is in the previous snapshot and
// gone from the current one. Holding both keys therefore saves nothing until S is let go.
TEST_F(EditorTest, SaveKeyTable) {
  const std::vector<KeyCase> cases = {
      {"S released with Ctrl", {vk::Control, vk::S}, {vk::Control}, false, "a.txt", true, false},
      {"S still held", {vk::Control, vk::S}, {vk::Control, vk::S}, false, "a.txt", false, false},
      {"S released without Ctrl", {vk::S}, {}, false, "a.txt", false, false},
      {"while playing", {vk::Control, vk::S}, {vk::Control}, true, "a.txt", false, false},
      {"on the blank level", {vk::Control, vk::S}, {vk::Control}, false, "editor.txt", false, true},
  };
  for (const KeyCase& c : cases) {
    // The file, the picker and the log are cleared for each row, or the save in the first row
    // would make the later ones look as if they had saved.
    std::filesystem::remove(Level("a.txt"));
    editor->mFilePicker = FilePicker();
    engine.ClearLog();
    AddEntity("E", 0);
    engine.isPlaying = c.playing;
    engine.mCurrentScene = c.scene;
    Keys(c.before, c.now);
    Frame();
    EXPECT_EQ(std::filesystem::exists(Level("a.txt")), c.saves) << c.what;
    // The message comes before the choice between writing and asking for a name, so it is expected
    // in both cases.
    EXPECT_EQ(Log().find("SAVING\n") != std::string::npos, c.saves || c.opensPicker) << c.what;
    EXPECT_EQ(editor->mFilePicker.IsOpen(), c.opensPicker) << c.what;
    // The blank level serves as a template: saving while it is open asks for another name and
    // leaves no editor.txt behind.
    EXPECT_FALSE(std::filesystem::exists(Level("editor.txt"))) << c.what;
  }
  engine.isPlaying = false;
}

TEST_F(EditorTest, F1TogglesOncePerPressAndEscapeClearsSelection) {
  const bool start = engine.mDisableThirdPersonCam;
  Keys({}, {vk::F1});
  Frame();
  EXPECT_NE(engine.mDisableThirdPersonCam, start);
  for (int i = 0; i < 10; ++i) {
    // F1 is down in both snapshots, as when it is held. The toggle needs a key that was up before,
    // so ten such frames change nothing.
    Keys({vk::F1}, {vk::F1});
    Frame();
  }
  EXPECT_NE(engine.mDisableThirdPersonCam, start);
  Keys({}, {});
  Frame();
  Keys({}, {vk::F1});
  Frame();
  EXPECT_EQ(engine.mDisableThirdPersonCam, start);

  editor->Select(AddEntity("E", 0));
  Keys({}, {});
  Frame();
  EXPECT_TRUE(editor->mSelectedEntity);
  Keys({}, {vk::Escape});
  Frame();
  EXPECT_FALSE(editor->mSelectedEntity);
}

// The list is ordered by stored position, then each position is rewritten to its slot number. With
// positions 2, 0, 1 the second entity made comes first, giving the order 1, 2, 0. A gap (0, 1, 3)
// or a duplicate (1, 1, 0) is repaired the same way and reported; the two entities sharing
// position 1 keep their order of creation.
TEST_F(EditorTest, RefreshEntityListTable) {
  struct Case {
    std::vector<uint32_t> stored;
    std::vector<int> order;  // creation index per slot
    bool error;
  };
  const std::vector<Case> cases = {
      {{0, 1, 2}, {0, 1, 2}, false},
      {{2, 0, 1}, {1, 2, 0}, false},
      {{0, 1, 3}, {0, 1, 2}, true},
      {{1, 1, 0}, {2, 0, 1}, true},
  };
  for (const Case& c : cases) {
    factory().mEntities.clear();
    std::vector<Entity*> made;
    for (uint32_t p : c.stored) made.push_back(AddEntity("E", p));
    engine.ClearLog();
    editor->RefreshEntityList();
    ASSERT_EQ(editor->mEntityList.size(), made.size());
    for (size_t i = 0; i < made.size(); ++i) {
      EXPECT_EQ(editor->mEntityList[i].Get(), made[static_cast<size_t>(c.order[i])]) << i;
      EXPECT_EQ(editor->mEntityList[i].Get()->mPosID, i);
    }
    // One report per refresh, however many positions were wrong.
    EXPECT_EQ(Count(Log(), "[ERROR]:Corrupted entities position."), c.error ? 1u : 0u);
    EXPECT_EQ(Count(Log(), "Number Of Entities: 3\n"), 1u);
  }
}

TEST_F(EditorTest, RemoveEntityRenumbers) {
  Entity* a = AddEntity("A", 0);
  Entity* b = AddEntity("B", 1);
  Entity* c = AddEntity("C", 2);
  editor->RefreshEntityList();
  // Those behind the removed entity move up, so B goes from 1 to 0 and C from 2 to 1. Positions
  // thus stay equal to slot numbers, as after a refresh.
  editor->RemoveEntity(a);
  ASSERT_EQ(editor->mEntityList.size(), 2u);
  EXPECT_EQ(editor->mEntityList[0].Get(), b);
  EXPECT_EQ(b->mPosID, 0u);
  EXPECT_EQ(c->mPosID, 1u);
  engine.ClearLog();
  editor->RemoveEntity(a);
  EXPECT_EQ(Log(), "Object unable to be found in Editor");
  EXPECT_EQ(editor->mEntityList.size(), 2u);
}

TEST_F(EditorTest, DestroyedEntitiesLeaveNoDanglingReferences) {
  Entity* a = AddEntity("A", 0);
  AddEntity("B", 1);
  editor->RefreshEntityList();
  editor->Select(a);
  // The entity is destroyed without telling the editor. Its slot stays in the list but resolves to
  // null, and the frames below have to draw the list with that slot in it.
  Destroy(a);
  EXPECT_FALSE(editor->mSelectedEntity);
  EXPECT_FALSE(editor->mEntityList[0]);
  for (int i = 0; i < 3; ++i) Frame();
  // Null must not be taken for the slot that no longer resolves; otherwise this call would shrink
  // the list to one.
  editor->RemoveEntity(nullptr);
  EXPECT_EQ(editor->mEntityList.size(), 2u);
}

// An archetype of a root and three direct children, saved from the scene.
class ArchetypeTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    Entity* root = AddEntity("Crate", 0);
    auto* rootT = root->GetComponent<c_Transform>();
    for (int i = 0; i < 3; ++i) {
      Entity* child = AddEntity("Part" + std::to_string(i), static_cast<uint32_t>(i + 1));
      auto* t = child->GetComponent<c_Transform>();
      // The link is stored on both sides, as the child's parent pointer and in the parent's child
      // list, so both have to be set by hand.
      t->mParent = rootT;
      rootT->mChildren.push_back(t);
    }
    Serializer::SaveArchetype(root, true);
    ASSERT_TRUE(std::filesystem::exists("Assets/Serialization/Archetypes/Crate.arcmvn"));
    // The entities that served as the model are removed, so the level holds just the two added
    // next and the archetype comes from the file alone.
    factory().mEntities.clear();
    factory().ClearAllManagers();
    AddEntity("Level0", 0);
    AddEntity("Level1", 1);
    editor->RefreshEntityList();
    Entity* slot = nullptr;
    // The call fills slot with the loaded root, which lives in an archetype record; Find gets from
    // that entity back to its record.
    Serializer::SerializeArchetype(slot, false, "Crate.arcmvn", true);
    editor->mArchetype = ArchetypeRecord::Find(slot);
    ASSERT_NE(editor->mArchetype, nullptr);
    ASSERT_EQ(editor->mArchetype->mChildEntities.size(), 3u);
    editor->mArchetype->mArchetypeName = "Crate.arcmvn";
  }
};

TEST_F(ArchetypeTest, InstantiateAppendsRootAndChildren) {
  Entity* root = editor->InstantiateArchetype();
  ASSERT_NE(root, nullptr);
  // Two level entities, the root and its three children make six. The root takes slot 2 and the
  // parts follow in their saved order, in slots 3 to 5.
  ASSERT_EQ(editor->mEntityList.size(), 6u);
  EXPECT_EQ(editor->mEntityList[2].Get(), root);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(editor->mEntityList[i].Get()->mPosID, i);
  EXPECT_EQ(editor->mEntityList[3].Get()->mName, "Part0");
  EXPECT_EQ(editor->mEntityList[5].Get()->mName, "Part2");

  editor->FreeArchetype();
  engine.ClearLog();
  EXPECT_EQ(editor->InstantiateArchetype(), nullptr);
  EXPECT_EQ(Log(), "No Valid Archetype\n");
}

TEST_F(ArchetypeTest, FreeingClearsAChildSelectionAndTheMode) {
  // Selecting a child of the archetype turns the mode on just as selecting its root does. Freeing
  // the record must drop both the selection and the mode, since the frames below would otherwise
  // work with an entity that is gone.
  editor->Select(editor->mArchetype->mChildEntities[1]);
  EXPECT_TRUE(editor->mArchetypeMode);
  editor->FreeArchetype();
  EXPECT_FALSE(editor->mSelectedEntity);
  EXPECT_FALSE(editor->mArchetypeMode);
  for (int i = 0; i < 3; ++i) Frame();
}

TEST_F(ArchetypeTest, PickingALevelEntityEndsArchetypeMode) {
  editor->Select(editor->mArchetype);
  EXPECT_TRUE(editor->mArchetypeMode);
  // Empty space picked, then a level entity: a selection set directly, as
  // picking does, is caught at the next frame too.
  editor->Select(nullptr);
  EXPECT_FALSE(editor->mArchetypeMode);
  editor->Select(editor->mArchetype);
  // Writing the field bypasses Select, so the mode is still on until the next frame compares it
  // with the selection.
  editor->mSelectedEntity = editor->mEntityList[0];
  Frame();
  EXPECT_FALSE(editor->mArchetypeMode);
  editor->FreeArchetype();
  EXPECT_TRUE(editor->mSelectedEntity);
}

// ---- Play and Stop ---------------------------------------------------------

class PlayTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    AddEntity("Box", 0, {1, 2, 3});
    AddEntity("Floor", 1, {0, -1, 0});
    AddEntity("Lamp", 2, {4, 4, 4});
    Serializer::LoadScene("level.txt", false);
    Serializer::LoadScene("level.txt", true);
    // LoadScene replaced the level at once, with no frame end to pass the news on, so the editor
    // is told here.
    editor->OnSceneChanged();
    original = sertest::ReadFile(Level("level.txt"));
    ASSERT_FALSE(original.empty());
  }
  // What play does to a level: bodies move, an entity dies, one is made.
  void PlaySomeFrames() {
    for (auto& [id, e] : factory().mEntities) {
      (void)id;
      if (auto* t = e.GetComponent<c_Transform>()) t->mTrans.y -= 5.0f;
    }
    // Lamp is looked up and used without a null check, so the level must still contain it. A
    // second call of this method needs the level reloaded in between.
    factory().QueueEntityDestroy(factory().FindEntityByName("Lamp")->mID, factory().FindEntityByName("Lamp"));
    AddEntity("Missile", 9);
    for (int i = 0; i < 3; ++i) {
      // Destruction is only queued above; the first FrameEnd carries it out, and the later frames
      // run without the lamp.
      Frame();
      FrameEnd();
    }
  }
  std::string original;
};

TEST_F(PlayTest, PlayThenStopOnAFreshLevelSavesTheSameFile) {
  editor->Play();
  EXPECT_TRUE(engine.isPlaying);
  EXPECT_TRUE(editor->HasPlaySnapshot());
  PlaySomeFrames();
  EXPECT_EQ(sertest::ReadFile(Level("level.txt")), original) << "play never writes the level";
  editor->Stop();
  // Stop queues the return to the snapshot; the level is replaced here, and only then is it worth
  // comparing.
  FrameEnd();
  EXPECT_FALSE(engine.isPlaying);
  EXPECT_FALSE(editor->HasPlaySnapshot());
  Serializer::LoadScene("level.txt", false);
  EXPECT_EQ(sertest::ReadFile(Level("level.txt")), original);
}

TEST_F(PlayTest, EditsMadeBeforePlaySurviveStop) {
  factory().FindEntityByName("Box")->GetComponent<c_Transform>()->mTrans.x = 42.0f;
  Destroy(factory().FindEntityByName("Floor"));
  AddEntity("Added", 3, {7, 7, 7});
  editor->RefreshEntityList();
  // The snapshot as a file, loaded once: what Stop must come back to.
  std::string bytes;
  // A null result means success; otherwise it is an error text.
  ASSERT_EQ(Serializer::WriteSceneToMemory(bytes), nullptr);
  sertest::WriteFile(Level("expected.txt"), bytes);
  editor->Play();
  PlaySomeFrames();
  // A restart of the same scene during play loads the snapshot too.
  Serializer::ChangeScene("level.txt", true);
  FrameEnd();
  // Reloading the scene that is being played keeps the snapshot. Added exists in the snapshot but
  // not in level.txt, so finding it shows which of the two was loaded.
  EXPECT_TRUE(editor->HasPlaySnapshot());
  ASSERT_NE(factory().FindEntityByName("Added"), nullptr);
  PlaySomeFrames();
  editor->Stop();
  FrameEnd();
  ASSERT_NE(factory().FindEntityByName("Added"), nullptr);
  EXPECT_EQ(factory().FindEntityByName("Floor"), nullptr);
  EXPECT_EQ(factory().FindEntityByName("Box")->GetComponent<c_Transform>()->mTrans.x, 42.0f);
  // The state after Stop has been through one load and one save. The expected file is loaded and
  // saved once as well before the two are compared, so both sides have made the same trip.
  Serializer::LoadScene("after.txt", false);
  Serializer::LoadScene("expected.txt", true);
  Serializer::LoadScene("expected.txt", false);
  EXPECT_EQ(sertest::ReadFile(Level("after.txt")), sertest::ReadFile(Level("expected.txt")));
  EXPECT_EQ(sertest::ReadFile(Level("level.txt")), original);
}

TEST_F(PlayTest, AnotherLevelDuringPlayEndsTheSnapshot) {
  AddEntity("Unsaved", 3);
  editor->Play();
  // The file has to exist before the scene change below can load it.
  Serializer::LoadScene("other.txt", false);
  Serializer::ChangeScene("other.txt", true);
  FrameEnd();
  EXPECT_FALSE(editor->HasPlaySnapshot());
  // Back on the first level, Stop now loads its file.
  Serializer::ChangeScene("level.txt", true);
  FrameEnd();
  editor->Stop();
  FrameEnd();
  // Unsaved was added after level.txt was written, so its absence shows that the file was loaded
  // and not the snapshot taken at Play.
  EXPECT_EQ(factory().FindEntityByName("Unsaved"), nullptr);
}

}  // namespace
}  // namespace edtest

namespace edtest {
namespace {

TEST_F(EditorTest, TheShippedBlankLevelLoadsAndSavingItOpensThePicker) {
  // A copy of the shipped level is put in the test's own folder, so nothing here can write to the
  // source tree.
  sertest::WriteFile(Level("editor.txt"),
                     sertest::ReadFile(std::string(VELITH_SOURCE_DIR) + "/Assets/Serialization/editor.txt"));
  const std::string blank = sertest::ReadFile(Level("editor.txt"));
  Serializer::ChangeScene("editor.txt", false);
  FrameEnd();
  EXPECT_EQ(Log().find("editor.txt:"), std::string::npos) << Log();
  EXPECT_EQ(editor->mEntityList.size(), 2u);
  EXPECT_EQ(Log().find("[ERROR]"), std::string::npos);
  editor->SaveCurrentLevel();
  EXPECT_TRUE(editor->mFilePicker.IsOpen());
  EXPECT_EQ(editor->mFilePicker.GetMode(), picker::Mode::Save);
  EXPECT_EQ(sertest::ReadFile(Level("editor.txt")), blank);
}

}  // namespace
}  // namespace edtest

namespace edtest {
namespace {

TEST_F(EditorTest, EditorCameraKeysTable) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    bool playing;
    uint32_t forwardKey;
    float dz;  // the default camera looks along -z
  };
  const Case cases[] = {
      {"W moves forward", {'W'}, false, 'W', -1.0f},
      {"W and S cancel", {'W', 'S'}, false, 'W', 0.0f},
      {"nothing while playing", {'W'}, true, 'W', 0.0f},
      {"rebound forward key", {'I'}, false, 'I', -1.0f},
      {"the old key after a rebind", {'W'}, false, 'I', 0.0f},
  };
  engine.systemManager.OnSceneStart();
  for (const Case& c : cases) {
    c_Camera& camera = g_s_Graphics->ActiveCamera();
    // Yaw -90 and pitch 0 face the camera along -z. With a speed of 1 and a time step of 1 a held
    // key moves it exactly one unit, so forward gives z = -1. The whole pose is set again for each
    // row, as the previous row may have moved it.
    camera.Yaw = -90.0f;
    camera.Pitch = 0.0f;
    camera.WorldUp = Vector3f{0, 1, 0};
    camera.UpdateView();
    camera.Position = Vector3f{0, 0, 0};
    camera.MovementSpeed = 1.0f;
    engine.timer.dt = 1.0f;
    g_s_Input->mBindings[0] = c.forwardKey;
    engine.isPlaying = c.playing;
    Keys({}, c.keys);
    editor->MoveEditorCamera();
    EXPECT_NEAR(camera.Position.z, c.dz, 1e-4f) << c.what;
    EXPECT_NEAR(camera.Position.x, 0.0f, 1e-4f) << c.what;
  }
  engine.isPlaying = false;
}

}  // namespace
}  // namespace edtest
