/*
 * Turns a work area and a list of window titles into rectangles: two full-height side columns, a
 * bottom strip split evenly between them, and a tab row above a centre rectangle that the tabbed
 * windows share. The title alone decides the region. Compute discards the previous result and
 * builds a new one, so the lookups by title answer for the last call. Only the active tab carries
 * over from one call to the next.
 */
#include "Editor/Layout.h"

#include <algorithm>
#include <cmath>

// The right and bottom edges get 0.01 of slack, so rounding in x + w does not push a fitting
// rectangle outside.
bool LayoutRect::Inside(const LayoutRect& o) const {
  return x >= o.x && y >= o.y && x + w <= o.x + o.w + 0.01f && y + h <= o.y + o.h + 0.01f;
}

// Rectangles that merely share an edge do not overlap: each side must intrude by more than 0.01.
bool LayoutRect::Overlaps(const LayoutRect& o) const {
  return x < o.x + o.w - 0.01f && o.x < x + w - 0.01f && y < o.y + o.h - 0.01f && o.y < y + h - 0.01f;
}

LayoutRegion RegionOfTitle(const std::string& title) {
  if (title == "Entity Window") return LayoutRegion::Left;
  if (title == "Inspector") return LayoutRegion::Right;
  if (title == "Scene Window" || title == "Game Window" || title == "Archetype Window") return LayoutRegion::Centre;
  if (title == "Console" || title == "Profiler" || title == "Level Editor Camera" || title == "Resources" ||
      title == "Controls Window" || title == "NavMesh Window")
    return LayoutRegion::Bottom;
  return LayoutRegion::None;
}

void EditorLayout::Compute(const LayoutRect& area, const std::vector<LayoutWindow>& windows) {
  mRects.clear();
  mTabs.clear();
  // Whole pixels, as the interface places windows.
  const float leftW = std::floor(std::max(0.0f, area.w * 0.18f));
  const float rightW = std::floor(std::max(0.0f, area.w * 0.24f));
  const float bottomH = std::floor(std::max(0.0f, area.h * 0.30f));
  const LayoutRect left{area.x, area.y, leftW, area.h};
  const LayoutRect right{area.x + area.w - rightW, area.y, rightW, area.h};
  const float middleX = area.x + leftW;
  // The middle takes what the floored side columns leave, so no pixel is lost: a width of 1001
  // gives 180, 240 and 581.
  const float middleW = std::max(0.0f, area.w - leftW - rightW);
  const LayoutRect bottom{middleX, area.y + area.h - bottomH, middleW, bottomH};
  const float tabH = std::min(kTabRowHeight, std::max(0.0f, area.h - bottomH));
  mTabRow = LayoutRect{middleX, area.y, middleW, tabH};
  const LayoutRect centre{middleX, area.y + tabH, middleW, std::max(0.0f, area.h - bottomH - tabH)};

  // The strip's windows are counted first, because each slot's width depends on their number.
  int strip = 0;
  for (const LayoutWindow& w : windows)
    if (w.visible && RegionOfTitle(w.title) == LayoutRegion::Bottom) ++strip;
  int slot = 0;
  for (const LayoutWindow& w : windows) {
    if (!w.visible) continue;
    switch (RegionOfTitle(w.title)) {
      case LayoutRegion::Left: mRects.emplace_back(w.title, left); break;
      case LayoutRegion::Right: mRects.emplace_back(w.title, right); break;
      case LayoutRegion::Centre:
        mRects.emplace_back(w.title, centre);
        mTabs.push_back(w.title);
        break;
      case LayoutRegion::Bottom: {
        const float each = bottom.w / static_cast<float>(strip);
        const float x0 = std::floor(bottom.x + each * static_cast<float>(slot));
        // Both edges come from the same formula, so neighbours meet without a gap, and the last
        // slot ends at the strip's edge. Three windows over a width of 100 from x = 0 get edges 0,
        // 33, 66 and 100.
        const float x1 = slot + 1 == strip ? bottom.x + bottom.w : std::floor(bottom.x + each * static_cast<float>(slot + 1));
        mRects.emplace_back(w.title, LayoutRect{x0, bottom.y, x1 - x0, bottom.h});
        ++slot;
        break;
      }
      case LayoutRegion::None: break;
    }
  }
  // With no visible centre window the old name is kept.
  if (std::find(mTabs.begin(), mTabs.end(), mActiveTab) == mTabs.end() && !mTabs.empty()) mActiveTab = mTabs.front();
}

LayoutRect EditorLayout::RectOf(const std::string& title) const {
  for (const auto& [name, rect] : mRects)
    if (name == title) return rect;
  return {};
}

bool EditorLayout::HasRect(const std::string& title) const {
  for (const auto& [name, rect] : mRects)
    if (name == title) return true;
  return false;
}
