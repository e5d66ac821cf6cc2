#pragma once
#include <imgui.h>

#include <cstdint>

#include "Editor/BaseWindow.h"

class Entity;
class FactoryBase;

// The "Entity Window": the level's entities as the editor's ordered list
// ("Hierarchy", indented by transform depth) or in the factory's order
// ("Entity List"), with a search filter, context menus, drag and drop to
// re-order and re-parent, the delete confirmation, the arrow keys and the
// loaded archetype's records below.
class EntityWindow : public BaseWindow {
 public:
  void Init() override;
  void Draw() override;
  std::string GetName() override { return "EntityWindow"; }

  void DrawDeletePopup();
  // One row: its drop line, label, drag source, drop target and scroll-to.
  void DrawRow(Entity* entity, ImGuiTreeNodeFlags flags, uint32_t position);
  // Moves the entity of slot `from` of the list next to slot `to` (to the
  // end when `to` is the list's length) and adjusts its parent. Slots
  // outside the list do nothing.
  void MoveEntity(uint32_t from, uint32_t to);
  // The drops: the entity of slot `from` onto a row's entity (it goes after
  // it as its child), or onto the line before slot `position`. A drop that
  // would make an entity its own ancestor, or names a slot outside the list,
  // is refused; true when it was made.
  bool DropOnRow(uint32_t from, Entity* target);
  bool DropOnLine(uint32_t from, uint32_t position);

  FactoryBase* mFactory = nullptr;
  ImGuiTextFilter mFilter;
  bool mHierarchyMode = false;
  bool mDeletePopupOpen = false;

  // The context menus' items and the delete step, on the selection.
  void CreateEmpty();
  void CloneSelection();
  void MakeArchetype();
  // Removes the selection from the list and queues it for destruction (a
  // selection outside the list is only logged), then clears it.
  void DeleteSelection();

 private:
  void ArrowKeys();
  void Renumber();
  // The slot of the entity in the list, or -1.
  long SlotOf(const Entity* entity) const;
  // Frames the entity with the current camera (pitch 0, 10 units back).
  void Frame(Entity& entity);
  bool mArchetypeRows = false;
};
