/*
 * Turns a flat run of property paths into nested levels by keeping a stack of the path prefixes
 * entered so far. Run opens the header level and hands the rows in order to Place, which leaves
 * levels until the row's path continues the top one, then either gives the sink a leaf or enters a
 * new level. mStart and mEnd mark where the top level's name lies in the paths and are saved and
 * restored with the stack. Rows must come in tree order, since a level once left is not found
 * again.
 */
#include "Editor/Inspector/PropertyTree.h"

#include <vector>

namespace property::tree {

namespace {

bool EndsWithBracket(std::string_view path) { return !path.empty() && path.back() == ']'; }

// One entry of the stack. m_SavedStart and m_SavedEnd hold the span of the level beneath it, put
// back by Leave. m_Key is a view into a row's path or the class name, so both must outlive the
// walk.
struct Level {
  std::string_view m_Key;  // the level's name as it stands in the paths it holds
  int32_t m_Elements = -1; // a list: elements met so far; -1 otherwise
  size_t m_SavedStart = 0, m_SavedEnd = 0;
  int m_Request = 0;
  bool m_Open = false;
  bool m_Drawn = false;
  bool m_Plain = false;
  bool m_ReadOnly = false;

  bool IsList() const { return m_Elements >= 0; }
};

class Builder {
 public:
  Builder(std::span<const InspectorRow> rows, TreeSink& sink, int counter)
      : mRows(rows), mSink(sink), mCounter(counter) {}

  int Run(std::string_view className) {
    const uint32_t instance = InstanceIdOf(mRows);
    const std::string label = std::string(className) + "[" + std::to_string(instance) + "]";
    const bool open = mSink.Header(label, className);
    mLevels.push_back(Level{className, -1, 0, 0, 0, open, true, false, false});
    mStart = 0;
    mEnd = className.size();
    if (open) {
      for (size_t i = 0; i < mRows.size(); ++i) {
        const std::string_view name = mRows[i].DisplayName();
        if (name == "id" || name == "ComponentBase") continue;
        Place(i);
      }
    }
    while (!mLevels.empty()) Leave();
    return mCounter;
  }

 private:
  // The row continues the current level: it is at least as long as the
  // level's span, holds the level's name there, and goes on with a
  // separator (or a bracket) right after it.
  bool Belongs(std::string_view path) const {
    if (path.size() < mEnd) return false;
    if (path.substr(mStart, mEnd - mStart) != mLevels.back().m_Key) return false;
    // Without this test a level "c_Graphics/mat" would also take in the rows of
    // "c_Graphics/material".
    return path.size() == mEnd || path[mEnd] == '/' || path[mEnd] == '[';
  }

  void Leave() {
    const Level level = mLevels.back();
    mLevels.pop_back();
    mStart = level.m_SavedStart;
    mEnd = level.m_SavedEnd;
    mSink.Pop(level.m_Drawn && level.m_Open);
  }

  // Enters a level for the node of `row` whose name spans [start, end).
  void Enter(TreeRow& row, size_t start, size_t end, bool isList, bool plain) {
    const Level& current = mLevels.back();
    const std::string_view path = row.m_pRow->m_Path;
    row.m_NodeId = path.substr(0, end);
    // A press is stored on the level that holds the pressed row, and nodes one level deeper read
    // it from there, so it reaches the pressed node's own child nodes.
    row.m_ForceOpen = mLevels.size() >= 2 ? mLevels[mLevels.size() - 2].m_Request : 0;
    row.m_OpenCloseButtons = !plain;
    const bool drawn = current.m_Open;
    const RowAnswer answer = mSink.Row(row);
    if (answer.m_Request != 0) mLevels.back().m_Request = answer.m_Request;
    Level level;
    level.m_Key = path.substr(start, end - start);
    level.m_Elements = isList ? 0 : -1;
    level.m_SavedStart = mStart;
    level.m_SavedEnd = mEnd;
    level.m_Open = drawn && answer.m_Open;
    level.m_Drawn = drawn;
    level.m_Plain = plain;
    level.m_ReadOnly = row.m_ReadOnly;
    mLevels.push_back(level);
    mStart = start;
    mEnd = end;
  }

  void Place(size_t i) {
    const InspectorRow& row = mRows[i];
    const std::string_view path = row.m_Path;
    if (!Belongs(path)) {
      while (mLevels.size() > 1 && !Belongs(path)) Leave();
    }
    // A closed level stays on the stack so that its rows are still recognised as its own; they end
    // here uncounted.
    if (!mLevels.back().m_Open) return;

    const Level& current = mLevels.back();
    TreeRow out;
    out.m_pRow = &row;
    out.m_Level = static_cast<int>(mLevels.size()) - 1;
    out.m_Counter = ++mCounter;
    out.m_ReadOnly = row.m_Flags.Has(flags::m_isFixed) || current.m_ReadOnly;
    out.m_NodeId = path;
    const bool scope = row.m_Flags.Has(flags::m_isScope);

    if (!current.IsList()) {
      // The 3 covers a separator and a two-character "[]", so the name's end, size - 2, cannot
      // fall before its start, mEnd + 1.
      if (scope && EndsWithBracket(path) && path.size() >= mEnd + 3) {
        out.m_Kind = RowKind::Count;
        out.m_Count = std::holds_alternative<int32_t>(row.m_Value) ? std::get<int32_t>(row.m_Value) : 0;
        out.m_Label = std::string(row.DisplayName()) + "[.." + std::to_string(out.m_Count) + "]";
        // A count row with nothing after it: taken as a list of plain values.
        const bool plain = i + 1 >= mRows.size() || EndsWithBracket(mRows[i + 1].m_Path);
        Enter(out, mEnd + 1, path.size() - 2, true, plain);
      } else if (scope && path.size() > mEnd) {
        out.m_Kind = RowKind::Scope;
        out.m_Label = std::string(row.DisplayName());
        Enter(out, mEnd + 1, path.size(), false, false);
      } else {
        out.m_Kind = RowKind::Leaf;
        out.m_Label = std::string(row.DisplayName());
        mSink.Row(out);
      }
      return;
    }

    // Elements are numbered in order of arrival; the number in the path is not read.
    const int32_t n = mLevels.back().m_Elements++;
    out.m_Label = "[" + std::to_string(n) + "]";
    if (current.m_Plain) {
      out.m_Kind = RowKind::ElementLeaf;
      mSink.Row(out);
      return;
    }
    out.m_Kind = RowKind::ElementScope;
    // For "c_Graphics/material[0]/x" in a list spanning 11 to 19 the slash is found at 22, so the
    // element's level is named "material[0]" and starts where the list's name does. A later
    // "material[1]" does not belong to it and falls back to the list.
    size_t end = path.find('/', mEnd);
    if (end == std::string_view::npos) end = path.size();
    Enter(out, mStart, end, false, false);
    // The element's node holds the row that opened it, as its first field.
    Place(i);
  }

  std::span<const InspectorRow> mRows;
  TreeSink& mSink;
  std::vector<Level> mLevels;
  size_t mStart = 0, mEnd = 0;
  int mCounter = 0;
};

}  // namespace

uint32_t InstanceIdOf(std::span<const InspectorRow> rows) {
  for (const InspectorRow& row : rows) {
    if (row.DisplayName() != "instance_id") continue;
    if (const uint32_t* id = std::get_if<uint32_t>(&row.m_Value)) return *id;
    return 0;
  }
  return 0;
}

int Build(std::span<const InspectorRow> rows, std::string_view className, TreeSink& sink, int counter) {
  return Builder(rows, sink, counter).Run(className);
}

}  // namespace property::tree
