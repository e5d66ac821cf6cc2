// The graphics system's names for scripts: the system itself, cameras,
// lights, models and graphics components. Components are held by handle,
// resolved at every use, so a destroyed component reads as nil.
#include <cstdint>

#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Lua/LuaComponentHandles.h"
#include "Engine/Lua/LuaState.h"

// The functions that capture this system use it whenever a script calls them, so it must outlive
// those calls and stay at the same address.
void s_Graphics::RegisterLua(LuaState& lua) {
  // The return type is spelled out because a deduced one would copy the whole system.
  lua.SetFunction("Getg_s_Graphics", [this]() -> s_Graphics& { return *this; });

  // Assigning mainCamera goes through the system's setter, whereas writing lightAngle only stores
  // the number; SetAngle calls the system's own method instead. GetLightDir and Getld return
  // copies, so changing their result leaves the system as it was.
  lua.NewUsertype<s_Graphics>("s_Graphics")
      .Property(
          "mainCamera", [](s_Graphics& g) { return g.MainCamera(); },
          [](s_Graphics& g, c_Camera* camera) { g.SetMainCameraComponent(camera); })
      .Field("lightDir", &s_Graphics::lightDir)
      .Field("ld", &s_Graphics::ld)
      .Field("lightAngle", &s_Graphics::lightAngle)
      .Method("UpdateModel",
              [](s_Graphics& g, c_Graphics& graphics, const std::string& name) { g.UpdateModel(&graphics, name); })
      .Method("GetLightDir", [](s_Graphics& g) { return g.lightDir; })
      .Method("Getld", [](s_Graphics& g) { return g.ld; })
      .Method("SetAngle", [](s_Graphics& g, float angle) { g.SetAngle(angle); })
      .Method("GetAngle", [](s_Graphics& g) { return g.GetAngle(); });

  NewComponentUsertype<c_Camera>(lua, "c_Camera")
      .Constructor<>()
      .Field("Zoom", &c_Camera::Zoom)
      .Method("GetPosition", [](c_Camera& c) { return c.Position; })
      .Method("SetPosition", [](c_Camera& c, float x, float y, float z) { c.Position = Vector3f{x, y, z}; })
      .Method("GetYaw", [](c_Camera& c) { return c.Yaw; })
      .Method("SetYaw",
              [](c_Camera& c, float yaw) {
                // The angle is stored first because UpdateCameraVectors takes no argument and can
                // only work from what the camera already holds.
                c.Yaw = yaw;
                c.UpdateCameraVectors();
              })
      .Method("GetPitch", [](c_Camera& c) { return c.Pitch; })
      .Method("SetPitch", [](c_Camera& c, float pitch) {
        // Stored as given, with no limit applied here.
        c.Pitch = pitch;
        c.UpdateCameraVectors();
      });

  NewComponentUsertype<c_BaseLight>(lua, "c_BaseLight")
      .Constructor<>()
      .Field("position", &c_BaseLight::position)
      .Field("ambient", &c_BaseLight::ambient)
      .Field("diffuse", &c_BaseLight::diffuse)
      .Field("castShadow", &c_BaseLight::castShadow)
      .Field("isActive", &c_BaseLight::isActive)
      .Field("intensity", &c_BaseLight::intensity);

  // This lightDir belongs to the component and is separate from the system's field of the same
  // name.
  NewComponentUsertype<c_DirLight>(lua, "c_DirLight")
      .Base<c_BaseLight>()
      .Constructor<>()
      .Field("lightDir", &c_DirLight::lightDir);

  // The animation update looks up a component's model by this directory every frame, so a changed
  // name takes effect at the next lookup.
  lua.NewUsertype<Model>("Model").Constructor<>().Field("directory", &Model::directory);

  NewComponentUsertype<c_Graphics>(lua, "c_Graphics")
      .Constructor<>()
      .Field("draw", &c_Graphics::draw)
      .Field("haveShadow", &c_Graphics::haveShadow)
      // The clip index is unsigned: a negative number wraps to a large one,
      // which the animation update resets to clip 0.
      .Property(
          "currentAnim", [](c_Graphics& g) { return g.currentAnim; },
          [](c_Graphics& g, std::int64_t clip) { g.currentAnim = static_cast<std::uint32_t>(clip); })
      .Field("isActive", &c_Graphics::isActive)
      .Field("currentAnimationTime", &c_Graphics::currentAnimationTime)
      .Field("model", &c_Graphics::model)
      .Field("isDoneOnce", &c_Graphics::isDoneOnce)
      .Method("ChangeAnimations", [](c_Graphics& g, std::int64_t clip, bool once) {
        // The cast keeps the low 32 bits: -1 becomes 4294967295, which the next animation update
        // turns into clip 0 if the model has clips.
        g.ChangeAnimations(static_cast<std::uint32_t>(clip), once);
      });

  // These getters search their manager at the time of the call, so components added after
  // registration can be found too.
  lua.SetFunction("Getc_Camera", [this](LuaId<std::uint32_t> id) { return FindFiledComponent(cameraManager, id); });
  lua.SetFunction("Getc_BaseLight",
                  [this](LuaId<std::uint32_t> id) { return FindFiledComponent(lightManager, id); });
  lua.SetFunction("Getc_Graphics",
                  [this](LuaId<std::uint32_t> id) { return FindFiledComponent(graphicsManager, id); });
}
