#pragma once
// The editor's fixed tiled layout of the main window, computed every frame
// from the work area: the entity window on the left, the inspector on the
// right, the tool windows side by side in a strip along the bottom, and the
// centre shared by the scene, game and archetype windows as tabs (only the
// active tab's window is drawn).
#include <string>
#include <vector>

struct LayoutRect {
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
  bool Inside(const LayoutRect& outer) const;
  bool Overlaps(const LayoutRect& other) const;
};

enum class LayoutRegion { Left, Right, Bottom, Centre, None };

// Where the window of that title lives.
LayoutRegion RegionOfTitle(const std::string& title);

struct LayoutWindow {
  std::string title;
  bool visible = true;
};

class EditorLayout {
 public:
  // Height of the row of centre tabs.
  static constexpr float kTabRowHeight = 24.0f;

  // Places every window of the list (in list order) inside the work area.
  // Hidden windows get no rectangle and leave the strip.
  void Compute(const LayoutRect& workArea, const std::vector<LayoutWindow>& windows);

  // The rectangle of a window (empty when it has none).
  LayoutRect RectOf(const std::string& title) const;
  bool HasRect(const std::string& title) const;
  const LayoutRect& TabRow() const { return mTabRow; }
  // The visible centre windows, in list order.
  const std::vector<std::string>& Tabs() const { return mTabs; }

  // The active centre tab ("Scene Window" at start). An active tab that is
  // hidden passes to the first visible one.
  const std::string& ActiveTab() const { return mActiveTab; }
  void SetActiveTab(const std::string& title) { mActiveTab = title; }
  bool IsShowingTab(const std::string& title) const { return mActiveTab == title; }

 private:
  std::vector<std::pair<std::string, LayoutRect>> mRects;
  std::vector<std::string> mTabs;
  LayoutRect mTabRow;
  std::string mActiveTab = "Scene Window";
};
