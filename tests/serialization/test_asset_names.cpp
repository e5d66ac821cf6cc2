// Level rows that name files the renderer opens (model names, material
// texture paths, sprite-sheet texture names) stay inside "Assets/": a name
// that is absolute, has a ".." segment, or leads out through a link is
// refused with one engine-log line and the property keeps its default.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Engine/Graphics/ModelLoader.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/UI/c_UI.h"
#include "tests/support/SerializerFixture.h"

namespace {

namespace fs = std::filesystem;
using sertest::kTypes;
using sertest::Record;
using sertest::WriteFile;

// Builds a small tree of folders relative to the current directory, with one folder beside
// "Assets" that no accepted name may reach.
class AssetNames : public sertest::SerializerTest {
 protected:
  void SetUp() override {
    SerializerTest::SetUp();
    fs::create_directories("Assets/Models/sub");
    fs::create_directories("Assets/Textures");
    fs::create_directories("Outside");
    // Both files outside exist, so a refusal of their names cannot be put down to a file that was
    // not found.
    WriteFile("Outside/x.fbxmvn", "model");
    WriteFile("Outside/x.dds", "DDS ");
    // Links inside "Assets/" that lead out of it.
    fs::create_symlink(fs::absolute("Outside"), "Assets/Models/Link");
    // A relative link target is resolved from the folder holding the link, so this leads from
    // "Assets" up to "Outside". The other link is absolute, which covers both kinds.
    fs::create_symlink("../Outside", "Assets/Out");
  }
};

struct Case {
  const char* row;    // the row after the component's "ComponentID" row
  const char* value;  // its text
  bool accepted;
};

// Does no escaping, so the text must hold no quote of its own.
std::string Quote(const std::string& text) { return "\"" + text + "\""; }

// Model names are taken relative to "Assets/Models": "../../Outside/x.fbxmvn" climbs out, while
// "sub/../../x.fbxmvn" would end at "Assets/x.fbxmvn" and is refused for its ".." alone. A texture
// may be a bare file name or a path from "Assets/", but a sprite sheet needs the full path.
// "missing.fbxmvn" passes because the name is judged and not the file. The name full of percent
// signs must reach the log as plain text.
TEST_F(AssetNames, RowsNamingFilesOutsideTheAssetsFolderAreRefused) {
  const Case cases[] = {
      {"c_Graphics/model.directory", "cube.fbxmvn", true},
      {"c_Graphics/model.directory", "sub/door.fbxmvn", true},
      {"c_Graphics/model.directory", "sub\\door.fbxmvn", true},
      {"c_Graphics/model.directory", "missing.fbxmvn", true},
      {"c_Graphics/model.directory", "../../Outside/x.fbxmvn", false},
      {"c_Graphics/model.directory", "..\\..\\Outside\\x.fbxmvn", false},
      {"c_Graphics/model.directory", "sub/../../x.fbxmvn", false},
      {"c_Graphics/model.directory", "/etc/passwd", false},
      {"c_Graphics/model.directory", "Link/x.fbxmvn", false},
      {"c_Graphics/material[0]/DiffuseTexture/path", "d.dds", true},
      {"c_Graphics/material[0]/NormalTexture/path", "Assets/Textures/n.dds", true},
      {"c_Graphics/material[0]/SpecularTexture/path", "Assets\\Textures\\s.dds", true},
      {"c_Graphics/material[0]/DiffuseTexture/path", "/etc/passwd", false},
      {"c_Graphics/material[0]/DiffuseTexture/path", "Assets/../Outside/x.dds", false},
      {"c_Graphics/material[0]/NormalTexture/path", "Outside/x.dds", false},
      {"c_Graphics/material[0]/SpecularTexture/path", "Assets/Out/x.dds", false},
      {"c_Graphics/material[0]/DiffuseTexture/path", "/%s%n%s.dds", false},
      {"c_UI/spriteSheetTextureName", "Assets/Textures/sheet.dds", true},
      {"c_UI/spriteSheetTextureName", "sheet.dds", false},
      {"c_UI/spriteSheetTextureName", "/tmp/sheet.dds", false},
      {"c_UI/spriteSheetTextureName", "Assets/Out/x.dds", false},
  };
  for (const Case& c : cases) {
    const std::string row = c.row;
    const std::string value = c.value;
    SCOPED_TRACE(row + " = " + value);
    // rfind with position 0 tests for a prefix. The answer picks the component row written below
    // and the way the value is read back.
    const bool ui = row.rfind("c_UI/", 0) == 0;
    WriteFile(Level("names.txt"),
              std::string(kTypes) + Record({"\"EntityID\" ;UNSIGNED #0", "\"EntityName\" ;STRING \"Thing\"",
                                            ui ? "\"c_UI/ComponentID\" ;UNSIGNED #14"
                                               : "\"c_Graphics/ComponentID\" ;UNSIGNED #0",
                                            Quote(row) + " ;STRING " + Quote(value)}));
    // The log gathers lines until it is cleared, and the counts below are for this load alone.
    engine.ClearLog();
    // A refused name costs only its own row: the load still succeeds and the entity exists.
    ASSERT_EQ(Serializer::SerializeScene("names.txt", true), nullptr);
    Entity* thing = Named("Thing");
    ASSERT_NE(thing, nullptr);

    std::string read, fallback;
    if (ui) {
      auto* element = thing->GetUIComponent();
      ASSERT_NE(element, nullptr);
      read = element->spriteSheetTextureName;
      fallback = c_UI().spriteSheetTextureName;
    } else {
      auto* graphics = thing->GetComponent<c_Graphics>();
      ASSERT_NE(graphics, nullptr);
      // The rows address material 0, which must exist before it is read by index. The single
      // material also shows that a refused path neither adds nor removes one.
      ASSERT_EQ(graphics->materials.size(), 1u);
      const c_Graphics defaults;
      const Material& m = graphics->materials[0];
      const Material& d = defaults.materials[0];
      if (row.ends_with("model.directory")) {
        read = graphics->model.directory, fallback = defaults.model.directory;
      } else if (row.ends_with("DiffuseTexture/path")) {
        read = m.DiffuseTexture.path, fallback = d.DiffuseTexture.path;
      } else if (row.ends_with("NormalTexture/path")) {
        read = m.NormalTexture.path, fallback = d.NormalTexture.path;
      } else {
        read = m.SpecularTexture.path, fallback = d.SpecularTexture.path;
      }
    }
    // The missing loading screen gives a line of its own.
    const std::string log = Log();
    size_t refusals = 0;
    // Counts occurrences and not lines, restarting one character after each hit.
    for (size_t at = log.find("refused"); at != std::string::npos; at = log.find("refused", at + 1)) ++refusals;
    if (c.accepted) {
      EXPECT_EQ(read, value);
      EXPECT_EQ(refusals, 0u) << log;
    } else {
      EXPECT_EQ(read, fallback);
      // One line, naming the file, the row and the name as given.
      EXPECT_EQ(refusals, 1u) << log;
      EXPECT_NE(log.find("names.txt"), std::string::npos) << log;
      EXPECT_NE(log.find(Quote(row) + " refused"), std::string::npos) << log;
      EXPECT_NE(log.find(Quote(value)), std::string::npos) << log;
    }

    // The model loader judges a name by the same rule, once per name.
    if (row.ends_with("model.directory")) {
      // A new loader for each case has no memory of earlier names. Both calls return null even for
      // an accepted name, and together they log one line, so the second call must stay quiet. Only
      // the wording tells a refusal from a model that could not be loaded.
      ModelLoader loader;
      engine.ClearLog();
      EXPECT_EQ(loader.Load(value), nullptr);
      EXPECT_EQ(loader.Load(value), nullptr);
      const std::string loaderLog = Log();
      EXPECT_EQ(std::count(loaderLog.begin(), loaderLog.end(), '\n'), 1) << loaderLog;
      EXPECT_EQ(loaderLog.find("Refused the model name") != std::string::npos, !c.accepted) << loaderLog;
    }
  }
}

}  // namespace
