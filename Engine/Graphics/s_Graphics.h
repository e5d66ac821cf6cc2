#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/SystemBase.h"
#include "Engine/Graphics/DebugShapeQueue.h"
#include "Engine/Graphics/FontList.h"
#include "Engine/Graphics/ModelLoader.h"
#include "Engine/Graphics/Shader.h"
#include "Engine/Graphics/SpriteSheet.h"
#include "Engine/Graphics/TextureCache.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Graphics/c_Light.h"
#include "Engine/Graphics/c_SkyBox.h"
#include "Engine/Math/Matrix4x4.h"
#include "Engine/Math/Vector.h"

class Entity;
class c_ShadowStretching;
class c_Transform;
class c_UI;

// One draw call of a frame, as the draw wrapper saw it.
struct DrawCall {
  int program = -1;
  uint32_t indexCount = 0;
  // 0 for a plain draw, the instance count for an instanced one.
  uint32_t instances = 0;
};

// What the last frame did, for the tests, the benchmark and the profiler.
struct FrameRecord {
  // Framebuffer and viewport the scene pass drew into.
  int32_t sceneFramebuffer = -1;
  std::array<int32_t, 4> sceneViewport{0, 0, 0, 0};
  // Every indexed draw call of the frame (kept only while recordDraws is
  // set) and their number (always counted).
  std::vector<DrawCall> draws;
  uint32_t drawCalls = 0;
  // Draw calls of each shadow cascade (included in drawCalls).
  std::array<uint32_t, 3> shadowDrawCalls{0, 0, 0};
};

// The light-aligned box fitted around one shadow slice: its axes (R, U and
// F, F pointing towards the light), its extents along them after widening,
// its eight corners r R + u U + f F (r outermost, f innermost, smallest value
// first) and its size.
struct CascadeBounds {
  Vector3f right, up, forward;
  Vector3f lowest, highest;  // (r, u, f) extents
  std::array<Vector3f, 8> corners{};
  float width = 0.0f;
  float height = 0.0f;
  float depth = 0.0f;
};

// System 9: draws the picture once per frame, owns the rendering component
// managers, the model and texture caches, the shader programs and every
// OpenGL object the renderer makes.
//
// Without a current OpenGL context at Init (tests and tools that run the
// engine without a window) the system keeps only its CPU state: managers,
// instance groups, cameras and the light direction; it makes, loads and
// draws nothing.
class s_Graphics : public SystemBase {
 public:
  s_Graphics();
  // Empties the instance groups (their members are filed nowhere after it).
  ~s_Graphics() override;
  std::string GetName() override;
  // Managers, programs, the metal-roof textures, shadow maps, render targets,
  // text objects and the built-in material (see the source for the order).
  void Init() override;
  void RegisterLua(LuaState& lua) override;
  // Main camera, models, light direction, the interface quad and the
  // instance groups.
  void OnSceneStart() override;
  // One frame: follow camera, transparent list, animation clocks, shadow
  // maps, then the scene, interface and text into the window or render
  // target 0.
  void Update() override;
  // Frees the instance buffers and empties the instance groups.
  void OnSceneLoad() override;
  // Deletes every OpenGL object and the FreeType library; every name is 0
  // afterwards.
  void Shutdown() override;

  // ---- Instance groups.

  // Files the component in the group of its current model name (taking it
  // out of any group it was in) and remembers that name. A group grown past
  // largestGroupSize grows the staging arrays and instance buffers.
  void AddToInstanceGroup(c_Graphics* graphics);
  // Takes the component out of the group it was filed under, by the name
  // remembered at filing (its model may have changed since). Exactly one
  // entry goes; nothing when it is filed nowhere or its group is gone. An
  // emptied group stays.
  void RemoveFromInstanceGroup(c_Graphics* graphics);
  // Empties every group.
  void ClearInstanceGroups();
  // The groups from the graphics manager in its order, and fresh instance
  // buffers of largestGroupSize matrices.
  void RebuildInstanceGroups();
  // Gives the component another model file name and moves it to that
  // model's group; the model is loaded when next drawn. The same name
  // changes nothing.
  void UpdateModel(c_Graphics* graphics, const std::string& name);

  // ---- Cameras.

  // The camera the passes draw with: the one marked main at the last scene
  // start (or by SetMainCamera) while it exists, else the built-in camera,
  // which no manager holds.
  c_Camera& ActiveCamera();
  // The marked main camera while it exists, else null.
  c_Camera* MainCamera();
  // Makes `camera` (a component of the camera manager) the main camera;
  // null forgets it.
  void SetMainCameraComponent(c_Camera* camera);
  // Clears the mark of the current main camera, then makes the first camera
  // of the manager the main camera and marks it; with no camera logs
  // "Nope! Attempting to set out-of-range camera as mainCamera!\n".
  void SetMainCamera();
  // The follow camera: during play, turns the main camera around the player
  // with the mouse and keeps it behind and above it.
  void UpdateThirdPersonCamera();
  // Forgets the player's previous position (at every scene start).
  void ResetFollowCamera() { mHasPreviousTarget = false; }
  // The two ray services of the follow camera: distance to the first
  // occluder between camera and target, and the depth of a point inside
  // the level's boxes. Empty: the physics system's own queries answer
  // (0 without a physics system); tests put their own in place.
  std::function<float(const Vector3f& origin, const Vector3f& direction, float length)> cameraOcclusionRayCast;
  std::function<float(const Vector3f& origin, const Vector3f& direction)> rayDepthInsideAABBs;

  // ---- Lights.

  // The first light of the light manager, or null.
  c_BaseLight* FirstLight();
  // Turns lightDir and ld about the vertical axis by `degrees` and adds them
  // to lightAngle.
  void RotateLight(float degrees);
  // Turns lightDir (and ld) by `degrees` about the vertical axis unless the
  // horizontal angle between `reference` and the turned direction would be
  // 15.4 degrees or less or 159.4 degrees or more; true when it turned.
  bool RotateLightClamped(const Vector3f& reference, float degrees);
  // The x of the first light's position (0 without a light).
  float GetAngle();
  // Writes the x of the first light's position (nothing without a light).
  void SetAngle(float angle);

  // ---- The frame's lists.

  // This frame's transparent static objects, farthest first.
  void BuildTransparentList();
  // Takes a dying component off the transparent list.
  void ForgetTransparent(c_Graphics* graphics);
  // Ordering of the transparent list: a before b when a is farther from the
  // camera (squared distances of the entities' positions).
  bool SortBackToFront(c_Graphics* a, c_Graphics* b);
  // The entity's transform, found through the component's cached link or,
  // when that is gone, through its entity; null without one.
  c_Transform* TransformOf(c_Graphics& graphics);
  // The entity with exactly this id, or null.
  static Entity* FindEntity(uint32_t id);
  // The entity's first c_ShadowStretching, or null.
  static c_ShadowStretching* GetShadowStretching(Entity* entity);

  // ---- Passes.

  void ScenePass();
  void SetLightUniforms();
  // The model draws. Each forms "MVP" from the camera, brought up to date
  // first, or from the view-projection it is given (the shadow pass gives
  // its light matrices).
  void DrawModel(int program, Model& model, const std::vector<Material>& materials, const Matrix4x4& modelMatrix,
                 c_Camera& camera);
  void DrawModel(int program, Model& model, const std::vector<Material>& materials, const Matrix4x4& modelMatrix,
                 const Matrix4x4& viewProjection);
  // Opaque static models; the no-shadow part (program 9) is left out when
  // drawing into the shadow maps (programs 3 and 4).
  void DrawInstanced(int program, c_Camera& camera);
  void DrawInstanced(int program, const Matrix4x4& viewProjection);
  void DrawInstancedBatch(int program, Model& model, const std::vector<Material>& materials, uint32_t count);
  // Animated models with haveShadow through the program, then those without
  // through program 10; into the shadow maps (program 2) only the first.
  void DrawSkinned(int program, c_Camera& camera);
  void DrawSkinned(int program, const Matrix4x4& viewProjection);
  // The transparent list, farthest first; those without haveShadow through
  // program 9, and not at all into the shadow maps (program 3).
  void DrawTransparent(int program, c_Camera& camera);
  void DrawTransparent(int program, const Matrix4x4& viewProjection);
  void DrawShadowQuads();

  // ---- Skeletal animation.

  // Advances the clock of every active animated component (by the frame
  // time while playing and not paused, else not at all) and poses its bones.
  void UpdateAnimations();

  // ---- Shadows.

  // The three cascades: fits each to its slice of the main camera's view
  // (ComputeCascades), draws the shadow casters into its map, then sends the
  // cascade ends to the lit programs 0, 5 and 1. Leaves the viewport at the
  // map size and the window's framebuffer bound.
  void ShadowPass();
  // cascadeEnds and lightSpaceMatrices from shadowRange, the main camera's
  // slices and lightDir (no OpenGL needed).
  void ComputeCascades();
  // The box around one slice's corners, aligned with lightDir and widened
  // by 26 towards the light, 7.5 away from it, 6 to either side and 2 up and
  // down.
  CascadeBounds ComputeCascadeBounds(const std::vector<Vector3f>& corners) const;
  // The up vector of the light's view: (0, 1, 0), or, for a light travelling
  // (nearly) vertically, where that would leave the view without a side
  // direction, (0, 0, 1).
  static Vector3f ShadowUpVector(const Vector3f& towardsLight);

  // ---- Interface, billboards, debug drawing and text.

  // Camera-facing sprites of the visible elements without ignoreDepth,
  // farthest first, inside the scene pass.
  void DrawBillboards();
  // The navigation-mesh line list, when it is not empty.
  void DrawDebugLines();
  // Draws and empties the debug-shape queue; leaves polygons filled and
  // back faces culled.
  void DrawDebugShapes();
  // Screen sprites of the visible elements with ignoreDepth.
  void GuiPass();
  // The messages of the elements, with the program of that id.
  void TextPass(int program);
  // Draws the loading-screen elements into the window and presents it.
  void DrawLoadingScreen(const std::vector<c_UI*>& elements);
  // The loading screen's picture without presenting it.
  void DrawLoadingScreenElements(const std::vector<c_UI*>& elements);
  // Makes the interface's unit quad once.
  void CreateGuiQuad();

  // ---- Interface, text, debug drawing and picking.

  // Binds the element's sprite: the sheet of its texture (built from the
  // element when there is none yet), the texture on unit 0 and the cell
  // buffer of currIndex as attribute 1 (currIndex is reset to 0 when it is
  // past the sheet's cells). False when the sheet has no cells: nothing is
  // to be drawn.
  bool BindSprite(c_UI& element);
  // Billboard order: a before b when a's point (its entity's position plus
  // its offset) is farther from the camera.
  bool SortBillboards(c_UI* a, c_UI* b);
  // The element's entity's transform, or null (no such entity, or none on
  // it).
  static c_Transform* TransformOfElement(const c_UI& element);
  // Loads the font of every interface element and gives each element the
  // index of its font (0 when it is not loaded).
  void BindInterfaceFonts();
  // Uploads the debug line list into the line buffer (made once).
  void BuildDebugLineBuffer();
  // The entity whose transform box (its scale as half extents, those below
  // 0.8 grown by 1.6) the ray enters first, at a parameter below 10000000;
  // null when none. With hitPoint, receives origin + entry x direction of
  // the entity picked.
  Entity* PickEntity(const Vector3f& origin, const Vector3f& direction, Vector3f* hitPoint = nullptr);
  // With a context, gives the level loader its loading-screen draw (Init);
  // Shutdown takes it back.
  void ConnectServices();
  void DisconnectServices();
  // Glyphs the last text pass drew.
  uint32_t lastTextDraws = 0;
  uint32_t CreateRenderTargetTexture();
  uint32_t CreateRenderTargetFBO(uint32_t texture, uint32_t renderbuffer);

  // The cached model of the name; loaded first when the system can load.
  Model* FindModel(const std::string& name);
  // The material list a single draw uses: the component's own when it asks
  // for them and has at least as many as the model, else the model's.
  static const std::vector<Material>& ChooseMaterials(const c_Graphics& graphics, const Model& model);
  // projection x view of the camera, brought up to date first.
  static Matrix4x4 ViewProjection(c_Camera& camera);
  // The program of the id, or null.
  Shader* Program(int id);
  // Whether OpenGL objects exist (a context was current at Init).
  bool GlReady() const { return mGlReady; }

  // ---- State.

  // Gameplay flags: the follow camera holds still while either of the first
  // two is set; the instanced draw reads noShadows.
  bool lightEditMode = false;
  bool doorPanActive = false;
  bool noShadows = false;

  // The editor's two debug displays, switched in its camera window: while
  // debugDisplay is set every frame queues a wire cube with the world matrix
  // of every transform; while colliderDebugDisplay is set it queues the
  // collider shapes of every transform's entity (s_Physics).
  bool debugDisplay = false;
  bool colliderDebugDisplay = false;
  // Queues this frame's shapes of the two displays (called by Update before
  // the scene pass draws the queue).
  void QueueDebugDisplays();

  ComponentManager<c_Graphics> graphicsManager;
  ComponentManager<c_SkyBox> skyBoxManager;
  ComponentManager<c_BaseLight> lightManager;
  ComponentManager<c_Camera> cameraManager;

  // Every c_Graphics grouped by the model file name it was filed under.
  std::map<std::string, std::vector<c_Graphics*>> instanceGroups;
  uint32_t instanceModelBuffer = 0;
  uint32_t instanceMvpBuffer = 0;
  // The largest group seen since start-up; never lowered.
  uint32_t largestGroupSize = 0;
  std::vector<Matrix4x4> instanceModelMatrices;
  std::vector<Matrix4x4> instanceMvpMatrices;

  float cascadeSplits[2] = {0.2f, 0.6f};
  DebugShapeQueue debugQueue;
  TextureCache textureCache;
  ModelLoader modelLoader;
  // The program list, indexed by program id (entries 8 and 14 null).
  std::vector<Shader*>* shaders = nullptr;

  // The sprite sheets by texture name (read from their files, made by the
  // editor, or built for an interface element).
  std::map<std::string, SpriteSheet> spriteSheets;

  // The directional light's direction for the shadows, the one sent to the
  // lit programs, and the accumulated turn in degrees.
  Vector3f lightDir{};
  Vector3f ld{0.246266f, -0.969202f, 0.0f};
  float lightAngle = 0.0f;
  float shadowRange = 0.0f;
  Matrix4x4 lightSpaceMatrices[3];
  float cascadeEnds[3] = {0.0f, 0.0f, 0.0f};
  uint32_t shadowFramebuffer = 0;
  uint32_t shadowMaps[3] = {0, 0, 0};

  // Render targets: colour texture, depth-stencil renderbuffer, framebuffer.
  uint32_t targetTextures[3] = {0, 0, 0};
  uint32_t targetDepthBuffers[3] = {0, 0, 0};
  uint32_t targetFramebuffers[3] = {0, 0, 0};

  uint32_t guiQuadVao = 0;
  uint32_t guiQuadVbo = 0;
  uint32_t debugLineVao = 0;
  uint32_t debugLineVbo = 0;
  uint32_t shadowQuadVao = 0;
  uint32_t shadowQuadVbo = 0;
  FontList fonts;

  // The material drawn where a submesh's material index is past the list:
  // 1 x 1 white diffuse, flat normal and dark specular textures made in
  // code, shininess 64.
  Material fallbackMaterial;

  // Flat shadow quads pushed by the gameplay logic, two triangles per quad.
  std::vector<std::array<Vector3f, 3>> shadowQuadTriangles;
  // Line segments of the navigation-mesh display (24 bytes each).
  std::vector<std::array<Vector3f, 2>> debugLines;
  // This frame's transparent static objects, farthest first.
  std::vector<c_Graphics*> transparentList;

  // The last frame; draws are listed while recordDraws is set.
  FrameRecord lastFrame;
  bool recordDraws = false;

  // Size of the shadow maps and render targets.
  static constexpr int kTargetSize = 2048;
  static constexpr int kShadowMapSize = 2048;

 private:
  // The draw wrapper: one indexed draw of a submesh, plain or instanced.
  void DrawSubmesh(int program, const Submesh& submesh, uint32_t instances);
  void BindMaterial(Shader& shader, const Material& material);
  void SetProgramLightUniforms(int program, const c_BaseLight& light, const c_Camera& camera);
  // Grows the staging arrays and, when they exist, the instance buffers to
  // hold `size` matrices.
  void GrowInstanceStorage(uint32_t size);
  void CreateInstanceBuffers();
  void DeleteInstanceBuffers();
  void CreateFallbackMaterial();
  void ResetBuiltInCamera();

  bool mGlReady = false;
  // Numbers the animation updates (see AnimateGraphics).
  uint64_t mAnimationFrame = 0;
  // The main camera, resolved at each use.
  ComponentRef<c_Camera> mMainCamera;
  c_Camera mBuiltInCamera;
  // The follow camera's previous target position.
  bool mHasPreviousTarget = false;
  Vector3f mPreviousTarget;
};

extern s_Graphics* g_s_Graphics;

// Recomputes the projection of every camera component (after a resize).
void UpdateCameraProjections();
