#pragma once
// The scene builder: the game's scene and interface files made in code on the
// engine itself. A scene is a function that makes entities and components in
// the engine's factory and sets their fields through the property tables;
// the builder then writes the scene with the level writer, so the files are
// always in the writer's own form.
//
// Adding a scene (a playable level, a cutscene):
//   1. Write one source file in tools/scene_builder/scenes/ with a function
//        void BuildMyLevel(SceneBuilder& b) { ... }
//      that makes the scene's entities with the calls below.
//   2. Declare it in Scenes.h and add a row {"MyLevel.txt", SceneFile::Level,
//      BuildMyLevel} to the table in SceneList.cpp.
//   3. Add the source file to tools/scene_builder/CMakeLists.txt.
//   4. Build the target velith_scene_builder_tool, run
//      `build/tools/scene_builder/velith_scene_builder .` from the
//      repository folder and commit the new file of Assets/Serialization/.
// The content test rebuilds every scene of the table and compares it byte
// for byte with the committed file.
//
// A small level, for example:
//
//   void BuildMyLevel(SceneBuilder& b) {
//     b.Box("Floor", "Floor", {0, -0.25f, 0}, {20, 0.5f, 20});
//     b.Box("Wall", "Wall", {0, 2, -10}, {20, 4, 1});
//     Entity& player = b.Box("Player", "Player", {0, 1, 0}, {1, 2, 1});
//     b.Logic(player, "PLAYER");                  // a LOGIC_TYPES name
//     Entity& exit = b.Empty("LevelExit", "EndTrigger", {8, 1, 0});
//     b.Trigger(exit, {2, 2, 2});
//     b.Sun("Sun", 120, 30);                      // first light: the sun
//     b.MainCamera("Camera", {0, 6, 16}, -90, -18);  // last light
//   }
//
// Positions are world units; a box's scale is its full size (the cube model
// is one unit wide). Every call answers the entity or component it made, so
// further fields can be set with Set():
//
//   b.Set(b.Logic(player, "PLAYER"), "mMaxShadowEnergy", 100.0f);
//
// Set() takes the field path within the component's property table (the
// part after "c_Logic/" in a level file's row) and a value of the field's
// exact kind (float, int32_t, uint32_t, bool, std::string, Vector3f; an
// enumeration by its name as a std::string); a path
// or kind the table does not accept stops the builder with a message.
//
// Rules the files keep (the content test checks them):
//   - Entities of the interface files ("uitest.txt", "LoadingScreen.txt")
//     have names beginning with "UI"; entities of levels never do (a save
//     leaves such entities out), nor are they named "center", "updown",
//     "leftright", "frontback" or "ActualShadow".
//   - The main camera's entity carries a c_BaseLight and is the scene's last
//     active light (MainCamera() makes it so when it is called last).
//   - Names that code looks up appear once per scene.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Core/ComponentBase.h"
#include "Engine/Math/Vector.h"
#include "Engine/Property/PropertyValue.h"

class Engine;
class Entity;
class c_AABBCollider;
class c_Audio;
class c_BaseLight;
class c_Camera;
class c_Graphics;
class c_Logic;
class c_Lua;
class c_Transform;
class c_UI;

namespace scene_builder {

class SceneBuilder {
 public:
  explicit SceneBuilder(Engine& engine);

  // ---- Entities ------------------------------------------------------------

  // An entity with a c_Transform at the position (scale 1, no rotation).
  Entity& Empty(const std::string& name, const std::string& tag, const Vector3f& position);
  // A lit cube: c_Transform (position, full size, rotation in degrees about
  // x, y, z), c_Graphics with the cube model and the diffuse texture of
  // "Assets/Textures/" (the default one unless given), and a c_AABBCollider
  // of the same size.
  Entity& Box(const std::string& name, const std::string& tag, const Vector3f& position, const Vector3f& size,
              const Vector3f& rotation = {}, const std::string& diffuse = "Default_diff.dds");
  // The same without the collider (scenery the player never touches).
  Entity& Prop(const std::string& name, const std::string& tag, const Vector3f& position, const Vector3f& size,
               const Vector3f& rotation = {}, const std::string& diffuse = "Default_diff.dds");
  // The entities of "Assets/Serialization/Archetypes/" + file (the root and
  // its children), the root renamed and moved to the position. The root.
  Entity& FromArchetype(const std::string& file, const std::string& name, const Vector3f& position);

  // ---- Lights and the camera ------------------------------------------------

  // A directional light on an entity of its own: `yaw` degrees about the
  // vertical (the sun's direction when it is the scene's first light),
  // `height` its height in world units.
  c_BaseLight& Sun(const std::string& name, float yaw, float height);
  // The main camera: c_Transform and c_Camera at the position, looking along
  // yaw and pitch (degrees; yaw -90 looks along -z), and a c_BaseLight with
  // the given intensity, which the menu light and the gamma knob write. Call
  // it after every other light.
  Entity& MainCamera(const std::string& name, const Vector3f& position, float yaw, float pitch,
                     float lightIntensity = 1.0f);

  // ---- Components ----------------------------------------------------------

  // A component of the type (component_type::...) added to the entity.
  ComponentBase& Add(Entity& entity, ComponentType type);
  template <typename T>
  T& Add(Entity& entity) {
    return static_cast<T&>(Add(entity, T::kComponentType));
  }
  // A c_Logic of the type named as in the level files' "c_Logic/Types"
  // row ("PLAYER", "ENEMY", "DOOR", ...).
  c_Logic& Logic(Entity& entity, const std::string& type);
  // A trigger box (c_AABBCollider with isTrigger) of the full size, its
  // centre `offset` from the entity's position.
  c_AABBCollider& Trigger(Entity& entity, const Vector3f& size, const Vector3f& offset = {});
  // A c_Lua running "Assets/Lua/" + file.
  c_Lua& Script(Entity& entity, const std::string& file);
  // A c_Audio with the sound file of "Assets/Audio/".
  c_Audio& Audio(Entity& entity, const std::string& file);

  // ---- Interface elements ---------------------------------------------------

  // A c_UI on a new entity: screen position and half size in normalised
  // device coordinates (x and y from -1 to 1, y up), the texture of
  // "Assets/Textures/" divided into rows x cols cells (the grid of its
  // sprite sheet, tools/UiTextures.h). The element starts hidden, writes no
  // text, and draws with gamma (the pictures are sRGB); its group's
  // ShowGroup shows it.
  c_UI& Element(const std::string& entityName, const std::string& uiName, uint32_t group, uint32_t type,
                const Vector3f& position, const Vector3f& halfSize, const std::string& texture,
                uint32_t rows = 1, uint32_t cols = 1);
  // A camera-facing sprite in the world (ignoreDepth false), `size` its
  // drawScale.
  c_UI& WorldSprite(const std::string& entityName, const std::string& uiName, uint32_t group, uint32_t type,
                    const Vector3f& size, const std::string& texture, uint32_t rows = 1, uint32_t cols = 1);
  // A line of text with no picture behind it (the quad fully transparent),
  // centred on `centre`: `height` is the text size (1 = the font's 48
  // pixels at the renderer's unit scale), `colour` 0 to 255 per channel.
  c_UI& Text(const std::string& entityName, const std::string& uiName, uint32_t group, const std::string& text,
             const Vector3f& centre, float height, const Vector3f& colour = {235, 235, 235});
  // The left end of a line of text of that size centred on x (the renderer
  // starts a line at its element's position).
  static float TextStart(float centreX, const std::string& text, float height);

  // ---- Fields --------------------------------------------------------------

  // Sets a field through the component's property table (see above).
  void Set(ComponentBase& component, const std::string& path, const PropertyValue& value);
  void SetTransform(Entity& entity, const Vector3f& position, const Vector3f& scale, const Vector3f& rotation = {});

  Engine& engine() { return mEngine; }

 private:
  Engine& mEngine;
};

// ---- The scene files ---------------------------------------------------------

enum class SceneFile {
  Level,      // written with the scene save, then loaded and saved again
  Interface,  // written entity by entity ("uitest.txt", "LoadingScreen.txt")
};

struct SceneEntry {
  const char* fileName;  // in "Assets/Serialization/"
  SceneFile kind;
  std::function<void(SceneBuilder&)> build;
};

// Every scene the builder writes, interface files first (levels are written
// after "LoadingScreen.txt", which every load reads first).
const std::vector<SceneEntry>& AllScenes();

// Builds every scene of AllScenes() and writes it into
// root + "/Assets/Serialization/". The root must hold "Assets/Lua/" (level
// loads run their scripts). Works in the root as working folder and puts the
// previous one back. Answers false, with the reason in `error`, when a scene
// could not be written or a level does not read back as written.
bool WriteAllScenes(const std::string& root, std::string& error);

}  // namespace scene_builder
