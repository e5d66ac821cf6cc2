/*
 * Drives the level editor's interface: it sets up ImGui and its back ends, owns the windows, and
 * keeps the entity list, the selection and the play snapshot in step with the engine. Frame
 * brackets Update with the ImGui frame calls, and Update computes the layout before the windows
 * draw, because BeginWindow reads its rectangles from it. Play stores the level in memory, Stop
 * asks for the scene again, and OnSceneChanged drops the snapshot once it has served. Position in
 * mEntityList and the entities' mPosID are two views of one order, so code that changes the list
 * renumbers afterwards. Init comes first, and Shutdown must run while the OpenGL context still
 * exists.
 */
#include "Editor/Editor.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <tuple>

#include "Editor/Gizmo.h"
#include "Editor/Windows/ArchetypeWindow.h"
#include "Editor/Windows/ConsoleWindow.h"
#include "Editor/Windows/ControlsWindow.h"
#include "Editor/Windows/EditorCameraWindow.h"
#include "Editor/Windows/EntityWindow.h"
#include "Editor/Windows/GameWindow.h"
#include "Editor/Windows/InspectorWindow.h"
#include "Editor/Windows/MenuBar.h"
#include "Editor/Windows/NavMeshWindow.h"
#include "Editor/Windows/ProfilerWindow.h"
#include "Editor/Windows/PropertyInspector.h"
#include "Editor/Windows/ResourceWindow.h"
#include "Editor/Windows/SceneWindow.h"
#include "Engine/Core/ArchetypeRecord.h"
#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Core/MainLoop.h"
#include "Engine/Core/s_Windows.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Input/s_Input.h"
#include "Engine/Physics/s_Physics.h"
#include "Engine/Serialization/Serializer.h"
#include "Engine/Transform/c_Transform.h"
#include "Platform/VirtualKeys.h"

namespace {
// The interface window title of an editor window; null for the menu bar and
// the property inspector object, which open none of their own.
const char* WindowTitle(BaseWindow& window) {
  if (dynamic_cast<MenuBar*>(&window) || dynamic_cast<PropertyInspector*>(&window)) return nullptr;
  // Maps GetName to the ImGui title, which also keys the layout: the window named "Scene" is laid
  // out as "Scene Window". A window has to pass the same title to BeginWindow, or its rectangle is
  // looked up under a key that ComputeLayout did not supply.
  static const std::pair<const char*, const char*> kTitles[] = {
      {"EntityWindow", "Entity Window"},     {"Inspector", "Inspector"},
      {"Console", "Console"},                {"Profiler", "Profiler"},
      {"Camera Window", "Level Editor Camera"}, {"Scene", "Scene Window"},
      {"Resource Window", "Resources"},      {"ArchetypeWindow", "Archetype Window"},
      {"ControlsWindow", "Controls Window"}, {"NavMeshWindow", "NavMesh Window"},
      {"Game Window", "Game Window"}};
  const std::string name = window.GetName();
  for (const auto& [n, title] : kTitles)
    if (name == n) return title;
  // An unlisted name gets no place in the layout, though Update still draws the window.
  return nullptr;
}
}  // namespace

// Built on the first call and destroyed after main returns. The windows are raw pointers freed in
// Shutdown, so the destructor does not replace that call.
Editor* Editor::GetInstance() {
  static Editor instance;
  return &instance;
}

// A repeated call does nothing until Shutdown has cleared mInitialised. The windows' own Init
// comes last, when mEditor, mFactory and the entity list are already set.
void Editor::Init() {
  if (mInitialised) return;
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // ImGui keeps this pointer rather than a copy, so mLayoutFile must not change while the context
  // lives. Null turns the layout file off.
  io.IniFilename = mLayoutFile.empty() ? nullptr : mLayoutFile.c_str();
  // The 1.86 SDL back end would otherwise show the system cursor every frame.
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  ImGui::StyleColorsDark();
  if (g_s_Windows && g_s_Windows->ContextReady()) {
    ImGui_ImplSDL2_InitForOpenGL(g_s_Windows->Handle(), g_s_Windows->Window().Context());
    ImGui_ImplOpenGL3_Init("#version 130");
    g_s_Windows->mInterfaceEvents = [](const SDL_Event& event) { ImGui_ImplSDL2_ProcessEvent(&event); };
    // Tests g_Engine at call time, since the callback outlives this function and the engine
    // pointer can be null.
    g_s_Windows->mInterfaceFrameWanted = [] { return g_Engine && EditorFrameWanted(*g_Engine); };
    mBackendsReady = true;
  } else {
    // No window (tests drive frames themselves): the font atlas is built
    // here, as the renderer back end would.
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  }
  mInitialised = true;
  mDockSpaceOpen = true;
  mWindowsUnlocked = false;
  mLayout = EditorLayout();

  // Owned here and deleted in Shutdown. The order is the draw order, and PropertyInspector must
  // stay last because mInspector is taken from the back.
  mWindows = {new MenuBar,        new EntityWindow,  new InspectorWindow,    new ConsoleWindow, new ProfilerWindow,
              new EditorCameraWindow, new SceneWindow, new ResourceWindow, new ArchetypeWindow, new ControlsWindow,
              new NavMeshWindow,  new GameWindow,    new PropertyInspector};
  for (BaseWindow* w : mWindows) w->mEditor = this;
  mInspector = mWindows.back();
  mSelectedEntity = nullptr;
  mArchetype = nullptr;
  mArchetypeMode = false;
  mFactory = g_Engine ? &g_Engine->factory : nullptr;

  // Answers with the snapshot when the scene asked for is the one play started on, and with null
  // otherwise. The pointer refers to mSnapshot itself, so it holds only until OnSceneChanged or
  // Shutdown clears the text.
  Serializer::Hooks().sceneSource = [this](const std::string& name) -> const std::string* {
    return mSnapshotActive && name == mSnapshotScene ? &mSnapshot : nullptr;
  };

  RefreshEntityList();
  for (BaseWindow* w : mWindows) w->Init();
}

// Gives the layout the viewport less the menu bar row: a 1280 by 720 viewport at the origin with a
// bar of 20 leaves y = 20 and height 700. The height is held at zero when the viewport is shorter
// than the bar.
void Editor::ComputeLayout() {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  // The main menu bar takes the top row.
  const float bar = ImGui::GetFrameHeight();
  const LayoutRect area{viewport->Pos.x, viewport->Pos.y + bar, viewport->Size.x,
                        std::max(0.0f, viewport->Size.y - bar)};
  std::vector<LayoutWindow> windows;
  for (BaseWindow* w : mWindows) {
    const char* title = WindowTitle(*w);
    // Hidden windows are passed too, with their flag false, so the layout knows about them without
    // showing them.
    if (title) windows.push_back({title, w->mVisible});
  }
  mLayout.Compute(area, windows);
}

// Draws the row of centre tabs as a small undecorated window, one Selectable per tab. A click
// changes the active tab in mLayout, which BeginWindow consults.
void Editor::DrawCentreTabs() {
  const LayoutRect& row = mLayout.TabRow();
  if (mLayout.Tabs().empty() || row.h <= 0.0f) return;
  ImGui::SetNextWindowPos(ImVec2(row.x, row.y));
  ImGui::SetNextWindowSize(ImVec2(row.w, row.h));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(2.0f, 2.0f));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollWithMouse;
  if (ImGui::Begin("##CentreTabs", nullptr, flags)) {
    bool first = true;
    for (const std::string& tab : mLayout.Tabs()) {
      if (!first) ImGui::SameLine();
      first = false;
      const ImVec2 size(ImGui::CalcTextSize(tab.c_str()).x + 16.0f, 0.0f);
      if (ImGui::Selectable(tab.c_str(), mLayout.IsShowingTab(tab), 0, size)) mLayout.SetActiveTab(tab);
    }
  }
  // ImGui wants End after Begin even when Begin returned false, hence its place outside the if.
  ImGui::End();
  ImGui::PopStyleVar();
}

bool Editor::BeginWindow(BaseWindow& window, const char* title, ImGuiWindowFlags unlockedFlags,
                         ImGuiWindowFlags lockedExtraFlags) {
  const bool centre = RegionOfTitle(title) == LayoutRegion::Centre;
  // Must come before the tab test below: a focus request for a centre window behind another tab
  // would otherwise return early and stay unanswered.
  if (centre && window.mFocusRequest) mLayout.SetActiveTab(title);
  // Leaves without adding the window to mBegun, which is how EndWindow knows there is nothing to
  // end.
  if (centre && !mLayout.IsShowingTab(title)) return false;
  ImGuiWindowFlags flags = unlockedFlags;
  if (mLayout.HasRect(title)) {
    const LayoutRect r = mLayout.RectOf(title);
    // Locked windows are put back to the layout rectangle each frame. Unlocked ones take it on
    // first use and then keep where the user moved them.
    const ImGuiCond cond = mWindowsUnlocked ? ImGuiCond_FirstUseEver : ImGuiCond_Always;
    ImGui::SetNextWindowPos(ImVec2(r.x, r.y), cond);
    ImGui::SetNextWindowSize(ImVec2(r.w, r.h), cond);
  }
  if (!mWindowsUnlocked) flags |= lockedExtraFlags;
  if (window.mFocusRequest) {
    ImGui::SetNextWindowFocus();
    window.mFocusRequest = false;
  }
  // Recorded whatever Begin returns, because a collapsed window needs its End as well.
  mBegun.push_back(&window);
  return ImGui::Begin(title, &window.mVisible, flags);
}

// Ends the window only if BeginWindow really began it, so callers can pair the two without looking
// at the result. ImGui::End closes the innermost window, so nested windows must end in reverse
// order.
void Editor::EndWindow(BaseWindow& window) {
  auto it = std::find(mBegun.begin(), mBegun.end(), &window);
  if (it == mBegun.end()) return;
  mBegun.erase(it);
  ImGui::End();
}

void Editor::Update() {
  // The selected entity can die, or mSelectedEntity can be assigned without Select, so the mode is
  // checked again before the windows rely on it.
  if (mArchetypeMode && !SelectionIsArchetypeRecord()) mArchetypeMode = false;
  ComputeLayout();
  // The game window tells whether its content shows this frame.
  mGameWindowOpen = false;
  for (BaseWindow* w : mWindows)
    if (w->mVisible) w->Draw();
  // After the windows, so the row of tabs lies above the full-window
  // background; a tab chosen here shows from the next frame.
  DrawCentreTabs();
  mFilePicker.Draw();
  HandleKeys();
}

void Editor::HandleKeys() {
  // Both globals are needed below; without an engine or input system the keys are ignored.
  if (!g_Engine || !g_s_Input) return;
  Engine& engine = *g_Engine;
  s_Input& input = *g_s_Input;
  // Save on the frame S is released while Ctrl is held.
  if (!engine.mIsApplication && !engine.isPlaying && input.IsKeyDown(vk::Control) && input.WasKeyDown(vk::S) &&
      !input.IsKeyDown(vk::S)) {
    engine.AddLog("SAVING\n");
    SaveCurrentLevel();
  }
  // The cursor follows the flag: shown while the third-person camera is disabled, hidden when it
  // is enabled again.
  if (input.IsKeyTriggered(vk::F1)) {
    engine.mDisableThirdPersonCam = !engine.mDisableThirdPersonCam;
    if (g_s_Windows) g_s_Windows->SetCursorVisible(engine.mDisableThirdPersonCam);
  }
  if (input.IsKeyDown(vk::Escape)) Select(nullptr);
}

// Moves the camera by keys, then turns it by mouse. The mouse part works a frame behind: the
// offset measured in one frame is applied in the next.
void Editor::MoveEditorCamera() {
  if (!g_Engine || !g_s_Input || !g_s_Graphics || g_Engine->isPlaying) return;
  s_Input& input = *g_s_Input;
  // Function key codes are consecutive, so F1 + 9 is F10.
  if (input.IsKeyTriggered(vk::F1 + 9)) mCameraUnlocked = !mCameraUnlocked;
  c_Camera& camera = g_s_Graphics->ActiveCamera();
  // Scaled by frame time to keep the speed independent of frame rate: speed 5 with dt 0.02 gives a
  // step of 0.1.
  const float step = g_Engine->timer.dt * camera.MovementSpeed;
  // Copied once so that keys held together move along the same axes. Up is the world's, so the up
  // and down bindings stay vertical when the camera is tilted.
  const Vector3f front = camera.Front, right = camera.Right, up = camera.WorldUp;
  const std::pair<int, Vector3f> moves[] = {
      {s_Input::kActionForward, front * step}, {s_Input::kActionBackward, front * -step},
      {s_Input::kActionLeft, right * -step},   {s_Input::kActionRight, right * step},
      {s_Input::kActionDown, up * -step},      {s_Input::kActionUp, up * step}};
  for (const auto& [action, by] : moves) {
    if (!input.IsKeyDown(action)) continue;
    camera.Position += by;
    camera.UpdateView();
  }
  if (input.IsKeyDown(vk::Key0)) g_s_Graphics->SetMainCamera();

  MouseLook& m = mMouseLook;
  m.currentX = input.mCursorNow.x;
  m.currentY = input.mCursorNow.y;
  // The press frame turns nothing. It fixes the anchor and stores the offset since the last frame
  // for the next one.
  if (input.IsKeyTriggered(vk::RButton)) {
    m.deltaX = m.currentX - m.previousX;
    m.deltaY = m.currentY - m.previousY;
    m.anchorX = m.currentX;
    m.anchorY = m.currentY;
  } else if (input.IsKeyDown(vk::RButton)) {
    // The released flag makes the cursor hide once per drag rather than in each frame.
    if (m.released) {
      m.released = false;
      if (g_s_Windows) g_s_Windows->SetCursorVisible(false);
    }
    // The camera is fetched again because the 0 key above may have switched it. Y is negated since
    // screen y grows downwards.
    g_s_Graphics->ActiveCamera().ProcessMouseMovement(static_cast<float>(m.deltaX), static_cast<float>(-m.deltaY));
    // Measured from the anchor, to which the pointer is then warped back, so each reading is the
    // movement since the last warp. With the anchor at 400 and the pointer at 406, the next frame
    // turns by 6. Without the warp the turn would end at the window's edge.
    m.deltaX = m.currentX - m.anchorX;
    m.deltaY = m.currentY - m.anchorY;
    if (g_s_Windows && g_s_Windows->Handle()) SDL_WarpMouseInWindow(g_s_Windows->Handle(), m.anchorX, m.anchorY);
  } else if (input.IsKeyReleased(vk::RButton)) {
    if (g_s_Windows) g_s_Windows->SetCursorVisible(true);
    m.released = true;
  }
  m.previousX = m.currentX;
  m.previousY = m.currentY;
}

void Editor::SaveCurrentLevel() {
  if (!g_Engine) return;
  // The blank level is not overwritten in place; the picker asks for another name and does the
  // saving.
  if (g_Engine->mCurrentScene == "editor.txt") {
    mFilePicker.Open(picker::Mode::Save);
    return;
  }
  // The false argument makes this call write the scene instead of reading it.
  Serializer::LoadScene(std::string(g_Engine->mCurrentScene), false);
}

// Starts play on the live scene without reloading it. The snapshot is taken before the playing
// flags change.
void Editor::Play() {
  if (!g_Engine) return;
  Engine& engine = *g_Engine;
  // The cursor to the window's centre, in the input system too.
  const int x = static_cast<int>(static_cast<float>(WindowWidth) * 0.5f);
  const int y = static_cast<int>(static_cast<float>(WindowHeight) * 0.5f);
  if (g_s_Windows && g_s_Windows->Handle()) SDL_WarpMouseInWindow(g_s_Windows->Handle(), x, y);
  // Set by hand because the warp's own motion event arrives later; until then the input would
  // still hold the old position.
  if (g_s_Input) {
    g_s_Input->mCursorNow.x = x;
    g_s_Input->mCursorNow.y = y;
  }
  // The level as edited, to come back to at Stop.
  mSnapshotScene = engine.mCurrentScene;
  // A null result means the write succeeded. If it failed, the snapshot stays inactive and the
  // scene source hook returns null at Stop.
  mSnapshotActive = Serializer::WriteSceneToMemory(mSnapshot) == nullptr;
  engine.isPaused = false;
  engine.isPlaying = true;
  engine.mDisableThirdPersonCam = false;
  if (g_s_Windows) {
    g_s_Windows->SetCursorVisible(false);
    if (engine.mCurrentScene == "mainmenu.txt") g_s_Windows->SetCursorVisible(true);
  }
  if (g_s_Graphics) g_s_Graphics->lightEditMode = false;
}

// Only requests the change. The snapshot must survive until the load has read it, so it is
// OnSceneChanged that releases it.
void Editor::Stop() {
  if (!g_Engine) return;
  // Loaded at the end of the frame; the snapshot stands in for the file
  // while the scene is still the one play started on.
  Serializer::ChangeScene(std::string(g_Engine->mCurrentScene), false);
  Select(nullptr);
  if (g_s_Windows) g_s_Windows->SetCursorVisible(true);
}

void Editor::OnSceneChanged() {
  RefreshEntityList();
  Select(nullptr);
  // Back to editing, or on to another level: the snapshot is done with.
  if (!g_Engine || !g_Engine->isPlaying || g_Engine->mCurrentScene != mSnapshotScene) {
    // Not reached when play reloads the scene it started on, so a restart during play keeps the
    // edited state for Stop.
    mSnapshotActive = false;
    mSnapshot.clear();
    // clear alone would keep the capacity, and the text holds a whole level.
    mSnapshot.shrink_to_fit();
  }
}

// Does nothing without back ends, in which case the caller drives Update itself.
void Editor::Frame() {
  if (!mInitialised || !mBackendsReady) return;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  // Placed between ImGui's new frame and Update because the windows may call the gizmo, which
  // needs last frame's state settled first.
  gizmo::BeginFrame();
  Update();
  ImGui::Render();
  // The editor covers the whole window.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, WindowWidth, WindowHeight);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// Undoes Init in an order that matters: windows first, then callbacks, back ends and context.
// Hidden windows are deleted without their Shutdown being called.
void Editor::Shutdown() {
  if (!mInitialised) return;
  for (BaseWindow* w : mWindows) {
    if (w->mVisible) w->Shutdown();
    delete w;
  }
  mWindows.clear();
  mInspector = nullptr;
  mBegun.clear();
  if (g_s_Windows) {
    // Detached before the back ends go, or a later event would reach an ImGui that no longer
    // exists.
    g_s_Windows->mInterfaceEvents = nullptr;
    g_s_Windows->mInterfaceFrameWanted = nullptr;
  }
  if (mBackendsReady) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    mBackendsReady = false;
  }
  ImGui::DestroyContext();
  // The hook captured this and reads mSnapshot, so it is removed before the text is cleared.
  Serializer::Hooks().sceneSource = nullptr;
  mSnapshotActive = false;
  mSnapshot.clear();
  FreeArchetype();
  mSelectedEntity = nullptr;
  mEntityList.clear();
  mFilePicker = FilePicker();
  mInitialised = false;
}

void Editor::RefreshEntityList() {
  mEntityList.clear();
  if (!g_Engine) return;
  FactoryBase& factory = g_Engine->factory;
  std::vector<Entity*> entities;
  entities.reserve(factory.mEntities.size());
  for (auto& [id, entity] : factory.mEntities) {
    (void)id;
    entities.push_back(&entity);
  }
  g_Engine->AddLog("Number Of Entities: %d\n", static_cast<int>(entities.size()));
  // By stored position; entities sharing a position keep their id order.
  std::stable_sort(entities.begin(), entities.end(),
                   [](const Entity* a, const Entity* b) { return a->mPosID < b->mPosID; });
  // Valid positions are exactly 0 to n - 1. Both 0, 1, 3 (a gap) and 0, 1, 1 (a duplicate) fail
  // the test and become 0, 1, 2 in the sorted order.
  bool exact = true;
  for (size_t i = 0; i < entities.size(); ++i)
    if (entities[i]->mPosID != i) exact = false;
  if (!exact) {
    g_Engine->AddLog("[ERROR]:Corrupted entities position. \nPlease press (Refresh) in the Entity Window\n");
    for (size_t i = 0; i < entities.size(); ++i) entities[i]->mPosID = static_cast<uint32_t>(i);
  }
  mEntityList.assign(entities.begin(), entities.end());
}

// Changes the list only; the entity itself is not destroyed. The null test in the search stops a
// null argument from matching a reference whose entity has died.
void Editor::RemoveEntity(Entity* entity) {
  auto it = std::find_if(mEntityList.begin(), mEntityList.end(),
                         [entity](const EntityRef& r) { return entity && r.Get() == entity; });
  if (it == mEntityList.end()) {
    if (g_Engine) g_Engine->AddLog("Object unable to be found in Editor");
    return;
  }
  mEntityList.erase(it);
  // Closes the gap: after removing slot 2 of five, the entities at 3 and 4 become 2 and 3.
  for (size_t i = 0; i < mEntityList.size(); ++i)
    if (Entity* e = mEntityList[i].Get()) e->mPosID = static_cast<uint32_t>(i);
}

Entity* Editor::InstantiateArchetype() {
  if (!mArchetype) {
    if (g_Engine) g_Engine->AddLog("No Valid Archetype\n");
    return nullptr;
  }
  if (!g_Engine) return nullptr;
  FactoryBase& factory = g_Engine->factory;
  Entity* root = nullptr;
  Serializer::SerializeArchetype(root, true, mArchetype->mArchetypeName, true);
  // Flushed before physics binds and before the root's transform is looked up, so both steps see
  // the managers with the new copy's components taken in.
  for (auto& [type, manager] : factory.mManagers) {
    (void)type;
    if (manager) manager->FlushPending();
  }
  if (g_s_Physics) g_s_Physics->BindComponents();
  if (!root) return nullptr;
  // Entities that died since the list was made leave it before renumbering.
  std::erase_if(mEntityList, [](const EntityRef& r) { return !r; });
  mEntityList.push_back(root);
  // The root goes to the end of the list, followed by its direct children; deeper descendants are
  // not added here.
  if (c_Transform* t = root->GetComponent<c_Transform>()) {
    for (c_Transform* child : t->mChildren)
      if (child)
        if (Entity* e = factory.FindEntity(child->entityID)) mEntityList.push_back(e);
  }
  for (size_t i = 0; i < mEntityList.size(); ++i)
    if (Entity* e = mEntityList[i].Get()) e->mPosID = static_cast<uint32_t>(i);
  return root;
}

BaseWindow* Editor::FindWindow(const std::string& name) {
  for (BaseWindow* w : mWindows)
    if (w->GetName() == name) return w;
  return nullptr;
}

// Compares record pointers: the selection's record must be mArchetype itself or stand in its child
// list.
bool Editor::SelectionIsArchetypeRecord() const {
  if (!mArchetype) return false;
  ArchetypeRecord* record = ArchetypeRecord::Find(mSelectedEntity.Get());
  if (!record) return false;
  if (record == mArchetype) return true;
  return std::find(mArchetype->mChildEntities.begin(), mArchetype->mChildEntities.end(), record) !=
         mArchetype->mChildEntities.end();
}

void Editor::Select(Entity* entity) {
  mSelectedEntity = entity;
  // Reads mSelectedEntity, so it has to follow the assignment.
  mArchetypeMode = SelectionIsArchetypeRecord();
}

void Editor::FreeArchetype() {
  if (!mArchetype) {
    mArchetypeMode = false;
    return;
  }
  // Tested before the delete because the check reads mArchetype and its children. A selected level
  // entity is left selected.
  if (SelectionIsArchetypeRecord()) mSelectedEntity = nullptr;
  delete mArchetype;
  mArchetype = nullptr;
  mArchetypeMode = false;
}
