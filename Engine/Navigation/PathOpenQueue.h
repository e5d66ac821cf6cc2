#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct NavNode;

// The open list of the path search as a priority queue that keeps the
// list's positions. The list it stands for is unsorted: entries are
// appended at the end; the entry taken is the one of the smallest f, the
// earliest of equal ones; taking it moves the list's first entry into its
// place; a removal keeps the order of the rest.
//
// Every entry holds a position number, increasing from front to back. An
// append takes a number larger than any so far; taking the best entry b
// gives the front entry b's number. Two heaps give the best entry (by f,
// then position) and the front entry (by position) in logarithmic time.
// An entry's f is read when it is appended; the search changes a vertex's f
// only while it is off the list.
//
// A node's entries are chained from its openEntry field, which the queue
// sets back to -1 when the node leaves it (and when the queue is cleared or
// destroyed); a node is in one queue at a time.
class PathOpenQueue {
 public:
  PathOpenQueue() = default;
  PathOpenQueue(const PathOpenQueue&) = delete;
  PathOpenQueue& operator=(const PathOpenQueue&) = delete;
  ~PathOpenQueue() { Clear(); }

  bool Empty() const { return mByF.empty(); }
  size_t Size() const { return mByF.size(); }

  void Push(NavNode* node);
  // Takes the entry of the smallest f (the earliest of equal ones) and moves
  // the front entry into its position. The queue must not be empty.
  NavNode* PopBest();
  // Removes the earliest entry of the node, when it has one.
  void Remove(NavNode* node);
  // Calls f(node) for every entry, in no particular order.
  template <typename F>
  void ForEach(F&& f) const {
    for (int slot : mByF) f(mEntries[slot].node);
  }
  void Clear();

 private:
  struct Entry {
    NavNode* node = nullptr;
    float f = 0.0f;
    uint64_t position = 0;
    int atF = -1;          // index in mByF
    int atPosition = -1;   // index in mByPosition
    int nextSame = -1;     // the node's next entry (a vertex listed twice)
  };

  bool BeforeByF(int a, int b) const {
    const Entry& x = mEntries[a];
    const Entry& y = mEntries[b];
    if (x.f < y.f) return true;
    if (y.f < x.f) return false;
    return x.position < y.position;
  }
  bool BeforeByPosition(int a, int b) const { return mEntries[a].position < mEntries[b].position; }

  template <bool kByF>
  void SiftUp(std::vector<int>& heap, int i);
  template <bool kByF>
  void SiftDown(std::vector<int>& heap, int i);
  template <bool kByF>
  void Fix(std::vector<int>& heap, int i);
  template <bool kByF>
  void Erase(std::vector<int>& heap, int i);
  void Drop(int slot);

  std::vector<Entry> mEntries;
  std::vector<int> mFreeSlots;
  std::vector<int> mByF;
  std::vector<int> mByPosition;
  uint64_t mNextPosition = 0;
};
