// The graphics system's names for scripts: the system itself, cameras,
// lights, models and graphics components. Components are held by handle
// (type, instance id and serial), resolved in their manager at every use, so
// a destroyed component reads as nil.
#include <cstdint>

#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Lua/LuaState.h"

namespace {

template <class T>
LuaHandle HandleOf(const T& component) {
  return LuaHandle{static_cast<std::uint32_t>(T::kComponentType), component.id.instance_id, 0,
                   component.mSerial.value};
}

// The component filed under the handle's instance id, while it is the very
// object the handle was made for.
template <class T>
T* Resolve(ComponentManager<T>& manager, const LuaHandle& handle) {
  T* component = manager.Get(BaseHandle{handle.type, handle.id, true});
  return component && component->mSerial.value == handle.serial ? component : nullptr;
}

template <class T>
T* Lookup(ComponentManager<T>& manager, const LuaId<std::uint32_t>& id) {
  if (!id) return nullptr;
  return manager.Get(BaseHandle{static_cast<std::uint32_t>(T::kComponentType), *id, true});
}

}  // namespace

void s_Graphics::RegisterLua(LuaState& lua) {
  lua.SetFunction("Getg_s_Graphics", [this]() -> s_Graphics& { return *this; });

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

  lua.NewUsertype<c_Camera>("c_Camera")
      .Handles(&HandleOf<c_Camera>, [this](const LuaHandle& h) { return Resolve(cameraManager, h); })
      .Constructor<>()
      .Field("Zoom", &c_Camera::Zoom)
      .Method("GetPosition", [](c_Camera& c) { return c.Position; })
      .Method("SetPosition", [](c_Camera& c, float x, float y, float z) { c.Position = Vector3f{x, y, z}; })
      .Method("GetYaw", [](c_Camera& c) { return c.Yaw; })
      .Method("SetYaw",
              [](c_Camera& c, float yaw) {
                c.Yaw = yaw;
                c.UpdateCameraVectors();
              })
      .Method("GetPitch", [](c_Camera& c) { return c.Pitch; })
      .Method("SetPitch", [](c_Camera& c, float pitch) {
        c.Pitch = pitch;
        c.UpdateCameraVectors();
      });

  lua.NewUsertype<c_BaseLight>("c_BaseLight")
      .Handles(&HandleOf<c_BaseLight>, [this](const LuaHandle& h) { return Resolve(lightManager, h); })
      .Constructor<>()
      .Field("position", &c_BaseLight::position)
      .Field("ambient", &c_BaseLight::ambient)
      .Field("diffuse", &c_BaseLight::diffuse)
      .Field("castShadow", &c_BaseLight::castShadow)
      .Field("isActive", &c_BaseLight::isActive)
      .Field("intensity", &c_BaseLight::intensity);

  lua.NewUsertype<c_DirLight>("c_DirLight")
      .Base<c_BaseLight>()
      .Handles([](const c_DirLight& l) { return HandleOf<c_BaseLight>(l); },
               [this](const LuaHandle& h) { return dynamic_cast<c_DirLight*>(Resolve(lightManager, h)); })
      .Constructor<>()
      .Field("lightDir", &c_DirLight::lightDir);

  lua.NewUsertype<Model>("Model").Constructor<>().Field("directory", &Model::directory);

  lua.NewUsertype<c_Graphics>("c_Graphics")
      .Handles(&HandleOf<c_Graphics>, [this](const LuaHandle& h) { return Resolve(graphicsManager, h); })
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
        g.ChangeAnimations(static_cast<std::uint32_t>(clip), once);
      });

  lua.SetFunction("Getc_Camera", [this](LuaId<std::uint32_t> id) { return Lookup(cameraManager, id); });
  lua.SetFunction("Getc_BaseLight", [this](LuaId<std::uint32_t> id) { return Lookup(lightManager, id); });
  lua.SetFunction("Getc_Graphics", [this](LuaId<std::uint32_t> id) { return Lookup(graphicsManager, id); });
}
