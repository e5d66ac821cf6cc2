// The sound and model writers: they write exactly the files the committed
// lists name, the same bytes on every run, and the models convert cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/content_media/MediaLists.h"
#include "tests/support/AssetFiles.h"
#include "tools/AssetTools/GameModels.h"

namespace {

struct Writer {
  const char* name;
  const char* program;
  const char* below;  // where the list's entries lie in the output folder
  std::vector<std::string> (*listed)();
};

const Writer kWriters[] = {
    {"sounds", VELITH_MAKE_SOUNDS, "", ListedSounds},
    {"models", VELITH_MAKE_MODELS, "Assets", ListedModelFiles},
};

}  // namespace

TEST(MediaWriters, WriteExactlyTheListedFilesWithTheSameBytesOnEveryRun) {
  const std::filesystem::path folder = FreshTestFolder();
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.name);
    std::vector<std::string> listed = w.listed();
    std::sort(listed.begin(), listed.end());
    std::filesystem::path outputs[2];
    for (int run = 0; run < 2; ++run) {
      // A second apart: a time stamp in a file would differ.
      if (run == 1) std::this_thread::sleep_for(std::chrono::milliseconds(1100));
      outputs[run] = folder / (std::string(w.name) + std::to_string(run));
      std::filesystem::create_directories(outputs[run]);
      const std::string command = std::string("'") + w.program + "' '" + outputs[run].string() + "'";
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
      EXPECT_EQ(FilesBelow(outputs[run] / w.below), listed);
    }
    for (const std::string& file : listed) {
      const std::string first = ReadBytes(outputs[0] / w.below / file);
      EXPECT_FALSE(first.empty()) << file;
      EXPECT_TRUE(first == ReadBytes(outputs[1] / w.below / file)) << file << " differs between runs";
    }
  }
}

TEST(MediaWriters, TheModelsConvertWithoutALogLine) {
  Engine engine;
  g_Engine = &engine;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(FreshTestFolder());
  std::string error;
  EXPECT_TRUE(WriteGameModels(error)) << error;
  std::filesystem::current_path(previous);
  g_Engine = nullptr;
  EXPECT_EQ(engine.mLogText, "");
}
