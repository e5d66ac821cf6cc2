// The shipped sounds: every file loads through the audio system and sounds
// on its real output, in its format; every sound a name is given for exists
// with its exact case, and so does every file the code can play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>

#include "Engine/BasicStates/EndState.h"
#include "Engine/EnemyStates/PointingState.h"
#include "Platform/Sound/WavReader.h"
#include "tests/audio/AudioFixture.h"
#include "tests/content_media/MediaLists.h"

namespace {

const std::string kAudioFolder = kShippedAssets + "Audio/";

// The music: stereo, every other sound is mono.
const std::set<std::string> kMusic = {"LevelBGM.wav",      "BossTheme.wav",      "LevelAmbience.wav",
                                      "LevelLose.wav",     "UI_TitleScreen.wav", "SplashScreen.wav"};

// Sounds the game plays as loops: the jump from the last sample back to the
// first is no larger than the largest step within the sound (no click).
const std::set<std::string> kLoops = {
    "LevelBGM.wav",   "BossTheme.wav",       "LevelAmbience.wav",  "LevelLose.wav",
    "UI_TitleScreen.wav", "SplashScreen.wav", "PlayerWalk.wav",     "PlayerSneak.wav",
    "EnemyWalking.wav", "EnemyRunning.wav",  "SwitchPrompt.wav",   "SwitchChangeDirection.wav",
    "PlayerStretchingMoving.wav", "PlayerAbsorptionDuring.wav"};

bool Exists(const std::string& name) { return std::filesystem::is_regular_file(kAudioFolder + name); }

int16_t Sample(const WavData& wav, size_t frame, int channel) {
  int16_t v = 0;
  std::memcpy(&v, &wav.samples[(frame * static_cast<size_t>(wav.channels) + static_cast<size_t>(channel)) * 2], 2);
  return v;
}

// Every string literal of the text that is a bare ".wav" file name.
std::vector<std::string> QuotedWavNames(const std::string& text) {
  std::vector<std::string> names;
  for (size_t end = text.find(".wav\""); end != std::string::npos; end = text.find(".wav\"", end + 1)) {
    size_t start = end;
    while (start > 0 && (std::isalnum(static_cast<unsigned char>(text[start - 1])) || text[start - 1] == '_')) --start;
    if (start < end && start > 0 && text[start - 1] == '"') names.push_back(text.substr(start, end + 4 - start));
  }
  return names;
}

class ShippedSounds : public audiotest::AudioFixture {};

}  // namespace

TEST_F(ShippedSounds, EveryFileLoadsThroughTheAudioSystemAndSoundsInItsFormat) {
  Start(kAudioFolder);
  ASSERT_NE(audio->mSystem, nullptr);
  EXPECT_EQ(AudioLogLines(), 0) << engine.mLogText;
  const std::vector<std::string> sounds = ListedSounds();
  ASSERT_FALSE(sounds.empty());
  for (const std::string& name : sounds) {
    SCOPED_TRACE(name);
    ASSERT_NE(audio->FindStream(name), nullptr);
    EXPECT_NE(audio->FindStream(name)->sound, nullptr);
    ASSERT_NE(audio->FindOneShot(name), nullptr);
    EXPECT_NE(audio->FindOneShot(name)->sound, nullptr);

    const std::string bytes = ReadBytes(kAudioFolder + name);
    WavData wav;
    std::string why;
    ASSERT_EQ(ReadWav(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), wav, &why), WavError::None)
        << why;
    EXPECT_EQ(wav.type, WavData::SampleType::Int16);
    EXPECT_EQ(wav.sampleRate, 48000);
    EXPECT_EQ(wav.channels, kMusic.count(name) ? 2 : 1);
    const double seconds = static_cast<double>(wav.frames) / wav.sampleRate;
    EXPECT_GE(seconds, 0.05);
    EXPECT_LE(seconds, 15.0);
    if (wav.channels == 2) {
      bool differ = false;
      for (size_t f = 0; f < wav.frames && !differ; ++f) differ = Sample(wav, f, 0) != Sample(wav, f, 1);
      EXPECT_TRUE(differ) << "the two channels are the same";
    }
    if (kLoops.count(name)) {
      for (int c = 0; c < wav.channels; ++c) {
        int largest = 0;
        for (size_t f = 0; f + 1 < wav.frames; ++f) {
          largest = std::max(largest, std::abs(Sample(wav, f + 1, c) - Sample(wav, f, c)));
        }
        EXPECT_LE(std::abs(Sample(wav, 0, c) - Sample(wav, wav.frames - 1, c)), largest) << "channel " << c;
      }
    }

    // Played once on its own channel, it is heard within a tenth of a
    // second.
    PlayOneShotAudio(name, nullptr, nullptr);
    float peak = 0.0f;
    for (int frame = 0; frame < 6; ++frame) {
      Frames(1);
      peak = std::max(peak, Peak());
    }
    EXPECT_GT(peak, 0.005f);
    StopAllAudio();
    Frames(1);
  }
}

// Every sound file the game's behaviour names, with its case.
TEST(ShippedSoundNames, EverySoundTheGameNamesExistsWithItsCase) {
  const char* const kNamed[] = {
      // The interface and the level flow.
      "UI_Hover.wav", "UI_TitleScreen.wav", "SplashScreen.wav", "LevelBGM.wav", "BossTheme.wav", "LevelAmbience.wav",
      "LevelLose.wav", "LevelWin.wav", "PlayerDies.wav", "SwitchPrompt.wav", "NoEnergy.wav", "pupwhimper.wav",
      // The player.
      "PlayerWalk.wav", "PlayerSneak.wav", "PlayerJump.wav", "PlayerJumpLanding.wav", "PlayerAbsorptionStart.wav",
      "PlayerAbsorptionDuring.wav", "PlayerAbsorptionEnd.wav", "SwitchCameraUp.wav", "SwitchCameraDown.wav",
      "SwitchChangeDirection.wav", "PlayerStretchingMoving.wav", "PlayerTeleport.wav",
      // Guards, workers, doors, the boss's weapons and pillars.
      "EnemyWalking.wav", "EnemyRunning.wav", "EnemyCower.wav", "DoorOpen.wav", "DoorSwitchPress.wav",
      "BombExplosion.wav", "BoxBreak.wav", "LazerBlast.wav", "LazerChargeUp.wav", "BossPylonDown.wav",
      // Guard voices: pointing, losing the player, catching it, dying,
      // answering a worker, reaching it, first suspicion (no 33).
      "B_T1.wav", "B_T2.wav", "B_T3.wav", "B_T4.wav", "B_T5.wav", "B_T6.wav", "B_T7.wav", "B_T8.wav", "B_T9.wav",
      "B_T10.wav", "B_T11.wav", "B_T12.wav", "B_T13.wav", "B_T14.wav", "B_T15.wav", "B_T16.wav", "B_T17.wav",
      "B_T18.wav", "B_T19.wav", "B_T20.wav", "B_T21.wav", "B_T22.wav", "B_T23.wav", "B_T24.wav", "B_T25.wav",
      "B_T26.wav", "B_T27.wav", "B_T28.wav", "B_T29.wav", "B_T30.wav", "B_T31.wav", "B_T32.wav", "B_T34.wav",
      // Worker voices.
      "B_W1.wav", "B_W2.wav", "B_W3.wav", "B_W4.wav", "B_W5.wav",
      // Boss voices: missiles away, locking on, turning the light, taunts.
      "Boss_15.wav", "Boss_16.wav", "Boss_17.wav", "Boss_18.wav", "Boss_19.wav", "Boss_24.wav", "Boss_25.wav",
      "Boss_26.wav", "Boss_27.wav", "Boss_28.wav", "Boss_34.wav", "Boss_35.wav", "Boss_36.wav", "Boss_37.wav",
      "Boss_38.wav", "Boss_20.wav", "Boss_21.wav", "Boss_22.wav", "Boss_23.wav", "Boss_39.wav", "Boss_40.wav",
      "Boss_41.wav", "Boss_42.wav", "Boss_43.wav"};
  for (const char* name : kNamed) EXPECT_TRUE(Exists(name)) << name;
  // Names are matched with their case: the folder holds no variant.
  EXPECT_FALSE(Exists("PupWhimper.wav"));
  EXPECT_FALSE(Exists("ui_hover.wav"));
}

// The voice lists the states carry, and every sound file name written in the
// engine's code (the pickers' lists are written out there), exist.
TEST(ShippedSoundNames, EveryFileTheCodeCanPlayExists) {
  const EndState end;
  const PointingState pointing;
  std::vector<std::string> lists(end.mGuardVoices.begin(), end.mGuardVoices.end());
  lists.insert(lists.end(), end.mWorkerVoices.begin(), end.mWorkerVoices.end());
  lists.insert(lists.end(), pointing.mVoices.begin(), pointing.mVoices.end());
  for (const std::string& name : lists) EXPECT_TRUE(Exists(name)) << name;

  std::set<std::string> named;
  for (const char* folder : {"Engine", "Editor"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(VELITH_SOURCE_DIR) + "/" + folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      for (const std::string& name : QuotedWavNames(ReadBytes(entry.path()))) named.insert(name);
    }
  }
  EXPECT_GE(named.size(), 40u);  // the scan finds the code's names
  for (const std::string& name : named) EXPECT_TRUE(Exists(name)) << name;
}
