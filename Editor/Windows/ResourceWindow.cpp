/*
 * Draws one folder of the asset tree as a grid of cells and turns clicks, drags and renames on
 * them into editor actions. The folder is the editor's mResourcePath; Draw derives the relative
 * text from it, lists it afresh each frame and hands the visible entries to DrawCell. DrawCell
 * opens a child window per entry and runs the drag, double-click and press handlers inside it,
 * because they ask ImGui about the current window. The selected name lives here, while the loaded
 * archetype belongs to the editor. Textures come from the renderer's cache, so Init needs mEditor
 * set but can run without OpenGL.
 */
#include "Editor/Windows/ResourceWindow.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <cstdint>
#include <system_error>

#include "Editor/Editor.h"
#include "Editor/Windows/ResourceRules.h"
#include "Engine/Core/ArchetypeRecord.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Physics/s_Physics.h"
#include "Engine/Serialization/Serializer.h"
#include "Platform/FileSystem.h"

namespace fs = std::filesystem;

namespace {
// Widened to pointer size first, so that the cast to ImGui's handle type does not mix integer and
// pointer widths.
ImTextureID TextureId(uint32_t name) { return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(name)); }

// String payloads carry the text and its terminating zero.
void SetTextPayload(const char* type, const std::string& text) {
  // The extra byte is the terminating zero, which lets a drop target read the data as a C string.
  ImGui::SetDragDropPayload(type, text.c_str(), text.size() + 1);
}

uint32_t CachedTexture(const std::string& path) {
  // Without a ready renderer the answer is 0, which the window treats as no texture.
  if (!g_s_Graphics || !g_s_Graphics->GlReady()) return 0;
  return g_s_Graphics->textureCache.Get(path, 0).id;
}
}  // namespace

void ResourceWindow::Init() {
  mCellWidth = 130.0f;
  mCellHeight = 105.0f;
  mRoot = ResourceRoot();
  // The current folder starts as the very same path as mRoot; the "Back" and relative path rules
  // compare the two element by element and would fail on a different spelling.
  mEditor->mResourcePath = mRoot;
  mEditor->mResourceRelativePath = "Assets";
  LoadIcons();
}

void ResourceWindow::LoadIcons() {
  mFolderIcon = CachedTexture("EngineTextures/folder.dds");
  mLevelIcon = CachedTexture("EngineTextures/level.dds");
  mArchetypeIcon = CachedTexture("EngineTextures/archetype.dds");
  mSoundIcon = CachedTexture("EngineTextures/sound.dds");
}

std::vector<ResourceWindow::Entry> ResourceWindow::ListCurrentFolder() const {
  std::vector<Entry> entries;
  const fs::path& folder = mEditor->mResourcePath;
  for (std::string& name : ListDirectory(folder.string(), false)) {
    std::error_code ec;
    // The error_code form does not throw: an entry that vanished since the listing, or cannot be
    // examined, is shown as a file.
    const bool directory = fs::is_directory(folder / name, ec);
    // The name is moved out only now, after the directory test has used it.
    entries.push_back({std::move(name), directory});
  }
  return entries;
}

void ResourceWindow::Draw() {
  Editor& editor = *mEditor;
  if (mRoot.empty()) mRoot = ResourceRoot();
  if (editor.BeginWindow(*this, "Resources", 0, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize)) {
    // Covers presses on the window's own area. IsWindowHovered does not count child windows, so
    // the file region makes the same call for itself, and a press on a cell clears nothing.
    ClearSelectionOnClick();
    // Worked out every frame, since a double-clicked folder changes mResourcePath without touching
    // this text.
    editor.mResourceRelativePath = ResourceRelativePath(mRoot, editor.mResourcePath);

    ImGui::TextUnformatted("Path:");
    ImGui::SameLine(50.0f);
    ImGui::TextUnformatted(editor.mResourceRelativePath.c_str());
    if (ImGui::Button("Back")) {
      if (!ResourceBack(mRoot, editor.mResourcePath)) {
        if (g_Engine) g_Engine->AddLog("Going into higher Directory");
      }
      // Refreshed at once because the grid below already lists the new folder and builds thumbnail
      // paths from this text.
      editor.mResourceRelativePath = ResourceRelativePath(mRoot, editor.mResourcePath);
    }
    ImGui::SameLine();
    if (ImGui::Button("Show Textures")) mShowTextures = !mShowTextures;
    ImGui::SameLine();
    if (ImGui::Button("Refresh")) LoadIcons();
    ImGui::Separator();

    ImGui::BeginChild("FileRegion", ImVec2(0.0f, 0.0f), true);
    ClearSelectionOnClick();
    mColumns = ResourceColumnCount(ImGui::GetContentRegionAvail().x, mCellWidth);
    if (mColumns > 1) ImGui::Columns(mColumns, "ResourceColumns", false);
    // Only the rows that can be seen are drawn: every cell is a child window
    // of the same height.
    const std::vector<Entry> entries = ListCurrentFolder();
    // Rounds up so that a partly filled last row counts: 9 entries in 4 columns give (9 + 3) / 4 =
    // 3 rows. mColumns is at least 1, so the division holds.
    const int rows = static_cast<int>((entries.size() + static_cast<size_t>(mColumns) - 1) / static_cast<size_t>(mColumns));
    ImGuiListClipper clipper;
    // The clipper places skipped rows by this height, so it must match what a row takes up: the
    // cell plus the spacing below it.
    clipper.Begin(rows, mCellHeight + ImGui::GetStyle().ItemSpacing.y);
    while (clipper.Step()) {
      for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
        for (int column = 0; column < mColumns; ++column) {
          const size_t index = static_cast<size_t>(row) * static_cast<size_t>(mColumns) + static_cast<size_t>(column);
          // The last row may hold fewer entries than there are columns.
          if (index >= entries.size()) break;
          DrawCell(entries[index]);
          if (mColumns > 1) ImGui::NextColumn();
        }
      }
    }
    clipper.End();
    if (mColumns > 1) ImGui::Columns(1);
    ImGui::EndChild();

    // The target attaches to the last item, here the child region just ended, so an entity can be
    // dropped anywhere on the grid.
    if (ImGui::BeginDragDropTarget()) {
      if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload("EntityPayload")) {
        // The size is checked before the bytes are read as a slot number.
        if (payload->DataSize == static_cast<int>(sizeof(uint32_t))) {
          SaveEntityAsArchetype(*static_cast<const uint32_t*>(payload->Data));
        }
      }
      ImGui::EndDragDropTarget();
    }
  }
  editor.EndWindow(*this);
}

void ResourceWindow::DrawCell(const Entry& entry) {
  const std::string& name = entry.name;
  // Names are unique within a folder, so they keep the equally labelled child windows and text
  // fields of the cells apart.
  ImGui::PushID(name.c_str());
  ImGui::BeginChild("Cell", ImVec2(mCellWidth, mCellHeight), false);
  BeginItemDragSource(entry);
  // One buffer serves all cells and is refilled from the name each frame. Typing is not lost,
  // because ImGui holds the text of the active field itself and hands it back through the buffer.
  mEditBuffer = RenameFieldText(name, entry.directory);
  LoadArchetypeFile(entry);
  SelectItem(entry, name);

  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ImVec2 to(at.x + mCellWidth, at.y + mCellHeight);
  const float rounding = ImGui::GetStyle().FrameRounding;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  // The backgrounds go into the draw list before the picture and the field, which are then painted
  // over them; the selection colour covers the hover colour.
  if (ImGui::IsWindowHovered()) draw->AddRectFilled(at, to, ImGui::GetColorU32(ImGuiCol_ButtonHovered), rounding);
  if (name == mSelectedItem) draw->AddRectFilled(at, to, ImGui::GetColorU32(ImGuiCol_ButtonActive), rounding);

  ImGui::SameLine(25.0f);
  DrawItem(entry);
  ImGui::SetNextItemWidth(mCellWidth);
  if (ImGui::InputText("##name", &mEditBuffer, ImGuiInputTextFlags_AutoSelectAll | ImGuiInputTextFlags_EnterReturnsTrue)) {
    // `name` belongs to this frame's listing and still holds the old name after a rename; the new
    // one appears with the next listing.
    RenameItem(name, mEditBuffer, entry);
  }
  ImGui::EndChild();
  ImGui::PopID();
}

uint32_t ResourceWindow::Thumbnail(const std::string& name) {
  return CachedTexture(mEditor->mResourceRelativePath + "/" + name);
}

void ResourceWindow::DrawItem(const Entry& entry) {
  uint32_t texture = 0;
  if (!entry.directory) {
    const std::string extension = ExtensionOf(entry.name);
    if (extension == ".txt") {
      texture = mLevelIcon;
    } else if (extension == ".wav") {
      texture = mSoundIcon;
    } else if (extension == ".arcmvn") {
      texture = mArchetypeIcon;
    } else if (extension == ".dds") {
      texture = mShowTextures ? Thumbnail(entry.name) : 0;
    } else {
      // Other file types get only their name field.
      return;  // no picture
    }
  } else {
    texture = mFolderIcon;
  }
  // The toggle hides the icons as well as the thumbnails. The image is still submitted, so the
  // name field keeps its place.
  if (!mShowTextures) texture = 0;
  ImGui::Image(TextureId(texture), ImVec2(80.0f, 75.0f), ImVec2(0.0f, 0.0f), ImVec2(1.0f, 1.0f),
               ImVec4(1.0f, 1.0f, 1.0f, 1.0f), ImVec4(1.0f, 1.0f, 1.0f, 0.5f));
}

void ResourceWindow::BeginItemDragSource(const Entry& entry) {
  if (entry.directory) return;
  const std::string extension = ExtensionOf(entry.name);
  const bool archetype = extension == ".arcmvn";
  const bool script = extension == ".lua";
  const bool model = extension == ".fbxmvn" || extension == ".fbxanim";
  // Leaves before BeginDragDropSource, so folders and other file types never start a drag.
  if (!archetype && !script && !model) return;
  if (!ImGui::BeginDragDropSource()) return;
  // Logged once, when the drag begins: the payload is still empty then.
  const ImGuiPayload* current = ImGui::GetDragDropPayload();
  const bool starting = !current || current->DataFrameCount == -1;
  if (archetype) {
    if (starting && g_Engine) g_Engine->AddLog("Archetype Dragged\n");
    // mSelectedItem is this entry by now: SelectItem stored it on the press, and a drag begins
    // only once the mouse has moved.
    SetTextPayload("ArchetypePayload", mSelectedItem);
  } else if (script) {
    if (starting && g_Engine) g_Engine->AddLog("Lua Script Dragged\n");
    // Scripts carry their folder, joined with a backslash, as in "Assets/Lua\test.lua", while
    // archetypes and models carry the bare file name. Whoever takes the drop has to expect that
    // form.
    mDragPath = mEditor->mResourceRelativePath + "\\" + mSelectedItem;
    ImGui::TextUnformatted(mDragPath.c_str());
    SetTextPayload("LuaPayload", mDragPath);
  } else {
    mDragPath = mSelectedItem;
    ImGui::TextUnformatted(mDragPath.c_str());
    SetTextPayload("ModelPayload", mDragPath);
  }
  ImGui::EndDragDropSource();
}

void ResourceWindow::SelectItem(const Entry& entry, const std::string& name) {
  if (!(ImGui::IsWindowHovered() && ImGui::IsMouseClicked(0))) return;
  if (g_Engine) g_Engine->AddLog("Item: %s\n", name.c_str());
  mSelectedItem = name;
  // A single press is enough to load an archetype, and it replaces the one being edited.
  if (!entry.directory && ExtensionOf(name) == ".arcmvn") LoadArchetype(name);
}

void ResourceWindow::LoadArchetype(const std::string& fileName) {
  Editor& editor = *mEditor;
  // Called before the load, so a file that yields no record does not bring the previous archetype
  // back.
  editor.FreeArchetype();
  Entity* slot = nullptr;
  Serializer::SerializeArchetype(slot, false, fileName, true);
  if (g_s_Physics) g_s_Physics->BindComponents();
  ArchetypeRecord* record = ArchetypeRecord::Find(slot);
  if (!record) {
    // A root that is not a detached record is not the editor's to keep.
    if (g_Engine) g_Engine->AddLog("Archetype file is probably empty\n");
    return;
  }
  record->mArchetypeName = fileName;
  // The name keeps its extension but the parent does not: "crate.arcmvn" gives "crate", the same
  // form SaveEntityAsArchetype stores.
  record->mArchetypeParent = fs::path(fileName).stem().string();
  editor.mArchetype = record;
  editor.Select(record);
}

void ResourceWindow::LoadArchetypeFile(const Entry& entry) {
  // Tests focus rather than hover: the first press gives the cell's child window the focus, so the
  // double click acts on that cell.
  if (!(ImGui::IsWindowFocused() && ImGui::IsMouseDoubleClicked(0))) return;
  Editor& editor = *mEditor;
  if (entry.directory) {
    // The relative text stays as it is until the next Draw, so the cells still to come this frame
    // find their thumbnails in the folder that was listed.
    editor.mResourcePath /= entry.name;
    return;
  }
  const std::string extension = ExtensionOf(entry.name);
  if (extension == ".txt") {
    // ChangeScene receives only the bare file name, so the folder has to be judged here.
    if (OpensAsLevel(mRoot, editor.mResourcePath, entry.name)) {
      Serializer::ChangeScene(entry.name, false);
    } else if (g_Engine) {
      g_Engine->AddLog("%s is not a level: levels are opened from Assets/Serialization/\n", entry.name.c_str());
    }
  } else if (extension == ".arcmvn") {
    LoadArchetype(entry.name);
    if (BaseWindow* window = editor.FindWindow("ArchetypeWindow")) {
      window->mVisible = true;
      window->mFocusRequest = true;
    }
  }
}

bool ResourceWindow::RenameItem(const std::string& oldName, const std::string& stem, const Entry& entry) {
  const RenamePlan plan = PlanRename(oldName, entry.directory, stem);
  if (plan.outcome == RenameOutcome::Unchanged) return false;
  std::string reason = plan.reason;
  // The second test runs only for an accepted name, so a refused one never reaches the disk.
  // `reason` holds the plan's text or, when the disk step fails, that step's, and the log line
  // below serves both.
  if (plan.outcome == RenameOutcome::Rename && RenameNoReplace(mEditor->mResourcePath, oldName, plan.target, reason)) {
    // The selection follows the rename; otherwise the highlight would vanish and a drag would
    // carry the old name.
    if (mSelectedItem == oldName) mSelectedItem = plan.target;
    return true;
  }
  if (g_Engine) g_Engine->AddLog("Cannot rename %s to %s: %s\n", oldName.c_str(), stem.c_str(), reason.c_str());
  return false;
}

void ResourceWindow::ClearSelectionOnClick() {
  if (!(ImGui::IsWindowHovered() && ImGui::IsMouseClicked(0))) return;
  mSelectedItem.clear();
  mEditor->FreeArchetype();
}

void ResourceWindow::SaveEntityAsArchetype(uint32_t slot) {
  Editor& editor = *mEditor;
  // The slot number comes from a drag payload and may no longer fit the list; an index out of
  // range and an empty reference both end as null.
  Entity* entity = slot < editor.mEntityList.size() ? editor.mEntityList[slot].Get() : nullptr;
  if (!entity) {
    if (g_Engine) g_Engine->AddLog("No entity in slot %u to save as an archetype\n", slot);
    return;
  }
  if (!IsArchetypeFileName(entity->mName)) {
    if (g_Engine) {
      g_Engine->AddLog("Cannot save %s as an archetype: its name holds \"/\" or \"\\\"\n", entity->mName.c_str());
    }
    return;
  }
  // Set on the level entity itself before saving, so the entity also remains tied to the archetype
  // of its own name afterwards.
  entity->mArchetypeParent = entity->mName;
  Serializer::SaveArchetype(entity, true);
}
