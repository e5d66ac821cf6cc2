/*
 * Runs the renderer's frame and keeps the data it draws from. Init sets up the component managers
 * and, given an OpenGL context, the GPU objects; OnSceneStart then picks the camera, loads models,
 * turns the light and files components into instance groups by model name. Each Update moves the
 * follow camera first, because the transparent order depends on the eye, then draws the shadow
 * maps before the scene, interface and text. The groups and the transparent list hold raw
 * component pointers, which components remove on destruction. Shutdown needs the context still
 * current to delete the GPU objects.
 */
#include "Engine/Graphics/s_Graphics.h"

#include <epoxy/gl.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "Engine/Core/Engine.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Core/s_Windows.h"
#include "Engine/Graphics/Rotation.h"
#include "Engine/Graphics/ShaderManager.h"
#include "Engine/Graphics/ShaderPrograms.h"
#include "Engine/Input/s_Input.h"
#include "Engine/Logic/c_ShadowStretching.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Physics/s_Physics.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/Transform/s_Transform.h"

s_Graphics* g_s_Graphics = nullptr;

namespace {
constexpr Vector3f kLightDirStart{1.0f, -1.0f, 0.0f};
constexpr Vector3f kLdStart{0.246266f, -0.969202f, 0.0f};
constexpr Vector3f kVertical{0.0f, 1.0f, 0.0f};
// Distance the follow camera keeps behind the target, and its height above.
constexpr float kFollowDistance = 9.24135f;
constexpr float kFollowHeight = 2.0f;

// Like the four helpers below, this takes the name by reference and zeroes it, so a second call
// does nothing and a zero name can be read as "not created".
void DeleteBuffer(uint32_t& name) {
  if (name != 0) glDeleteBuffers(1, &name);
  name = 0;
}
void DeleteVertexArray(uint32_t& name) {
  if (name != 0) glDeleteVertexArrays(1, &name);
  name = 0;
}
void DeleteTexture(uint32_t& name) {
  if (name != 0) glDeleteTextures(1, &name);
  name = 0;
}
void DeleteFramebuffer(uint32_t& name) {
  if (name != 0) glDeleteFramebuffers(1, &name);
  name = 0;
}
void DeleteRenderbuffer(uint32_t& name) {
  if (name != 0) glDeleteRenderbuffers(1, &name);
  name = 0;
}

// A 1 x 1 texture of one colour.
uint32_t SolidTexture(GLenum internalFormat, uint8_t r, uint8_t g, uint8_t b) {
  const uint8_t pixel[4] = {r, g, b, 255};
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  // The default minifying filter expects mipmaps. This texture has a single level, so without a
  // plain filter it would be incomplete and could not be sampled properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glBindTexture(GL_TEXTURE_2D, 0);
  return name;
}
}  // namespace

// The loader points at a member of this same object, so the pointer is good for as long as the
// system lives.
s_Graphics::s_Graphics() { modelLoader.textureCache = &textureCache; }

s_Graphics::~s_Graphics() {
  ClearInstanceGroups();
  // The callback captures this, so it must not stay behind in the manager while the system is
  // being torn down.
  graphicsManager.onAdd = nullptr;
  if (shaders) {
    // Without a context the programs are gone with it; the records are freed.
    ShaderManager::DeleteShaders(*shaders);
    delete shaders;
    shaders = nullptr;
  }
  // The global is cleared only if it names this object, so destroying a second instance leaves the
  // current one in place. Components destroyed later test it for null.
  if (g_s_Graphics == this) g_s_Graphics = nullptr;
}

std::string s_Graphics::GetName() { return "s_Graphics"; }

void s_Graphics::Init() {
  // The component managers. A component filed while a scene runs
  // (spawned, cloned by the editor) joins its instance group at once.
  EnterComponentManager(graphicsManager, component_type::Graphics);
  EnterComponentManager(skyBoxManager, component_type::SkyBox);
  EnterComponentManager(lightManager, component_type::BaseLight);
  EnterComponentManager(cameraManager, component_type::Camera);
  graphicsManager.onAdd = [this](uint32_t entityId, BaseHandle handle, c_Graphics* graphics) {
    (void)entityId;
    (void)handle;
    AddToInstanceGroup(graphics);
    // Without a context the component is still filed, and its textures wait for the LoadModel call
    // in OnSceneStart.
    if (mGlReady) graphics->LoadModel(textureCache, modelLoader);
  };
  ResetBuiltInCamera();
  debugQueue.primitiveModels = {{4, "cube.fbxmvn"}, {3, "sphere.fbxmvn"}, {5, "capsulemaya.fbxmvn"}};

  // Everything above works without a context, so managers, cameras and instance groups can be used
  // with no window. Everything below calls OpenGL.
  mGlReady = SDL_GL_GetCurrentContext() != nullptr;
  if (!mGlReady) return;

  // The programs, the model loader's texture cache, the WireMesh
  // program of the debug shapes.
  if (!shaders) shaders = new std::vector<Shader*>;
  ShaderManager::CreateShaders(*shaders);
  modelLoader.textureCache = &textureCache;
  debugQueue.wireMesh = std::make_unique<Shader>(WireMeshShaderProgram().vertexPath,
                                                 WireMeshShaderProgram().fragmentPath, kProgramWireMesh);

  // State and the metal-roof textures.
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  textureCache.Load("Assets/Textures/metal_roof_diff.dds", 0);
  textureCache.Load("Assets/Textures/metal_roof_spec.dds", 2);

  // The shadow framebuffer and the three cascade maps. Outside a map
  // the border colour reads as unshadowed.
  glGenFramebuffers(1, &shadowFramebuffer);
  glGenTextures(3, shadowMaps);
  const float border[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  for (uint32_t map : shadowMaps) {
    glBindTexture(GL_TEXTURE_2D, map);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMaps[0], 0);
  // This framebuffer has a depth attachment and no colour one, so colour drawing and reading are
  // switched off for it.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  // Three render targets; only the first is drawn into.
  for (int i = 0; i < 3; ++i) {
    targetTextures[i] = CreateRenderTargetTexture();
    glGenRenderbuffers(1, &targetDepthBuffers[i]);
    glBindRenderbuffer(GL_RENDERBUFFER, targetDepthBuffers[i]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kTargetSize, kTargetSize);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    targetFramebuffers[i] = CreateRenderTargetFBO(targetTextures[i], targetDepthBuffers[i]);
    // Targets the frame does not draw into (the archetype window shows the
    // second) show black, not whatever the memory held.
    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffers[i]);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // FreeType.
  if (FT_Init_FreeType(&fonts.library) != 0) {
    fonts.library = nullptr;
    std::printf("ERROR::FREETYPE: Could not init FreeType Library\n");
  }

  // The text buffer: six vertices of (x, y, u, v).
  glGenVertexArrays(1, &fonts.textVao);
  glGenBuffers(1, &fonts.textVbo);
  glBindVertexArray(fonts.textVao);
  glBindBuffer(GL_ARRAY_BUFFER, fonts.textVbo);
  glBufferData(GL_ARRAY_BUFFER, 6 * 4 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
  glEnableVertexAttribArray(0);
  // One attribute carries position and texture coordinates together, four floats to a vertex. The
  // null pointer is an offset of 0 into the bound buffer.
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindVertexArray(0);

  // The shadow quads' buffer, made once and refilled by each draw.
  glGenVertexArrays(1, &shadowQuadVao);
  glGenBuffers(1, &shadowQuadVbo);
  glBindVertexArray(shadowQuadVao);
  glBindBuffer(GL_ARRAY_BUFFER, shadowQuadVbo);
  glBufferData(GL_ARRAY_BUFFER, 0, nullptr, GL_DYNAMIC_DRAW);
  glEnableVertexAttribArray(0);
  // The vertex array remembers the buffer's name rather than its storage, so a draw can refill the
  // buffer at another size without setting the attribute again.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindVertexArray(0);

  CreateFallbackMaterial();
  ConnectServices();
}

uint32_t s_Graphics::CreateRenderTargetTexture() {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, kTargetSize, kTargetSize, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

uint32_t s_Graphics::CreateRenderTargetFBO(uint32_t texture, uint32_t renderbuffer) {
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
  // An incomplete framebuffer is reported but still returned, so start-up goes on and the caller
  // gets a name to delete later.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    if (g_Engine) g_Engine->AddLog("ERROR::FRAMEBUFFER:: Framebuffer is not complete!\n");
    std::printf("ERROR::FRAMEBUFFER:: Framebuffer is not complete!\n");
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return framebuffer;
}

void s_Graphics::CreateFallbackMaterial() {
  // The second value in each entry is the texture kind, with the same 0, 1 and 2 that LoadModel
  // uses for diffuse, normal and specular. White leaves a multiplied colour unchanged.
  fallbackMaterial.DiffuseTexture = {SolidTexture(GL_SRGB8_ALPHA8, 255, 255, 255), 0, ""};
  // Under the usual mapping of 0..255 to -1..1, 128 gives about 0.004 and 255 gives 1, so this is
  // a normal pointing straight out of the surface.
  fallbackMaterial.NormalTexture = {SolidTexture(GL_RGBA8, 128, 128, 255), 1, ""};
  fallbackMaterial.SpecularTexture = {SolidTexture(GL_RGBA8, 26, 26, 26), 2, ""};
  fallbackMaterial.shininess = 64.0f;
}

void s_Graphics::CreateGuiQuad() {
  // OnSceneStart calls this for each scene; the test on guiQuadVao makes later scenes reuse the
  // first quad.
  if (!mGlReady || guiQuadVao != 0) return;
  // The corners run top left, bottom left, top right, bottom right, an order that forms the full
  // -1..1 square as a triangle strip.
  const float corners[8] = {-1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f, -1.0f};
  glGenVertexArrays(1, &guiQuadVao);
  glGenBuffers(1, &guiQuadVbo);
  glBindVertexArray(guiQuadVao);
  glBindBuffer(GL_ARRAY_BUFFER, guiQuadVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindVertexArray(0);
}

void s_Graphics::ResetBuiltInCamera() {
  mBuiltInCamera = c_Camera();
  mBuiltInCamera.Front = Vector3f{0.0f, 0.0f, -1.0f};
  // WorldUp must be set before the vectors are derived: a fresh camera has it at zero, and the
  // cross products would leave Right and Up zero. The default yaw of -90 and pitch of 0 then give
  // a Front along -z.
  mBuiltInCamera.WorldUp = kVertical;
  mBuiltInCamera.UpdateCameraVectors();
  mBuiltInCamera.UpdateProjection();
}

void s_Graphics::OnSceneStart() {
  ResetBuiltInCamera();
  // The follow camera starts afresh: the old scene's player position says
  // nothing about this one.
  ResetFollowCamera();

  // The camera marked main (the last marked one wins); with none marked
  // the handle stays, and a camera of an earlier scene no longer resolves.
  for (c_Camera* camera : cameraManager.mDenseList) {
    if (!camera->isMainCamera) continue;
    // Each marked camera replaces the one before it in the handle, and all of them get fresh
    // vectors and projections.
    SetMainCameraComponent(camera);
    camera->Front = Vector3f{0.0f, 0.0f, -1.0f};
    camera->WorldUp = kVertical;
    camera->UpdateCameraVectors();
    camera->UpdateProjection();
  }

  // The interface elements' fonts.
  BindInterfaceFonts();

  // Models and the components' own material textures.
  if (mGlReady) {
    for (c_Graphics* graphics : graphicsManager.mDenseList) graphics->LoadModel(textureCache, modelLoader);
  }

  // The light direction, from its start turned by the first light's
  // angle. ld starts afresh too, so repeated scene starts do not turn it
  // further each time.
  shadowRange = 64.0f;
  lightDir = kLightDirStart;
  ld = kLdStart;
  if (c_BaseLight* light = FirstLight()) {
    // The light's position.x is read as degrees about the vertical axis. A value of 180 turns (1,
    // -1, 0) into (-1, -1, 0): the heading changes and the downward slope stays.
    const Matrix4x4 r = MakeRotation(light->position.x, kVertical);
    lightDir = RotatePoint(r, lightDir);
    ld = RotatePoint(r, ld);
  }

  // The camera pan and the shadow switch start off.
  doorPanActive = false;
  noShadows = false;

  // The interface quad and the instance groups of the new scene.
  CreateGuiQuad();
  RebuildInstanceGroups();
}

void s_Graphics::Update() {
  lastFrame.draws.clear();
  lastFrame.drawCalls = 0;
  // The value -1 marks a frame that drew no scene, as when there is no OpenGL context. It is
  // replaced once the target is bound.
  lastFrame.sceneFramebuffer = -1;

  // Follow camera.
  UpdateThirdPersonCamera();
  if (!mGlReady) return;
  QueueDebugDisplays();
  // Transparent list.
  BuildTransparentList();
  // Animation clocks.
  UpdateAnimations();
  // Shadow maps (leaves the viewport at the map size).
  ShadowPass();

  // The window when running as the game or maximised in play, else the
  // first render target at the size the shadow pass left.
  const bool toWindow = g_Engine && ((g_Engine->mMaximizeOnPlay && g_Engine->isPlaying) || g_Engine->mIsApplication);
  if (toWindow) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, WindowWidth, WindowHeight);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffers[0]);
  }

  // Clear the target the frame goes to.
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glEnable(GL_DEPTH_TEST);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The binding and viewport are read back from OpenGL, so the record holds what the frame really
  // uses, including the viewport left by the shadow pass.
  GLint framebuffer = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
  lastFrame.sceneFramebuffer = framebuffer;
  glGetIntegerv(GL_VIEWPORT, lastFrame.sceneViewport.data());

  // The scene, the interface and the text.
  ScenePass();
  GuiPass();
  TextPass(kProgramFont);

  // Back to the window.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void s_Graphics::QueueDebugDisplays() {
  if (!g_s_Transform || !(debugDisplay || colliderDebugDisplay)) return;
  for (c_Transform* transform : g_s_Transform->transformManager.mDenseList) {
    if (!transform) continue;
    if (debugDisplay) debugQueue.AddDebugCube(0, transform->mWorldMatrix);
    if (colliderDebugDisplay && g_s_Physics) {
      // The entity is looked up again by id, and a transform whose entity is not found gets no
      // collider shapes.
      if (Entity* entity = FindEntity(transform->entityID)) g_s_Physics->DrawColliderDebugShapes(entity, debugQueue);
    }
  }
}

void s_Graphics::OnSceneLoad() {
  if (mGlReady && SDL_GL_GetCurrentContext()) DeleteInstanceBuffers();
  // The names are zeroed here as well because the deletion above is skipped without a context, and
  // GrowInstanceStorage would take a leftover name for a live buffer.
  instanceModelBuffer = 0;
  instanceMvpBuffer = 0;
  ClearInstanceGroups();
  transparentList.clear();
}

void s_Graphics::Shutdown() {
  // Services are disconnected first, before the objects behind them go, in the reverse of Init,
  // where ConnectServices comes last.
  DisconnectServices();
  ClearInstanceGroups();
  transparentList.clear();
  // Both tests are needed: mGlReady tells that Init made the objects, and the current context
  // tells that they can still be deleted.
  const bool gl = mGlReady && SDL_GL_GetCurrentContext() != nullptr;
  // Nothing stays bound, so every deletion takes effect at once.
  if (gl) {
    glUseProgram(0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  if (shaders) {
    ShaderManager::DeleteShaders(*shaders);
    delete shaders;
    shaders = nullptr;
  }
  if (!gl) {
    // The context is gone with its objects: only the memory is freed.
    mGlReady = false;
    return;
  }
  modelLoader.Release();
  textureCache.Release();
  for (Font& font : fonts.fonts) {
    // The glyph textures must go before the font list is cleared, since the characters hold their
    // names.
    for (auto& [code, character] : font.characters) {
      (void)code;
      DeleteTexture(character.textureId);
    }
  }
  fonts.fonts.clear();
  if (fonts.library) FT_Done_FreeType(fonts.library);
  fonts.library = nullptr;
  DeleteVertexArray(fonts.textVao);
  DeleteBuffer(fonts.textVbo);
  debugQueue.wireMesh.reset();
  DeleteFramebuffer(shadowFramebuffer);
  for (uint32_t& map : shadowMaps) DeleteTexture(map);
  for (int i = 0; i < 3; ++i) {
    DeleteTexture(targetTextures[i]);
    DeleteRenderbuffer(targetDepthBuffers[i]);
    DeleteFramebuffer(targetFramebuffers[i]);
  }
  DeleteVertexArray(guiQuadVao);
  DeleteBuffer(guiQuadVbo);
  DeleteVertexArray(debugLineVao);
  DeleteBuffer(debugLineVbo);
  DeleteVertexArray(shadowQuadVao);
  DeleteBuffer(shadowQuadVbo);
  for (auto& [name, sheet] : spriteSheets) {
    (void)name;
    // The sheets stay in the map and lose just their cell buffers.
    for (uint32_t& buffer : sheet.cellBuffers) DeleteBuffer(buffer);
    sheet.cellBuffers.clear();
  }
  DeleteInstanceBuffers();
  DeleteTexture(fallbackMaterial.DiffuseTexture.id);
  DeleteTexture(fallbackMaterial.NormalTexture.id);
  DeleteTexture(fallbackMaterial.SpecularTexture.id);
  // From here on Update stops after the follow camera, and newly added components are filed
  // without loading anything.
  mGlReady = false;
}

// ---- Instance groups.

void s_Graphics::AddToInstanceGroup(c_Graphics* graphics) {
  if (!graphics) return;
  // A component is in one group at most, so it leaves its old list before joining another. Filing
  // the same component twice therefore does not duplicate it.
  if (graphics->mInstanceGroup.mOwner) graphics->mInstanceGroup.mOwner->RemoveFromInstanceGroup(graphics);
  std::vector<c_Graphics*>& group = instanceGroups[graphics->model.directory];
  group.push_back(graphics);
  graphics->mInstanceGroup.mOwner = this;
  graphics->mInstanceGroup.mName = graphics->model.directory;
  // The per-instance arrays are shared by all groups, so they need room for the largest group and
  // not for the sum. Groups of 3, 40 and 7 need 40 entries.
  if (group.size() > largestGroupSize) GrowInstanceStorage(static_cast<uint32_t>(group.size()));
}

void s_Graphics::RemoveFromInstanceGroup(c_Graphics* graphics) {
  if (!graphics || graphics->mInstanceGroup.mOwner != this) return;
  // The search uses the name stored at filing time, because model.directory may have changed since
  // and would lead to the wrong list.
  auto group = instanceGroups.find(graphics->mInstanceGroup.mName);
  if (group != instanceGroups.end()) {
    std::vector<c_Graphics*>& list = group->second;
    auto it = std::find(list.begin(), list.end(), graphics);
    if (it != list.end()) {
      // The last entry fills the hole.
      *it = list.back();
      // Filling the hole with the last entry avoids shifting the list but changes its order. When
      // the removed entry is itself the last, it is assigned to itself and then dropped.
      list.pop_back();
    }
  }
  graphics->mInstanceGroup.mOwner = nullptr;
  graphics->mInstanceGroup.mName.clear();
}

void s_Graphics::ClearInstanceGroups() {
  for (auto& [name, list] : instanceGroups) {
    (void)name;
    for (c_Graphics* graphics : list) {
      // Every listed component is dereferenced here, so the lists must hold live components.
      // Clearing the slot keeps a later destructor from calling back into this system.
      if (graphics->mInstanceGroup.mOwner == this) {
        graphics->mInstanceGroup.mOwner = nullptr;
        graphics->mInstanceGroup.mName.clear();
      }
    }
  }
  instanceGroups.clear();
}

void s_Graphics::RebuildInstanceGroups() {
  ClearInstanceGroups();
  // With the buffers gone, the growth steps during refiling touch only the CPU arrays. The GPU
  // buffers are then made once, at the final size.
  if (mGlReady) DeleteInstanceBuffers();
  for (c_Graphics* graphics : graphicsManager.mDenseList) AddToInstanceGroup(graphics);
  // Clearing the groups does not reset largestGroupSize. After a scene with a group of 40, one
  // whose largest group is 10 still gets 40 entries.
  instanceModelMatrices.resize(largestGroupSize);
  instanceMvpMatrices.resize(largestGroupSize);
  if (mGlReady) CreateInstanceBuffers();
}

void s_Graphics::UpdateModel(c_Graphics* graphics, const std::string& name) {
  if (!graphics || graphics->model.directory == name) return;
  // The component leaves the old group before its name changes and joins the new one after,
  // because AddToInstanceGroup files it under the current name.
  RemoveFromInstanceGroup(graphics);
  graphics->model.directory = name;
  AddToInstanceGroup(graphics);
}

void s_Graphics::GrowInstanceStorage(uint32_t size) {
  // The second condition covers arrays that have not yet been sized to largestGroupSize; they are
  // resized even though the maximum does not rise.
  if (size <= largestGroupSize && instanceModelMatrices.size() >= size) return;
  largestGroupSize = std::max(largestGroupSize, size);
  instanceModelMatrices.resize(largestGroupSize);
  instanceMvpMatrices.resize(largestGroupSize);
  // Without buffers there is nothing to resize on the GPU; CreateInstanceBuffers later takes its
  // size from largestGroupSize.
  if (!mGlReady || instanceModelBuffer == 0) return;
  const GLsizeiptr bytes = static_cast<GLsizeiptr>(largestGroupSize) * static_cast<GLsizeiptr>(sizeof(Matrix4x4));
  glBindBuffer(GL_ARRAY_BUFFER, instanceModelBuffer);
  // Calling glBufferData again replaces the storage but keeps the buffer name, so references to
  // the name stay valid.
  glBufferData(GL_ARRAY_BUFFER, bytes, instanceModelMatrices.data(), GL_DYNAMIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, instanceMvpBuffer);
  glBufferData(GL_ARRAY_BUFFER, bytes, instanceMvpMatrices.data(), GL_DYNAMIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void s_Graphics::CreateInstanceBuffers() {
  DeleteInstanceBuffers();
  instanceModelMatrices.resize(largestGroupSize);
  instanceMvpMatrices.resize(largestGroupSize);
  const GLsizeiptr bytes = static_cast<GLsizeiptr>(largestGroupSize) * static_cast<GLsizeiptr>(sizeof(Matrix4x4));
  glGenBuffers(1, &instanceModelBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, instanceModelBuffer);
  glBufferData(GL_ARRAY_BUFFER, bytes, instanceModelMatrices.data(), GL_DYNAMIC_DRAW);
  glGenBuffers(1, &instanceMvpBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, instanceMvpBuffer);
  glBufferData(GL_ARRAY_BUFFER, bytes, instanceMvpMatrices.data(), GL_DYNAMIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void s_Graphics::DeleteInstanceBuffers() {
  DeleteBuffer(instanceModelBuffer);
  DeleteBuffer(instanceMvpBuffer);
}

// ---- Cameras.

c_Camera* s_Graphics::MainCamera() { return mMainCamera.Get(); }

// The built-in camera stands in whenever the main handle does not resolve, so callers always get a
// camera. The reference should not be kept across a change of main camera.
c_Camera& s_Graphics::ActiveCamera() {
  c_Camera* camera = MainCamera();
  return camera ? *camera : mBuiltInCamera;
}

void s_Graphics::SetMainCameraComponent(c_Camera* camera) { mMainCamera = camera; }

void s_Graphics::SetMainCamera() {
  // The old mark is cleared before the new one is set. The current and the first camera may be the
  // same, and the other order would leave it unmarked.
  if (c_Camera* current = MainCamera()) current->isMainCamera = false;
  if (cameraManager.mDenseList.empty()) {
    if (g_Engine) g_Engine->AddLog("Nope! Attempting to set out-of-range camera as mainCamera!\n");
    return;
  }
  c_Camera* first = cameraManager.mDenseList.front();
  SetMainCameraComponent(first);
  first->isMainCamera = true;
}

Entity* s_Graphics::FindEntity(uint32_t id) {
  if (!g_Engine) return nullptr;
  auto it = g_Engine->factory.mEntities.find(id);
  return it == g_Engine->factory.mEntities.end() ? nullptr : &it->second;
}

c_ShadowStretching* s_Graphics::GetShadowStretching(Entity* entity) {
  return entity ? entity->GetComponent<c_ShadowStretching>() : nullptr;
}

namespace {
// The pointer is one of the scene's entities (the player pointer of the
// gameplay logic may outlive its entity).
bool IsSceneEntity(const Entity* entity) {
  if (!g_Engine || !entity) return false;
  for (const auto& [id, candidate] : g_Engine->factory.mEntities) {
    (void)id;
    // Only addresses are compared, so the pointer under test is never dereferenced.
    if (&candidate == entity) return true;
  }
  return false;
}
}  // namespace

void s_Graphics::UpdateThirdPersonCamera() {
  if (!g_Engine || g_Engine->isPaused || !g_Engine->isPlaying) return;
  if (lightEditMode || doorPanActive || g_Engine->mDisableThirdPersonCam) return;
  if (g_s_Windows && !g_s_Windows->mHadFocus) return;
  Entity* player = g_s_Logic ? g_s_Logic->mPlayerEntity.Get() : nullptr;
  if (!IsSceneEntity(player)) return;

  // The target: the player, or its shadow form while that is active.
  Entity* target = player;
  if (c_ShadowStretching* stretching = GetShadowStretching(player)) {
    // The id is signed and a negative value means no partner. The test must come before the cast,
    // which would turn -1 into 4294967295.
    if (stretching->mShadowEntityId >= 0) {
      Entity* partner = FindEntity(static_cast<uint32_t>(stretching->mShadowEntityId));
      c_ShadowStretching* partnerStretching = GetShadowStretching(partner);
      if (partnerStretching && partnerStretching->mIsActive) target = partner;
    }
  }
  c_Transform* transform = target->GetComponent<c_Transform>();
  if (!transform) return;

  // The mouse since the last frame, measured from the window's centre, to
  // which the cursor goes back.
  int width = WindowWidth;
  int height = WindowHeight;
  SDL_Window* window = g_s_Windows ? g_s_Windows->Handle() : nullptr;
  if (window) SDL_GetWindowSize(window, &width, &height);
  // The cast drops the fraction, so a width of 1281 gives 640. The offset and the warp below share
  // this centre, so a cursor left alone reads as no movement.
  const int centreX = static_cast<int>(static_cast<float>(width) * 0.5f);
  const int centreY = static_cast<int>(static_cast<float>(height) * 0.5f);
  int dx = 0;
  int dy = 0;
  if (g_s_Input) {
    dx = g_s_Input->mCursorNow.x - centreX;
    dy = g_s_Input->mCursorNow.y - centreY;
  }
  if (window) SDL_WarpMouseInWindow(window, centreX, centreY);

  c_Camera& camera = ActiveCamera();
  const Vector3f p = transform->mTrans;
  // Window y grows downwards, so dy is negated to make an upward mouse movement raise the pitch.
  // The yaw set here is replaced below; the pitch is kept.
  camera.ProcessMouseMovement(static_cast<float>(dx), static_cast<float>(-dy));

  // Heading: the direction to the target turned by the mouse; the pitch of
  // the mouse turn stays.
  const Vector3f d = p - camera.Position;
  Matrix4x4 r;
  Matrix4x4 copy;
  MakeAxisRotation(r, copy, static_cast<float>(dx) * camera.MouseSensitivity, 'y');
  // Only x and z of the turned direction are needed, because the heading is atan2(z, x), with 0
  // along +x and 90 along +z.
  const float x = r(0, 0) * d.x + r(0, 1) * d.y + r(0, 2) * d.z + r(0, 3);
  const float z = r(2, 0) * d.x + r(2, 1) * d.y + r(2, 2) * d.z + r(2, 3);
  double yaw = std::atan2(static_cast<double>(z), static_cast<double>(x)) * 180.0 / 3.14159265358979323846;
  // This brings the yaw into the range above 0 up to 360: -90 becomes 270, and 0 becomes 360.
  if (yaw <= 0.0) yaw += 360.0;
  camera.Yaw = static_cast<float>(yaw);
  camera.UpdateCameraVectors();

  // Behind and above the target, leading by its last movement.
  Vector3f c = p - camera.Front * kFollowDistance;
  // If the target moved 0.1 along x since the last frame, the camera is placed a further 0.1 along
  // x. The flag keeps a new scene's first frame from using an old position.
  if (mHasPreviousTarget) c += p - mPreviousTarget;
  c.y += kFollowHeight;
  const Vector3f toTarget = p - c;
  // A ray query set on this system takes precedence over physics. With neither present the result
  // is 0, which is treated as nothing in the way.
  const float hit = cameraOcclusionRayCast ? cameraOcclusionRayCast(c, toTarget, toTarget.Length())
                    : g_s_Physics            ? g_s_Physics->CameraOcclusionRayCast(c, toTarget, toTarget.Length())
                                             : 0.0f;
  camera.Position = c;
  if (hit != 0.0f) {
    // The extra tenth carries the camera past the hit point: a hit of 2 moves it 2.2 along Front.
    // The second query can add to that, and a result of 0 leaves it at q.
    const float s = 1.1f * hit;
    const Vector3f q = camera.Position + camera.Front * s;
    const float depth = rayDepthInsideAABBs ? rayDepthInsideAABBs(q, camera.Front * s)
                        : g_s_Physics       ? g_s_Physics->RayDepthInsideAABBs(q, camera.Front * s)
                                            : 0.0f;
    camera.Position = q + camera.Front * depth;
  }
  // The target's own position is stored, not the camera's, so the next lead measures the target's
  // movement alone.
  mPreviousTarget = p;
  mHasPreviousTarget = true;
}

// ---- Lights.

c_BaseLight* s_Graphics::FirstLight() {
  return lightManager.mDenseList.empty() ? nullptr : lightManager.mDenseList.front();
}

void s_Graphics::RotateLight(float degrees) {
  const Matrix4x4 r = MakeRotation(degrees, kVertical);
  // The turn is applied to the current directions, so calls add up: two calls of 10 degrees turn
  // the light by 20, and lightAngle keeps the sum.
  lightDir = RotatePoint(r, lightDir);
  ld = RotatePoint(r, ld);
  lightAngle += degrees;
}

bool s_Graphics::RotateLightClamped(const Vector3f& reference, float degrees) {
  const Matrix4x4 r = MakeRotation(degrees, kVertical);
  const Vector3f d = RotatePoint(r, lightDir);
  // This is the unsigned horizontal angle in degrees between the reference and the turned light.
  // For reference (1, 0, 0) and d (0, -1, 1), atan2(1, 0) gives 90, which is accepted; d (1, -1,
  // 0) gives 0, which is refused with both directions unchanged.
  const float a = std::fabs(std::atan2(reference.x * d.z - reference.z * d.x, d.x * reference.x + reference.z * d.z)) *
                  57.295776f;
  if (a >= 159.4f || a <= 15.4f) return false;
  lightDir = d;
  ld = RotatePoint(r, ld);
  return true;
}

float s_Graphics::GetAngle() {
  c_BaseLight* light = FirstLight();
  return light ? light->position.x : 0.0f;
}

void s_Graphics::SetAngle(float angle) {
  // This stores the angle without turning lightDir; OnSceneStart applies the stored value. With no
  // light the call does nothing.
  if (c_BaseLight* light = FirstLight()) light->position.x = angle;
}

// ---- The transparent list.

c_Transform* s_Graphics::TransformOf(c_Graphics& graphics) {
  ComponentRef<c_Transform>& link = graphics.cachedTransform.mTransform;
  c_Transform* cached = link.Get();
  // A link that resolves is not enough: its transform must also carry this component's entity id,
  // otherwise it is looked up again.
  if (cached && cached->entityID == graphics.entityID) return cached;
  Entity* entity = FindEntity(graphics.entityID);
  c_Transform* transform = entity ? entity->GetComponent<c_Transform>() : nullptr;
  // A failed lookup stores null, so the next call searches again and can find a transform added
  // later.
  link = transform;
  return transform;
}

void s_Graphics::ForgetTransparent(c_Graphics* graphics) {
  if (transparentList.empty()) return;
  std::erase(transparentList, graphics);
}

bool s_Graphics::SortBackToFront(c_Graphics* a, c_Graphics* b) {
  c_Transform* ta = a ? TransformOf(*a) : nullptr;
  c_Transform* tb = b ? TransformOf(*b) : nullptr;
  // A missing transform gives false in either argument order, so such a pair counts as equal.
  if (!ta || !tb) return false;
  const Vector3f eye = ActiveCamera().Position;
  // Squared distances sort the same way as distances and need no square root: 5 and 3 compare as
  // 25 and 9, and the farther one comes first.
  return (ta->mTrans - eye).SquaredLength() > (tb->mTrans - eye).SquaredLength();
}

void s_Graphics::BuildTransparentList() {
  transparentList.clear();
  // Each distance is computed once; one that is not finite (a NaN or
  // infinite position) sorts as the farthest, so the order stays strict.
  std::vector<std::pair<float, c_Graphics*>> keyed;
  const Vector3f eye = ActiveCamera().Position;
  for (c_Graphics* graphics : graphicsManager.mDenseList) {
    if (!graphics->isActive || graphics->transparency == 1.0f) continue;
    Model* model = FindModel(graphics->model.directory);
    // Animated models stay out of this list whatever their transparency, as do components whose
    // model cannot be found.
    if (!model || model->isAnimated) continue;
    c_Transform* transform = TransformOf(*graphics);
    if (!transform) continue;
    float key = (transform->mTrans - eye).SquaredLength();
    if (!std::isfinite(key)) key = std::numeric_limits<float>::max();
    keyed.emplace_back(key, graphics);
  }
  // Models at equal distance keep their manager order from frame to frame, so overlapping ones do
  // not swap places.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const std::pair<float, c_Graphics*>& a, const std::pair<float, c_Graphics*>& b) {
                     return a.first > b.first;
                   });
  transparentList.reserve(keyed.size());
  for (const auto& entry : keyed) transparentList.push_back(entry.second);
}

// ---- Helpers.

Model* s_Graphics::FindModel(const std::string& name) {
  // With OpenGL ready, asking for a model can load it; otherwise only models already in the loader
  // are found, and an unknown name gives null.
  if (mGlReady) return modelLoader.Load(name);
  auto it = modelLoader.models.find(name);
  return it == modelLoader.models.end() ? nullptr : it->second;
}

Shader* s_Graphics::Program(int id) {
  if (!shaders || id < 0 || static_cast<size_t>(id) >= shaders->size()) return nullptr;
  return (*shaders)[static_cast<size_t>(id)];
}

const std::vector<Material>& s_Graphics::ChooseMaterials(const c_Graphics& graphics, const Model& model) {
  // The component's list must be at least as long as the model's, so an index valid for the
  // model's materials is valid for it too. One own material against a model with three falls back
  // to the model's.
  if (!graphics.useDefaultMaterial && graphics.materials.size() >= model.materials.size()) return graphics.materials;
  return model.materials;
}

Matrix4x4 s_Graphics::ViewProjection(c_Camera& camera) {
  // The projection and view are rebuilt on each call, so a Position changed by the follow camera
  // takes effect here.
  camera.UpdateProjection();
  // Points are column vectors, so the view is applied first and the projection second.
  return camera.projection * camera.view;
}

void UpdateCameraProjections() {
  if (!g_s_Graphics) return;
  for (c_Camera* camera : g_s_Graphics->cameraManager.mDenseList) camera->UpdateProjection();
  // The active camera may be the built-in one, which is not in the manager's list. A main camera
  // from the list is simply updated twice.
  g_s_Graphics->ActiveCamera().UpdateProjection();
}
