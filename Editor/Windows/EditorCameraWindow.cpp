/*
 * Draws a panel of collapsible tools: renderer switches, script recompiling, camera settings, a
 * sprite sheet maker and a model converter. Each tool edits the live object or a member that keeps
 * its input between frames, and its buttons start the work. Sprite sheets go through
 * MakeSpriteSheet, which reports refusals to the log. Models go through Convert, which imports,
 * writes and then reloads, and leaves its outcome in the status line.
 */
#include "Editor/Windows/EditorCameraWindow.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include "Editor/Editor.h"
#include "Editor/Windows/ResourceRules.h"
#include "Engine/Core/Engine.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Lua/s_Lua.h"
#include "Engine/Serialization/Serializer.h"
#include "Platform/FileSystem.h"

namespace {
// A combo over the names; picking one sets `choice` and answers true.
bool NameCombo(const char* label, const std::vector<std::string>& names, std::string& choice) {
  bool picked = false;
  // The preview is the current choice, even when the list does not contain it.
  if (ImGui::BeginCombo(label, choice.c_str())) {
    for (const std::string& name : names) {
      const bool selected = name == choice;
      if (ImGui::Selectable(name.c_str(), selected)) {
        choice = name;
        picked = true;
      }
      if (selected) ImGui::SetItemDefaultFocus();
    }
    ImGui::EndCombo();
  }
  return picked;
}

// Unloads before loading, so the loader does not keep the model it already held under that name.
// Without a ready OpenGL context it does nothing.
void ReloadModel(const std::string& name) {
  if (!g_s_Graphics || !g_s_Graphics->GlReady()) return;
  g_s_Graphics->modelLoader.Unload(name);
  g_s_Graphics->modelLoader.Load(name);
}
}  // namespace

void EditorCameraWindow::Init() {
  mFactory = g_Engine ? &g_Engine->factory : nullptr;
  mVisible = true;
}

void EditorCameraWindow::Draw() {
  if (mEditor->BeginWindow(*this, "Level Editor Camera", ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoCollapse,
                           ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize)) {
    // This width holds for every tool below until the matching PopItemWidth.
    ImGui::PushItemWidth(ImGui::GetWindowWidth() * 0.75f);
    if (ImGui::Button("Update Graphics") && g_s_Graphics) g_s_Graphics->RebuildInstanceGroups();

    if (ImGui::CollapsingHeader("Debug Renderer") && g_s_Graphics) {
      ImGui::Checkbox("Activate debug renderer", &g_s_Graphics->debugDisplay);
      ImGui::Checkbox("Activate collider debug renderer", &g_s_Graphics->colliderDebugDisplay);
    }
    if (ImGui::CollapsingHeader("Recompile Lua Script")) {
      ImGui::InputText("File Path", &mScriptPath);
      if (ImGui::Button("Recompile Script") && g_s_Lua) g_s_Lua->RecompileLuaScript(mScriptPath);
    }
    // A closed header skips its draw method, so the folder listings are read only while their
    // section is open.
    if (ImGui::CollapsingHeader("Camera Debugs")) DrawCameraSettings();
    if (ImGui::CollapsingHeader("SpriteSheet Loading")) DrawSpriteSheetMaker();
    if (ImGui::CollapsingHeader("File Loading")) DrawConverter();
    ImGui::PopItemWidth();
  }
  mEditor->EndWindow(*this);
}

void EditorCameraWindow::DrawCameraSettings() {
  if (g_s_Graphics) {
    // A reference, so the sliders change the active camera directly.
    c_Camera& camera = g_s_Graphics->ActiveCamera();
    // Without this flag a value typed into a slider could leave its range.
    const ImGuiSliderFlags clamp = ImGuiSliderFlags_AlwaysClamp;
    ImGui::SliderFloat("Camera Speed", &camera.MovementSpeed, 1.0f, 30.0f, "%.3f", clamp);
    ImGui::SliderFloat("Camera Sentivity", &camera.MouseSensitivity, 0.1f, 1.0f, "%.3f", clamp);
    ImGui::SliderFloat("Camera Zoom", &camera.Zoom, kZoomMin, kZoomMax, "%.3f", clamp);
    // Both results are stored before they are tested. Calling the sliders inside the || would skip
    // drawing Far in a frame where Near changed.
    const bool nearEdited = ImGui::SliderFloat("Camera Near", &camera.Near, kNearMin, kNearMax, "%.3f", clamp);
    const bool farEdited = ImGui::SliderFloat("Camera Far", &camera.Far, kFarMin, kFarMax, "%.3f", clamp);
    // Tells which slider moved, with Near taking precedence if both did.
    if (nearEdited || farEdited) KeepFarAboveNear(camera.Near, camera.Far, nearEdited);
  }
  ImGui::Checkbox("Unlock Editor Camera(F10)", &mEditor->mCameraUnlocked);
}

void EditorCameraWindow::RefreshTextureList() { mTextures = ListDirectory("Assets/Textures"); }

// The listing follows the converter's folder and passes through ConvertibleModels, so the combo
// need not show every file there.
void EditorCameraWindow::RefreshModelList() { mModels = ConvertibleModels(ListDirectory(mConverter.folder)); }

void EditorCameraWindow::DrawSpriteSheetMaker() {
  // This section and the model section both use the labels "Refresh" and "combo 1"; the pushed ID
  // keeps their widgets apart.
  ImGui::PushID("SpriteSheet");
  // A local flag, so the checkbox works as a button: it is unticked again in the next frame.
  bool refresh = false;
  ImGui::Checkbox("Refresh", &refresh);
  // An empty list is read again in each frame the section is drawn, so files added later appear
  // without a refresh.
  if (mTextures.empty() || refresh) {
    RefreshTextureList();
    if (mTextureChoice.empty() && !mTextures.empty()) mTextureChoice = mTextures.front();
  }
  if (NameCombo("combo 1", mTextures, mTextureChoice)) mSheet.spriteSheetTextureName = "Assets/Textures/" + mTextureChoice;
  // The fields accept 0, which MakeSpriteSheet refuses.
  ImGui::InputScalar("ROWS", ImGuiDataType_U32, &mSheet.numOfRow);
  ImGui::InputScalar("COLUMNS", ImGuiDataType_U32, &mSheet.numOfCol);
  if (ImGui::Button("Make spritesheet")) MakeSpriteSheet();
  ImGui::PopID();
}

// Answers false, before anything is stored or written, when a count is zero, no texture is chosen
// or there is no renderer. Otherwise it stores the sheet, writes its file under a name made from
// the chosen texture, and loads the sheets again.
bool EditorCameraWindow::MakeSpriteSheet() {
  if (mSheet.numOfRow == 0 || mSheet.numOfCol == 0) {
    LogToEngine("Cannot make a sprite sheet of %u rows and %u columns\n", mSheet.numOfRow, mSheet.numOfCol);
    return false;
  }
  if (mSheet.spriteSheetTextureName.empty() || mTextureChoice.empty()) {
    LogToEngine("Cannot make a sprite sheet: no texture is chosen\n");
    return false;
  }
  if (!g_s_Graphics) return false;
  StoreSpriteSheet(mSheet);
  Serializer::SerializeFile(SpriteSheetFileName(mTextureChoice), false, static_cast<int>(SerializeFileType::SpriteSheet),
                            0, mSheet.spriteSheetTextureName);
  LoadSpriteSheets();
  return true;
}

void EditorCameraWindow::DrawConverter() {
  ImGui::PushID("Models");
  ImGui::TextUnformatted("For Debugging");
  ImGui::Checkbox("readable", &mReadable);
  bool refresh = false;
  ImGui::Checkbox("Refresh", &refresh);
  if (mModels.empty() || refresh) RefreshModelList();
  // The combo starts from the converter's own file name. A separate flag marks this as done, since
  // the name itself may be empty.
  if (!mModelChoiceSet) {
    mModelChoice = mConverter.fileName;
    mModelChoiceSet = true;
  }
  if (NameCombo("combo 1", mModels, mModelChoice)) mConverter.fileName = mModelChoice;

  if (ImGui::CollapsingHeader("LOAD ANIMATION")) {
    ImGui::TextUnformatted(
        "Frames is used to cut up one big animation\ninto plenty of smaller animations.\nEnter the starting \nkey "
        "frame and end key frame of each animation.\nThe index will correspond to currentAnim later");
    ImGui::TextUnformatted("Frames");
    ImGui::SameLine();
    // The clips stay in the window between frames and are used only when an animated model is
    // written.
    if (ImGui::Button("+")) mClips.push_back(AnimationClip{});
    ImGui::SameLine();
    if (ImGui::Button("-") && !mClips.empty()) mClips.pop_back();
    ImGui::SameLine();
    if (ImGui::Button("Clear")) mClips.clear();
    for (size_t i = 0; i < mClips.size(); ++i) {
      const std::string index = std::to_string(i);
      if (ImGui::TreeNode(index.c_str())) {
        // The index becomes part of the label, as in "Start0".
        ImGui::InputScalar(("Start" + index + "##").c_str(), ImGuiDataType_U32, &mClips[i].start);
        ImGui::InputScalar(("End" + index + "##").c_str(), ImGuiDataType_U32, &mClips[i].end);
        ImGui::TreePop();
      }
    }
    // The flag picks the output: true writes the binary form, false the text form.
    if (ImGui::Button("Load Animated Model")) LoadAnimatedModel(true);
    if (ImGui::Button("Load Animated Debug Text")) LoadAnimatedModel(false);
  }
  if (ImGui::CollapsingHeader("STATIC MODELS")) {
    ImGui::TextUnformatted("For Static models only");
    ImGui::Checkbox("oneone", &mConverter.oneone);
    if (ImGui::Button("Load Static Model")) LoadStaticModel(true);
    if (ImGui::Button("Load Static Text")) LoadStaticModel(false);
  }
  ImGui::TextUnformatted(mStatus.c_str());
  ImGui::PopID();
}

void EditorCameraWindow::LoadStaticModel(bool binary) { Convert(false, binary); }

void EditorCameraWindow::LoadAnimatedModel(bool binary) { Convert(true, binary); }

// Runs in two stages, and a failed import stops before anything is written. The status shows the
// import's message followed by the file name, and a failed write replaces it with the writer's own
// message.
void EditorCameraWindow::Convert(bool animated, bool binary) {
  std::string message;
  bool success = false;
  if (animated) {
    mConverter.ImportAnimated(message, success);
  } else {
    mConverter.ImportStatic(message, success);
  }
  mStatus = message + mConverter.fileName;
  if (!success) return;
  std::string written;
  // The "readable" checkbox counts for text output only.
  const bool readable = !binary && mReadable;
  const bool wrote = animated ? mConverter.WriteAnimated(binary, readable, mClips, written)
                              : mConverter.WriteStatic(binary, readable, written);
  if (!wrote) {
    mStatus = written;
    return;
  }
  // Only binary output is reloaded. The loader's name is the file name plus a suffix: "tree"
  // becomes "treeanim" when animated and "treemvn" when static.
  if (binary) ReloadModel(mConverter.fileName + (animated ? "anim" : "mvn"));
}
