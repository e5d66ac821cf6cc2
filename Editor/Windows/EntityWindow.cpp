/*
 * Shows the level's entities as rows in an ImGui window and turns clicks, drags, keys and menu
 * items into changes of the editor's entity list, selection and transform tree. Draw passes each
 * row to DrawRow; a drop there goes to DropOnRow or DropOnLine, which refuse cycles before
 * MoveEntity shifts the slot and settles the parent. Slots are mirrored in mPosID, so moves and
 * additions are followed by Renumber, on which SlotOf's quick path and ArrowKeys rely. The menu's
 * deletion spans frames: a flag is set first, and the confirmation popup opens on a later Draw.
 */
#include "Editor/Windows/EntityWindow.h"

#include <imgui.h>

#include "Editor/Editor.h"
#include "Engine/Core/ArchetypeRecord.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Input/s_Input.h"
#include "Engine/Serialization/Serializer.h"
#include "Engine/Transform/c_Transform.h"
#include "Platform/VirtualKeys.h"

namespace {
constexpr const char* kPayload = "EntityPayload";

// The do/while wrapper makes the macro a single statement, so it can stand in an unbraced if.
// Without an engine the message is dropped and its arguments are not evaluated.
#define Log(...)                           \
  do {                                     \
    if (g_Engine) g_Engine->AddLog(__VA_ARGS__); \
  } while (false)

// Whether `t` is `ancestor` or lies below it. The walk stops after `limit`
// steps, so a broken chain of parents cannot hold it.
bool IsSelfOrBelow(const c_Transform* t, const c_Transform* ancestor, size_t limit) {
  // The starting transform counts as a step, so a limit of 3 compares up to 4 transforms; callers
  // pass the list's length as the bound.
  for (size_t steps = 0; t && steps <= limit; ++steps, t = t->mParent.get())
    if (t == ancestor) return true;
  return false;
}

// Undoes both sides of the link: the entry in the parent's mChildren and the child's own mParent.
// A transform without a parent passes through unchanged.
void LeaveParent(c_Transform& t) {
  if (c_Transform* parent = t.mParent.get()) {
    for (auto it = parent->mChildren.begin(); it != parent->mChildren.end(); ++it)
      if (*it == &t) {
        parent->mChildren.erase(it);
        // The erase invalidates the iterator, so the loop has to end here; JoinParent adds no
        // second entry that would need removing.
        break;
      }
  }
  t.mParent = nullptr;
}

// Sets both sides of the link and keeps one entry per child. It does not take the transform out of
// a former parent's children, which is why DropOnRow calls LeaveParent first.
void JoinParent(c_Transform& t, c_Transform& parent) {
  t.mParent = &parent;
  for (c_Transform* child : parent.mChildren)
    if (child == &t) return;
  parent.mChildren.push_back(&t);
}
}  // namespace

void EntityWindow::Init() {
  // The pointer stays null without an engine, and the methods that need the factory test it before
  // use.
  mFactory = g_Engine ? &g_Engine->factory : nullptr;
  mHierarchyMode = false;
  mDeletePopupOpen = false;
  mVisible = true;
}

// Writes each slot's index into its entity's mPosID; empty slots are skipped but still use up an
// index, so mPosID stays a true index into the list.
void EntityWindow::Renumber() {
  for (size_t i = 0; i < mEditor->mEntityList.size(); ++i)
    if (Entity* e = mEditor->mEntityList[i].Get()) e->mPosID = static_cast<uint32_t>(i);
}

long EntityWindow::SlotOf(const Entity* entity) const {
  const auto& list = mEditor->mEntityList;
  if (!entity) return -1;
  // The stored index is only a hint: it counts when that slot really holds this entity, which also
  // covers entities outside the list with a leftover mPosID. Otherwise the whole list is searched.
  if (entity->mPosID < list.size() && list[entity->mPosID].Get() == entity) return entity->mPosID;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].Get() == entity) return static_cast<long>(i);
  return -1;
}

void EntityWindow::MoveEntity(uint32_t from, uint32_t to) {
  auto& list = mEditor->mEntityList;
  const size_t n = list.size();
  // `to` may equal the length, meaning the end of the list, while `from` must name an existing
  // slot.
  if (from >= n || to > n) return;
  Entity* source = list[from].Get();
  Entity* destination = to < n ? list[to].Get() : nullptr;
  const bool up = to < from;
  if (up) {
    // Swapping neighbours keeps the others in order: with A B C D, moving slot 3 to slot 1 gives A
    // C... no wait
    for (uint32_t i = from; i > to; --i) std::swap(list[i], list[i - 1]);
  } else {
    const uint32_t last = to == n ? static_cast<uint32_t>(n - 1) : to - 1;
    for (uint32_t i = from; i < last; ++i) std::swap(list[i], list[i + 1]);
  }
  Renumber();
  // The pointers were taken before the swaps, since the slots now hold other entities. An empty
  // source slot is moved too but has no parent to settle.
  if (!source) return;
  c_Transform* st = source->GetComponent<c_Transform>();
  c_Transform* dt = destination ? destination->GetComponent<c_Transform>() : nullptr;
  // By now the new order stands; only the change of parent is given up.
  if (destination && (!st || !dt)) {
    Log("[ERROR]: Source or destination entity has no transform\n");
    return;
  }
  if (!st) return;
  if (c_Transform* parent = st->mParent.get()) {
    // Moving up always leaves the old parent. Moving down leaves it only past the parent's block
    // of direct children, or when the parent's entity cannot be found.
    bool leave = up;
    if (!up) {
      Entity* parentEntity = mFactory ? mFactory->FindEntity(parent->entityID) : nullptr;
      // With the parent at slot 2 and 3 children the sum is 5: a drop at 5 stays in the family, a
      // drop at 6 leaves it. Grandchildren are not counted.
      leave = !parentEntity || parentEntity->mPosID + parent->mChildren.size() < to;
    }
    if (leave) LeaveParent(*st);
  }
  // Landing before an entity that has a parent makes the source its sibling.
  if (dt && dt->mParent) JoinParent(*st, *dt->mParent);
}

bool EntityWindow::DropOnRow(uint32_t from, Entity* target) {
  auto& list = mEditor->mEntityList;
  // SlotOf gives -1 for null, so the check below also guards the later uses of target.
  const long targetSlot = SlotOf(target);
  if (from >= list.size() || targetSlot < 0) return false;
  Entity* source = list[from].Get();
  if (!source) return false;
  c_Transform* st = source->GetComponent<c_Transform>();
  c_Transform* tt = target->GetComponent<c_Transform>();
  // A target below the source would close a loop in the parent chain, so the test runs before
  // anything is moved.
  if (source == target || (st && tt && IsSelfOrBelow(tt, st, list.size()))) {
    Log("Entity %s cannot be dropped onto %s: it would become its own parent\n", source->mName.c_str(),
        target->mName.c_str());
    return false;
  }
  MoveEntity(from, target->mPosID + 1);
  if (st && tt) {
    // MoveEntity may have joined the source to the parent of whatever followed the target. That
    // link is undone here so that the target itself becomes the parent.
    LeaveParent(*st);
    JoinParent(*st, *tt);
  }
  Log("%s dropped onto %s", source->mName.c_str(), target->mName.c_str());
  return true;
}

bool EntityWindow::DropOnLine(uint32_t from, uint32_t position) {
  auto& list = mEditor->mEntityList;
  if (from >= list.size() || position > list.size()) return false;
  Entity* source = list[from].Get();
  if (!source) return false;
  // A position equal to the list's length has no destination row, so the cycle test below is
  // skipped for it.
  Entity* destination = position < list.size() ? list[position].Get() : nullptr;
  c_Transform* st = source->GetComponent<c_Transform>();
  c_Transform* dt = destination ? destination->GetComponent<c_Transform>() : nullptr;
  // The source would join the destination's parent.
  if (st && dt && dt->mParent && IsSelfOrBelow(dt->mParent.get(), st, list.size())) {
    Log("Entity %s cannot be moved above %s: it would become its own parent\n", source->mName.c_str(),
        destination->mName.c_str());
    return false;
  }
  MoveEntity(from, position);
  Log("Entity Unparented: %s at position %i\n", source->mName.c_str(), static_cast<int>(position));
  return true;
}

void EntityWindow::DeleteSelection() {
  Entity* selected = mEditor->mSelectedEntity.Get();
  if (!selected) return;
  // Asked before RemoveEntity, because afterwards the entity would no longer be found in the list.
  const bool listed = SlotOf(selected) >= 0;
  mEditor->RemoveEntity(selected);
  if (listed && mFactory) mFactory->QueueEntityDestroy(selected->mID, selected);
  mEditor->Select(nullptr);
}

void EntityWindow::CreateEmpty() {
  if (!mFactory) return;
  Entity* e = mFactory->CreateEntity();
  mEditor->mEntityList.push_back(e);
  Renumber();
  mEditor->Select(e);
  // Asks for a one-time scroll: the new entity's row acts on the flag in DrawRow and clears it.
  mEditor->mSelectionChanged = true;
}

void EntityWindow::CloneSelection() {
  Entity* selected = mEditor->mSelectedEntity.Get();
  if (!selected || !mFactory) return;
  // Copied before the clone is made, so nothing is read through `selected` after the factory has
  // added an entity.
  const std::string name = selected->mName, tag = selected->mTag;
  Entity* clone = mFactory->InstantiateArchetype(selected);
  if (!clone) return;
  clone->mName = name;
  clone->mTag = tag;
  mEditor->mEntityList.push_back(clone);
  mEditor->Select(clone);
  mEditor->mSelectionChanged = true;
  Renumber();
}

void EntityWindow::MakeArchetype() {
  Entity* selected = mEditor->mSelectedEntity.Get();
  if (!selected) return;
  // The file is named after the entity; a name naming a subfolder is refused.
  if (selected->mName.find_first_of("/\\") != std::string::npos) {
    Log("Archetype not saved: the name %s holds a folder separator\n", selected->mName.c_str());
    return;
  }
  selected->mArchetypeParent = selected->mName;
  Serializer::SaveArchetype(selected, true);
}

// Places the camera by stepping back along its own view direction, so its yaw is kept. With Front
// (0, 0, 1) and the entity at (0, 0, 5), the camera goes to (0, 0, -5).
void EntityWindow::Frame(Entity& entity) {
  c_Transform* transform = entity.GetComponent<c_Transform>();
  if (!transform || !g_s_Graphics) return;
  c_Camera& camera = g_s_Graphics->ActiveCamera();
  camera.Pitch = 0.0f;
  // Has to run between the pitch change and the reading of Front, or the offset would use the old
  // direction.
  camera.UpdateCameraVectors();
  camera.Position = transform->mTrans - camera.Front * 10.0f;
  camera.UpdateView();
}

void EntityWindow::DrawDeletePopup() {
  // Requested on each frame while mDeletePopupOpen is set, so every way of closing must clear the
  // flag or the popup would come back on the next frame.
  ImGui::OpenPopup("Delete Popup");
  if (!ImGui::BeginPopupModal("Delete Popup")) return;
  Entity* selected = mEditor->mSelectedEntity.Get();
  // Camera entities are never deleted from here.
  if (!selected || selected->GetComponent<c_Camera>()) {
    mDeletePopupOpen = false;
    ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    return;
  }
  ImGui::Text(" Are you sure you want to delete this entity? ");
  ImGui::Text(" This action cannot be reverted! ");
  const bool enter = g_s_Input && g_s_Input->IsKeyTriggered(vk::Return);
  if (ImGui::Button("Yes", ImVec2(120.0f, 0.0f)) || enter) {
    DeleteSelection();
    mDeletePopupOpen = false;
    ImGui::CloseCurrentPopup();
  }
  ImGui::SameLine();
  if (ImGui::Button("No", ImVec2(120.0f, 0.0f))) {
    mDeletePopupOpen = false;
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

void EntityWindow::DrawRow(Entity* entity, ImGuiTreeNodeFlags flags, uint32_t position) {
  auto& list = mEditor->mEntityList;
  // Rows of entities outside the list (archetype records, entities made
  // during play) take no drop.
  const bool listed = !mArchetypeRows && SlotOf(entity) >= 0;
  if (!mFilter.IsActive() && listed) {
    const float width = static_cast<float>(static_cast<int>(ImGui::GetWindowWidth() - 25.0f - ImGui::GetCursorPosX()));
    // The width is held to at least 1 pixel, since a narrow window or deep scrolling could make it
    // zero or negative.
    ImGui::Dummy(ImVec2(width > 1.0f ? width : 1.0f, 1.5f));
    if (ImGui::BeginDragDropTarget()) {
      if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(kPayload))
        if (payload->DataSize == sizeof(uint32_t)) DropOnLine(*static_cast<const uint32_t*>(payload->Data), position);
      ImGui::EndDragDropTarget();
    }
  }
  float indent = 0.0f;
  if (c_Transform* t = entity->GetComponent<c_Transform>()) {
    size_t depth = 0;
    // Counts the ancestors for 10 pixels of indent each, so depth 3 gives 30. The bound ends the
    // walk if the parent chain loops.
    for (c_Transform* p = t->mParent.get(); p && depth <= list.size(); p = p->mParent.get()) ++depth;
    indent = 10.0f * static_cast<float>(depth);
  }
  if (indent > 0.0f) ImGui::Indent(indent);
  Entity* selected = mEditor->mSelectedEntity.Get();
  if (selected == entity) flags |= ImGuiTreeNodeFlags_Selected;
  // The ImGui id comes from mID and not from the label, so entities of the same name stay separate
  // rows.
  ImGui::TreeNodeEx(reinterpret_cast<void*>(static_cast<intptr_t>(entity->mID)), flags, "%s", entity->mName.c_str());
  if (ImGui::IsItemClicked(0) || ImGui::IsItemClicked(1)) {
    mEditor->Select(entity);
    // Keeps the local copy in step, so that a drag begun by this same press carries this row and
    // not the previous selection.
    selected = entity;
  }
  if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(0)) {
    if (mArchetypeRows) {
      // An archetype record is not framed by the camera; its double click asks the archetype
      // window for focus instead.
      if (BaseWindow* w = mEditor->FindWindow("ArchetypeWindow")) w->mFocusRequest = true;
    } else {
      mEditor->mSelectionChanged = false;
      Frame(*entity);
    }
  }
  // The payload is the selection's slot; a selection outside the list
  // cannot be dragged.
  const long selectedSlot = SlotOf(selected);
  if (selectedSlot >= 0 && ImGui::BeginDragDropSource()) {
    const uint32_t slot = static_cast<uint32_t>(selectedSlot);
    ImGui::SetDragDropPayload(kPayload, &slot, sizeof(slot));
    ImGui::Text("%s", selected->mName.c_str());
    ImGui::EndDragDropSource();
  }
  if (listed && ImGui::BeginDragDropTarget()) {
    if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(kPayload))
      if (payload->DataSize == sizeof(uint32_t)) DropOnRow(*static_cast<const uint32_t*>(payload->Data), entity);
    ImGui::EndDragDropTarget();
  }
  if (entity == selected && mEditor->mSelectionChanged) {
    const size_t n = list.empty() ? 1 : list.size();
    ImGui::SetScrollHereY(static_cast<float>(entity->mPosID / n));
    mEditor->mSelectionChanged = false;
  }
  if (ImGui::IsItemHovered() && ImGui::IsMouseReleased(1)) ImGui::OpenPopup("Entity Options");
  if (indent > 0.0f) ImGui::Unindent(indent);
}

void EntityWindow::ArrowKeys() {
  Entity* selected = mEditor->mSelectedEntity.Get();
  // While a text field is being edited the arrow keys belong to its caret.
  if (!selected || !mFactory || ImGui::GetIO().WantTextInput) return;
  // The last argument turns on key repeat, so holding the key keeps stepping through the entities.
  const bool up = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_UpArrow), true);
  const bool down = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_DownArrow), true);
  if (!up && !down) return;
  uint32_t wanted = 0;
  if (up) {
    wanted = selected->mPosID - 1;
  } else {
    if (static_cast<size_t>(selected->mPosID) + 1 >= mEditor->mEntityList.size()) return;
    wanted = selected->mPosID + 1;
  }
  Entity* next = nullptr;
  // Looks for the neighbour by mPosID among the factory's entities, not by indexing the list, so
  // the step is only as good as the last Renumber.
  for (auto& [id, e] : mFactory->mEntities) {
    (void)id;
    if (e.mPosID == wanted) {
      next = &e;
      break;
    }
  }
  mEditor->Select(next);
}

void EntityWindow::Draw() {
  if (mEditor->BeginWindow(*this, "Entity Window", ImGuiWindowFlags_NoCollapse,
                           ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize)) {
    // Drawn at the window's own level, outside the scrolling child, so OpenPopup and
    // BeginPopupModal share one ImGui id scope whichever menu set the flag.
    if (mDeletePopupOpen) DrawDeletePopup();
    // Delete: never while a text field is edited (a character of a name).
    if (mEditor->mSelectedEntity && g_s_Input && g_s_Input->IsKeyTriggered(vk::Delete) &&
        !ImGui::GetIO().WantTextInput)
      DeleteSelection();

    ImGui::Spacing();
    mFilter.Draw("Search");
    if (ImGui::Button("Refresh")) Renumber();
    ImGui::SameLine();
    if (ImGui::Button("Toggle List Type")) mHierarchyMode = !mHierarchyMode;
    ImGui::Text(mHierarchyMode ? "Hierarchy" : "Entity List");

    const float bottom = 250.0f + ImGui::GetStyle().ItemSpacing.y;
    // A negative height tells ImGui to leave that much room below: 250 pixels plus one item
    // spacing, used by the archetype list.
    ImGui::BeginChild("ScrollingRegion", ImVec2(0.0f, -bottom), true, ImGuiWindowFlags_HorizontalScrollbar);
    if (mEditor->mSelectedEntity && ImGui::BeginPopup("Entity Options")) {
      Entity* selected = mEditor->mSelectedEntity.Get();
      if (ImGui::MenuItem("Create Empty")) CreateEmpty();
      // Only raises the flag; DrawDeletePopup has already had its turn in this Draw, so the
      // question appears on the next one.
      if (ImGui::MenuItem("Delete")) mDeletePopupOpen = true;
      if (ImGui::MenuItem(("Clone " + selected->mName).c_str())) CloneSelection();
      if (ImGui::MenuItem(("Make " + selected->mName + " archetype").c_str())) MakeArchetype();
      ImGui::EndPopup();
    }
    // NoOpenOverItems leaves right clicks on a row to that row's own menu; this one answers on
    // empty space.
    if (ImGui::BeginPopupContextWindow("Hierarchy Options",
                                       ImGuiPopupFlags_MouseButtonRight | ImGuiPopupFlags_NoOpenOverItems)) {
      if (ImGui::MenuItem("Create Empty")) CreateEmpty();
      ImGui::EndPopup();
    }
    // Leaf rows with NoTreePushOnOpen push nothing onto the tree stack, so DrawRow needs no
    // TreePop.
    const ImGuiTreeNodeFlags rowFlags = ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_SpanAvailWidth |
                                        ImGuiTreeNodeFlags_AllowItemOverlap | ImGuiTreeNodeFlags_NoTreePushOnOpen;
    mArchetypeRows = false;
    if (mHierarchyMode) {
      // Rows may change the list (drops, creation): walk by index.
      for (size_t i = 0; i < mEditor->mEntityList.size(); ++i) {
        Entity* e = mEditor->mEntityList[i].Get();
        if (e && mFilter.PassFilter(e->mName.c_str())) DrawRow(e, rowFlags, static_cast<uint32_t>(i));
      }
    } else if (mFactory) {
      // The pointers are gathered first, so no iterator into the factory's container is held while
      // rows run their actions.
      std::vector<Entity*> entities;
      entities.reserve(mFactory->mEntities.size());
      for (auto& [id, e] : mFactory->mEntities) {
        (void)id;
        entities.push_back(&e);
      }
      for (size_t i = 0; i < entities.size(); ++i)
        if (mFilter.PassFilter(entities[i]->mName.c_str())) DrawRow(entities[i], rowFlags, static_cast<uint32_t>(i));
    }
    ImGui::EndChild();

    ArrowKeys();

    if (ArchetypeRecord* archetype = mEditor->mArchetype) {
      ImGui::Text("Archetype Child List");
      ImGui::BeginChild("ScrollingRegion1", ImVec2(0.0f, 0.0f), true, ImGuiWindowFlags_HorizontalScrollbar);
      // Tells DrawRow that these rows take no drops and that a double click leads to the archetype
      // window; it is reset after the loop.
      mArchetypeRows = true;
      // A copy with the archetype first and its children after it, so the loop's own vector
      // survives if a row frees the archetype.
      std::vector<Entity*> records{archetype};
      records.insert(records.end(), archetype->mChildEntities.begin(), archetype->mChildEntities.end());
      for (size_t i = 0; i < records.size(); ++i) {
        // Records share the id 0: each row gets a scope of its own.
        ImGui::PushID(static_cast<int>(i));
        if (records[i]) DrawRow(records[i], rowFlags, static_cast<uint32_t>(i));
        ImGui::PopID();
        // A row may free the archetype (through the selection's window).
        if (mEditor->mArchetype != archetype) break;
      }
      mArchetypeRows = false;
      ImGui::EndChild();
    }
  }
  mEditor->EndWindow(*this);
}
