// A level loaded and saved once reads back and saves to the same bytes,
// whatever was read before it: the loading screen beside it or not, another
// level loaded first or not.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/SerializerFixture.h"

namespace {

namespace fs = std::filesystem;
using sertest::Fixture;
using sertest::ReadFile;
using sertest::WriteFile;

class RoundTrips : public sertest::SerializerTest {};

// Every shipped level and the hand-written fixture level.
std::vector<fs::path> Levels() {
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(fs::path(VELITH_SOURCE_DIR) / "Assets/Serialization")) {
    if (entry.is_regular_file() && entry.path().extension() == ".txt") out.push_back(entry.path());
  }
  std::sort(out.begin(), out.end());
  out.push_back(fs::path(VELITH_SOURCE_DIR) / "tests/serialization/fixtures/level.txt");
  return out;
}

TEST_F(RoundTrips, TheSecondSaveWritesTheBytesOfTheFirst) {
  const fs::path shipped = fs::path(VELITH_SOURCE_DIR) / "Assets/Serialization";
  const std::vector<fs::path> levels = Levels();
  ASSERT_GE(levels.size(), 4u);
  for (const fs::path& source : levels) {
    for (const bool loadingScreen : {false, true}) {
      for (const bool levelBefore : {false, true}) {
        SCOPED_TRACE(source.string() + (loadingScreen ? " with" : " without") + " the loading screen" +
                     (levelBefore ? ", after another level" : ""));
        for (const char* name : {"LoadingScreen.txt", "First.txt", "Second.txt"}) fs::remove(Level(name));
        if (loadingScreen) WriteFile(Level("LoadingScreen.txt"), ReadFile((shipped / "LoadingScreen.txt").string()));
        WriteFile(Level("uitest.txt"), ReadFile((shipped / "uitest.txt").string()));
        WriteFile(Level("Other.txt"), Fixture("level.txt"));
        WriteFile(Level("Level.txt"), ReadFile(source.string()));
        if (levelBefore) Serializer::LoadScene("Other.txt", true);

        Serializer::LoadScene("Level.txt", true);
        ASSERT_FALSE(factory().mEntities.empty());
        Serializer::LoadScene("First.txt", false);
        Serializer::LoadScene("First.txt", true);
        Serializer::LoadScene("Second.txt", false);
        const std::string first = ReadFile(Level("First.txt"));
        // The loading screen and the interface scene hold only entities a
        // save leaves out.
        const bool onlyInterface = source.filename() == "LoadingScreen.txt" || source.filename() == "uitest.txt";
        EXPECT_EQ(first.find("EntityID") == std::string::npos, onlyInterface);
        EXPECT_EQ(ReadFile(Level("Second.txt")), first);
      }
    }
  }
}

}  // namespace
