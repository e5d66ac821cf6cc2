// The audio folder, the lifetimes of footstep sounds, and the Lua names.
#include <gmock/gmock.h>

#include <filesystem>

#include "Engine/Core/MainLoop.h"
#include "Engine/Lua/LuaState.h"
#include "Engine/Serialization/Serializer.h"
#include "tests/audio/AudioFixture.h"

using namespace audiotest;
using ::testing::ElementsAre;

namespace {

// Checks which files of a folder become playable, how long shared footstep sounds live, and what
// Lua reaches of the audio system. Files must be written before Start, which loads them. A test
// then requests sounds and steps Frames, because End and Peak read the last frame mixed. Footsteps
// are handed out by OnSceneStart, so it has to run after the components are added and again for
// later ones. Components share footsteps through counted pointers, and the sound is released with
// the last holder.
class AudioFiles : public AudioFixture {};

TEST_F(AudioFiles, GetFileNamesInDirectoryListsRegularFilesInOrder) {
  wavfixture::TempFolder folder("audio_listing");
  // The order is by character code: '.' comes before 'A', and capitals come before small letters.
  for (const char* name : {"b.wav", "A.wav", ".gitkeep", "c.txt"}) wavfixture::WriteFile(folder.File(name), {});
  std::filesystem::create_directory(folder.Path() / "sub");

  std::vector<std::string> list = {"kept"};
  // The result counts the names added, not the list's length: the list holds five afterwards, as
  // names are appended to what was there.
  EXPECT_EQ(GetFileNamesInDirectory(list, folder.Path().string() + "/"), 4);
  EXPECT_THAT(list, ElementsAre("kept", ".gitkeep", "A.wav", "b.wav", "c.txt"));

  std::vector<std::string> empty;
  EXPECT_EQ(GetFileNamesInDirectory(empty, (folder.Path() / "sub").string()), 0);
  // An empty folder gives 0, while a path that is missing or is not a folder gives -1. In each
  // case the list is left as it was.
  EXPECT_EQ(GetFileNamesInDirectory(empty, (folder.Path() / "missing").string()), -1);
  EXPECT_EQ(GetFileNamesInDirectory(empty, folder.File("c.txt")), -1);
  EXPECT_TRUE(empty.empty());
}

TEST_F(AudioFiles, MissingFolderGivesNoSoundsAndFramesRun) {
  Start(folder_.File("no-such-folder") + "/");
  EXPECT_NE(audio->mSystem, nullptr);
  EXPECT_TRUE(audio->mUsable);
  EXPECT_TRUE(audio->mStreams.empty());
  EXPECT_TRUE(audio->mOneShots.empty());
  c_Audio* a = AddAudio(NewEntity(), "Any.wav");
  // The request flag is cleared by the audio update even when no sound of that name exists, so it
  // does not stay pending.
  a->mPlaySound = true;
  PlayLoopAudio("Any.wav", nullptr, nullptr);
  PlayOneShotAudio("Any.wav", a, nullptr);
  Frames(3);
  EXPECT_FALSE(a->mPlaySound);  // handled: there is nothing to play
  EXPECT_EQ(Peak(), 0.0f);
  EXPECT_EQ(AudioLogLines(), 0);
}

TEST_F(AudioFiles, BadFilesAreSkippedWithOneLineEachAndTheGoodOnePlays) {
  Write(".gitkeep", {});
  const std::string text = "Credits: our own sounds.\n";
  Write("README.txt", wavfixture::Bytes(text.begin(), text.end()));
  wavfixture::Bytes truncated = Dc(0.1f, 4000);
  // Cuts the file in half behind an intact header, which still announces all 4000 frames.
  truncated.resize(truncated.size() / 2);
  Write("Broken.wav", truncated);
  WriteDc("Good.wav", 0.1f);
  Start();

  EXPECT_TRUE(audio->mUsable);  // one bad file silences nothing else
  EXPECT_EQ(AudioLogLines(), 3);
  for (const char* bad : {".gitkeep", "README.txt", "Broken.wav"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(LogLinesWith(bad), 1);
    // A file that failed to load keeps its entry but has a null sound, so finding the entry is not
    // enough to play it.
    ASSERT_NE(audio->FindStream(bad), nullptr);
    EXPECT_EQ(audio->FindStream(bad)->sound, nullptr);
    EXPECT_EQ(audio->FindOneShot(bad)->sound, nullptr);
    PlayLoopAudio(bad, nullptr, nullptr);
    PlayOneShotAudio(bad, nullptr, nullptr);
  }
  EXPECT_EQ(LogLinesWith("truncated"), 1);
  EXPECT_EQ(LogLinesWith("Good.wav"), 0);

  PlayLoopAudio("Good.wav", nullptr, nullptr);
  PlayOneShotAudio("Good.wav", nullptr, nullptr);
  Frames(2);
  // The stream and the one-shot each sound at the system volume of 1.5, which makes a gain of 3 on
  // a level of 0.1.
  EXPECT_NEAR(End().left, Expected({{"Good.wav", 3.0f}}), 1e-4f);
}

TEST_F(AudioFiles, TheShippedSoundsLoad) {
  Start(std::string(VELITH_SOURCE_DIR) + "/Assets/Audio/");
  EXPECT_EQ(AudioLogLines(), 0);
  for (const char* name : {"LevelBGM.wav", "EnemyWalking.wav", "EnemyRunning.wav", "NoEnergy.wav",
                           "PlayerJumpLanding.wav"}) {
    SCOPED_TRACE(name);
    ASSERT_NE(audio->FindStream(name), nullptr);
    EXPECT_NE(audio->FindStream(name)->sound, nullptr);
    EXPECT_NE(audio->FindOneShot(name)->sound, nullptr);
  }
  PlayLoopAudio("LevelBGM.wav", nullptr, nullptr);
  Frames(3);
  // These recordings have no constant level to compute with, so the check is only that something
  // is heard.
  EXPECT_GT(Peak(), 0.01f);
}

// Lifetimes: footstep sounds belong to the components that share them.
TEST_F(AudioFiles, ClonedGuardSharesItsFootstepsUntilTheLastCopyGoes) {
  WriteDc("EnemyWalking.wav", 0.02f);
  WriteDc("EnemyRunning.wav", 0.01f);
  WriteDc("LevelBGM.wav", 0.08f);
  Start();
  Entity* guard = NewEntity("Enemy");
  AddTransform(guard, {0.0f, 0.0f, 0.0f});
  c_Audio* original = AddAudio(guard);
  Entity* worker = NewEntity("Worker");
  c_Audio* workerAudio = AddAudio(worker);
  c_Audio* plain = AddAudio(NewEntity("Player"));
  // Gives footsteps to the entities tagged "Enemy" and "Worker" but not to "Player". The two get
  // separate sounds, so one can go without silencing the other.
  engine.systemManager.OnSceneStart();
  ASSERT_NE(original->mWalkingSteps, nullptr);
  ASSERT_NE(workerAudio->mRunningSteps, nullptr);
  EXPECT_EQ(plain->mWalkingSteps, nullptr);
  EXPECT_EQ(original->mRunningSteps->name, "pupwhimper");
  ASSERT_NE(original->mRunningSteps->sound, nullptr);
  EXPECT_NE(original->mRunningSteps->sound, workerAudio->mRunningSteps->sound);

  original->PlayFootsteps(true);
  Frames(2);
  // The measured level is the baseline for the steps below: while a holder is left, it must come
  // back unchanged.
  const float running = End().left;
  EXPECT_GT(running, 0.0f);

  // The entity window's clone and an archetype copy share the entries.
  Entity* clone = engine.factory.InstantiateArchetype(guard);
  c_Audio* copy = clone->GetComponent<c_Audio>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->mRunningSteps, original->mRunningSteps);
  // The copy shares the footsteps but needs a serial of its own, as it is a component in its own
  // right.
  EXPECT_NE(copy->mSerial.value, original->mSerial.value);
  c_Audio* record = static_cast<c_Audio*>(original->Clone(0));  // owned here, filed nowhere
  // The three holders are the original, the clone and the record. The test must delete the record
  // itself, since the factory does not know it.
  EXPECT_EQ(original->mRunningSteps.use_count(), 3);

  // The guard goes: its copies still hold the sound, which plays on.
  engine.factory.QueueEntityDestroy(guard->mID, guard);
  engine.factory.Update();
  Frames(2);
  EXPECT_NEAR(End().left, running, 1e-6f);
  // Pausing, stopping and the master volume leave footsteps to their owners.
  StopAllAudio();
  // A master volume applied to footsteps would lower the level measured next, and StopAllAudio
  // would silence them.
  SetMasterVolume(0.2f);
  Frames(2);
  EXPECT_NEAR(End().left, running, 1e-6f);
  PauseAllAudio(true);
  Frames(2);
  EXPECT_EQ(Peak(), 0.0f);
  PauseAllAudio(false);
  Frames(2);
  EXPECT_NEAR(End().left, running, 1e-6f);

  // The clone goes too; the last holder, the record, releases the sound.
  engine.factory.QueueEntityDestroy(clone->mID, clone);
  engine.factory.Update();
  Frames(2);
  EXPECT_NEAR(End().left, running, 1e-6f);
  // Taken before the record is deleted, so the sound system can be asked afterwards whether the
  // handle is still valid.
  snd::Sound* sound = record->mRunningSteps->sound;
  delete record;
  EXPECT_EQ(snd::SetSoundMode(sound, snd::kLoop3D), snd::kErrInvalidHandle);
  Frames(2);
  EXPECT_EQ(Peak(), 0.0f);

  // Then a scene load, as the game does it: every entity goes, the level's
  // steps run, the sounds are stopped.
  workerAudio->PlayFootsteps(false);
  PlayLoopAudio("LevelBGM.wav", nullptr, nullptr);
  // The change is carried out by the RunFrame call below, which destroys the entities, so
  // workerAudio is not to be used after it.
  Serializer::ChangeScene("Level1.txt", true);
  RunFrame(engine, FrameHooks{});
  EXPECT_EQ(audio->audioManager.Size(), 0u);
  EXPECT_FALSE(audio->FindStream("LevelBGM.wav")->playing);
  Frames(2);
  EXPECT_EQ(Peak(), 0.0f);
  // A component of the new level plays the same files again.
  c_Audio* next = AddAudio(NewEntity("PatrolEnemy"));
  engine.systemManager.OnSceneStart();
  next->PlayFootsteps(false);
  Frames(2);
  EXPECT_GT(Peak(), 0.0f);
}

TEST_F(AudioFiles, FootstepsHeldPastShutdownAreNotReleasedTwice) {
  WriteDc("EnemyWalking.wav", 0.02f);
  WriteDc("EnemyRunning.wav", 0.01f);
  Start();
  c_Audio* guard = AddAudio(NewEntity("Enemy"));
  engine.systemManager.OnSceneStart();
  // The clone keeps its share of the first system's footsteps across the shutdown, and the test
  // decides when it is let go.
  std::unique_ptr<ComponentBase> kept(guard->Clone(0));
  audio->Shutdown();
  // A new sound system may hand out the very addresses of the old sounds.
  audio->mUsable = true;
  audio->Init();
  ASSERT_NE(audio->mSystem, nullptr);
  // Gives the guard footsteps of the new system; those it held before belonged to the closed one.
  engine.systemManager.OnSceneStart();
  guard->PlayFootsteps(true);
  Frames(2);
  const float running = End().left;
  EXPECT_GT(running, 0.0f);
  // If the old holder released by address alone, it could end a sound of the new system, and the
  // level below would drop.
  kept.reset();  // holds sounds of the closed system only
  Frames(2);
  EXPECT_NEAR(End().left, running, 1e-6f);
}

TEST_F(AudioFiles, LuaNamesOfTheAudioSystem) {
  WriteDc("Loop.wav", 0.1f);
  // Twenty seconds long, so it cannot run out while the levels are being compared.
  WriteDc("Shot.wav", 0.05f, 20 * kRate);
  Start();
  c_Audio* a = AddAudio(NewEntity(), "Loop.wav");
  // The script addresses components by the literal ids 0 and 1, so the order of creation matters
  // here.
  ASSERT_EQ(a->id.instance_id, 0u);
  c_Audio* b = AddAudio(NewEntity(), "Other.wav");
  ASSERT_EQ(b->id.instance_id, 1u);
  LuaState lua;
  audio->RegisterLua(lua);
  // 0.6 rounds to id 1, and the unused id 7 gives nil. The variable held is global on purpose:
  // locals end with this chunk, while a later one needs it.
  const LuaCallResult run = lua.RunString(R"(
    local a = Getc_Audio(0)
    assert(Getc_Audio(0.6).mFileName == "Other.wav", "ids round to the nearest")
    assert(Getc_Audio(7) == nil)
    assert(a.mFileName == "Loop.wav" and a.mLooping == false and a.mPlaySound == false)
    assert(math.abs(a.mVolume - 1.0) < 1e-6)
    a.mLooping = true
    a.mVolume = 0.5
    a.mPlaySound = true
    held = Getc_Audio(1)
    local system = GetAudioSystem()
    assert(system.m_IsOn == true)
    assert(math.abs(system:fGetSystemVolume() - 1.5) < 1e-6)
    system:fActivateLoopAudioWithVolume("Shot.wav", 0.4)
    ActivateOneShotWithAudio("Shot.wav", 0.2)
    return tostring(a.mLooping) .. " " .. a.mFileName
  )");
  ASSERT_TRUE(run.ok) << run.error;
  EXPECT_EQ(run.resultText.value_or(""), "true Loop.wav");
  EXPECT_TRUE(a->mLooping);
  EXPECT_EQ(a->mVolume, 0.5f);
  // Still set, because a request is only taken up by the next audio update and no frame has run
  // since the script.
  EXPECT_TRUE(a->mPlaySound);
  // The sum is 0.1 * 0.5 + 0.05 * 0.9 = 0.095 before the centre pan. The component's volume is not
  // multiplied by the system's 1.5.
  Frames(2);
  // The component's request (0.5), the stream at 0.4 x 1.5 and the one-shot
  // at 0.2 x 1.5.
  EXPECT_NEAR(End().left, Expected({{"Loop.wav", 0.5f}, {"Shot.wav", 0.6f + 0.3f}}), 1e-4f);

  // The one-shot is stopped first, so the request made after switching off is the only thing that
  // could start it again.
  const LuaCallResult pause = lua.RunString(R"(
    DeactivateOneShotAudio("Shot.wav")
    GetAudioSystem().m_IsOn = false
    ActivateOneShotWithAudio("Shot.wav", 1)
  )");
  ASSERT_TRUE(pause.ok) << pause.error;
  EXPECT_FALSE(audio->m_IsOn);
  EXPECT_FALSE(audio->FindOneShot("Shot.wav")->playing);
  Frames(2);
  // Switching off refuses new one-shots but leaves running sounds alone: 0.1 * 0.5 + 0.05 * 0.6 =
  // 0.08 remains.
  EXPECT_NEAR(End().left, Expected({{"Loop.wav", 0.5f}, {"Shot.wav", 0.6f}}), 1e-4f);

  // A component that is gone reads as nil, also when another takes its id.
  engine.factory.RemoveComponent(engine.factory.GetEntity(b->entityID), b);
  c_Audio* newcomer = AddAudio(NewEntity(), "Newcomer.wav");
  // The newcomer must really take over id 1, or the next script would not test a reused id.
  ASSERT_EQ(newcomer->id.instance_id, 1u);
  // The held value is tied to the component and not to its id, so it does not turn into the
  // newcomer. Reading it gives nil, while writing raises an error, which pcall reports as false.
  const LuaCallResult gone = lua.RunString(R"(
    assert(held.mFileName == nil)
    assert(Getc_Audio(1).mFileName == "Newcomer.wav")
    return tostring(pcall(function() held.mVolume = 1 end))
  )");
  ASSERT_TRUE(gone.ok) << gone.error;
  EXPECT_EQ(gone.resultText.value_or(""), "false");
}

}  // namespace
