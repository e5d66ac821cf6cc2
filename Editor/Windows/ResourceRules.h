#pragma once
// The rules behind the resource browser, the tool windows and the asset
// tools, as plain functions: no interface, no OpenGL.
#include <filesystem>
#include <string>
#include <vector>

// ---- Resource browser -------------------------------------------------------

// Cells per row: the whole part of (the whole part of (width - 10)) / cell
// width, at least 1.
int ResourceColumnCount(float regionWidth, float cellWidth);

// The browser's root: the canonical working folder + "/Assets".
std::filesystem::path ResourceRoot();

// The folder as shown and used for file paths: "Assets" followed by the
// folder's path below the root, joined with "/" ("Assets/Models"). A folder
// outside the root gives "Assets".
std::string ResourceRelativePath(const std::filesystem::path& root, const std::filesystem::path& folder);

// "Back": the parent of `folder` when `folder` lies strictly below `root`
// (judged on the paths' elements, not on their text). False at the root or
// outside it; `folder` is then left alone.
bool ResourceBack(const std::filesystem::path& root, std::filesystem::path& folder);

// What the name field shows and edits: a file's name without its extension
// (the stem), a folder's whole name.
std::string RenameFieldText(const std::string& name, bool isDirectory);

enum class RenameOutcome {
  Unchanged,  // an empty or unchanged stem: nothing happens
  Refused,    // a name the browser does not create; `reason` says why
  Rename,     // rename `name` to `target`
};
struct RenamePlan {
  RenameOutcome outcome = RenameOutcome::Unchanged;
  std::string target;  // the new file name, extension kept
  std::string reason;
};
// The rename of the entry `name` (a folder when isDirectory) whose field
// now reads `stem`: the file's extension is kept; names holding "/", "\\"
// or "..", and names beginning with ".", are refused.
RenamePlan PlanRename(const std::string& name, bool isDirectory, const std::string& stem);

// Renames folder/from to folder/to, never replacing an existing entry.
// False with a reason when the target exists or the file system refuses;
// everything is then as it was.
bool RenameNoReplace(const std::filesystem::path& folder, const std::string& from, const std::string& to,
                     std::string& reason);

// A double-clicked ".txt" is opened as a level only when it lies directly in
// root/"Serialization" (where levels are read from).
bool OpensAsLevel(const std::filesystem::path& root, const std::filesystem::path& folder, const std::string& name);

// An archetype is written under its entity's name: a name holding "/" or
// "\\" (a subfolder) is refused.
bool IsArchetypeFileName(const std::string& entityName);

// The extension of a name, with its dot ("a.fbxmvn" -> ".fbxmvn").
std::string ExtensionOf(const std::string& name);

// ---- Editor camera and asset tools ------------------------------------------

// The model combo lists names holding ".fbx" but neither ".fbxmvn" nor
// ".fbxanim".
bool IsConvertibleModelName(const std::string& name);
std::vector<std::string> ConvertibleModels(const std::vector<std::string>& names);

// The sprite-sheet file the maker writes into "Assets/Serialization/
// SPRITESHEET/": the texture's file name + "ss".
std::string SpriteSheetFileName(const std::string& textureFileName);

// Camera slider limits: zoom 1 to 179 degrees, near 0.1 to 999.9, far 0.2
// to 1000; after an edit that left Far at or below Near, the other value is
// moved to keep Far 0.1 above Near.
inline constexpr float kZoomMin = 1.0f, kZoomMax = 179.0f;
inline constexpr float kNearMin = 0.1f, kNearMax = 999.9f;
inline constexpr float kFarMin = 0.2f, kFarMax = 1000.0f;
void KeepFarAboveNear(float& nearPlane, float& farPlane, bool nearEdited);

// ---- Profiler ----------------------------------------------------------------

// The whole part of seconds / dt x 100; 0 for a dt that is not positive and
// finite, clamped to 0..1000.
int ProfilerPercent(float seconds, float dt);
// The whole part of 1 / dt; 0 for a dt that is not positive and finite.
int ProfilerFrameRate(float dt);
// The most samples one frame writes while catching up.
inline constexpr int kProfilerMaxCatchUp = 100;
// How many samples this frame writes, moving the sample clock on by dt per
// sample while it is behind `now` (a clock of 0 starts at `now`). A dt that
// is not positive and finite writes none and sets the clock to `now`; more
// than kProfilerMaxCatchUp due writes that many and sets the clock to `now`.
int ProfilerSamplesDue(double& clock, double now, float dt);

// ---- Game window -------------------------------------------------------------

// The pointer in the game image's normalised coordinates: -1 to 1 across
// the rectangle, y up. A rectangle without area gives (0, 0).
void GameViewPointer(float mouseX, float mouseY, float x, float y, float w, float h, float& outX, float& outY);
