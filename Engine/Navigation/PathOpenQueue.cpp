/*
 * Keeps two binary heaps of slot numbers over one entry array, and records in each entry its index
 * in both heaps, so an entry reached through its node can be erased without searching. Push fills
 * a slot and sifts it up in both heaps. PopBest and Remove choose a slot and leave it to Drop,
 * which unlinks it from the node's chain, erases it from both heaps and frees it for reuse.
 */
#include "Engine/Navigation/PathOpenQueue.h"

#include <utility>

#include "Engine/Navigation/NavMeshGraph.h"

template <bool kByF>
void PathOpenQueue::SiftUp(std::vector<int>& heap, int i) {
  while (i > 0) {
    const int parent = (i - 1) / 2;
    const bool before = kByF ? BeforeByF(heap[i], heap[parent]) : BeforeByPosition(heap[i], heap[parent]);
    if (!before) break;
    std::swap(heap[i], heap[parent]);
    (kByF ? mEntries[heap[i]].atF : mEntries[heap[i]].atPosition) = i;
    (kByF ? mEntries[heap[parent]].atF : mEntries[heap[parent]].atPosition) = parent;
    i = parent;
  }
}

template <bool kByF>
void PathOpenQueue::SiftDown(std::vector<int>& heap, int i) {
  const int n = static_cast<int>(heap.size());
  for (;;) {
    int least = i;
    for (int c = 2 * i + 1; c <= 2 * i + 2 && c < n; ++c) {
      const bool before = kByF ? BeforeByF(heap[c], heap[least]) : BeforeByPosition(heap[c], heap[least]);
      if (before) least = c;
    }
    if (least == i) return;
    std::swap(heap[i], heap[least]);
    (kByF ? mEntries[heap[i]].atF : mEntries[heap[i]].atPosition) = i;
    (kByF ? mEntries[heap[least]].atF : mEntries[heap[least]].atPosition) = least;
    i = least;
  }
}

template <bool kByF>
void PathOpenQueue::Fix(std::vector<int>& heap, int i) {
  // When SiftUp moves the entry, index i receives its former parent, which precedes everything
  // below, so SiftDown then stops at once.
  SiftUp<kByF>(heap, i);
  SiftDown<kByF>(heap, i);
}

template <bool kByF>
void PathOpenQueue::Erase(std::vector<int>& heap, int i) {
  const int last = static_cast<int>(heap.size()) - 1;
  if (i != last) {
    heap[i] = heap[last];
    (kByF ? mEntries[heap[i]].atF : mEntries[heap[i]].atPosition) = i;
  }
  heap.pop_back();
  // The entry moved from the end may come from another branch, so it may have to go up or down.
  // The pop comes first, or its old copy would still be compared.
  if (i != last) Fix<kByF>(heap, i);
}

void PathOpenQueue::Push(NavNode* node) {
  int slot;
  if (!mFreeSlots.empty()) {
    slot = mFreeSlots.back();
    mFreeSlots.pop_back();
  } else {
    slot = static_cast<int>(mEntries.size());
    mEntries.emplace_back();
  }
  // Taken only after emplace_back, which may move the array.
  Entry& e = mEntries[slot];
  e.node = node;
  e.f = node->f;
  e.position = mNextPosition++;
  e.nextSame = -1;
  // The node's entries are chained from the first one made.
  if (node->openEntry < 0) {
    node->openEntry = slot;
  } else {
    int s = node->openEntry;
    while (mEntries[s].nextSame >= 0) s = mEntries[s].nextSame;
    mEntries[s].nextSame = slot;
  }
  e.atF = static_cast<int>(mByF.size());
  mByF.push_back(slot);
  SiftUp<true>(mByF, e.atF);
  mEntries[slot].atPosition = static_cast<int>(mByPosition.size());
  mByPosition.push_back(slot);
  SiftUp<false>(mByPosition, mEntries[slot].atPosition);
}

void PathOpenQueue::Drop(int slot) {
  Entry& e = mEntries[slot];
  // Unlink from the node's chain.
  if (e.node->openEntry == slot) {
    e.node->openEntry = e.nextSame;
  } else {
    int s = e.node->openEntry;
    while (mEntries[s].nextSame != slot) s = mEntries[s].nextSame;
    mEntries[s].nextSame = e.nextSame;
  }
  Erase<true>(mByF, mEntries[slot].atF);
  Erase<false>(mByPosition, mEntries[slot].atPosition);
  mEntries[slot].node = nullptr;
  mFreeSlots.push_back(slot);
}

NavNode* PathOpenQueue::PopBest() {
  const int best = mByF.front();
  const int front = mByPosition.front();
  NavNode* node = mEntries[best].node;
  if (best != front) {
    // The front entry takes the taken one's position.
    const uint64_t position = mEntries[best].position;
    Drop(best);
    // With positions 0, 1, 2 and the best at 2, entry 0 now becomes 2. Position also breaks ties
    // in f, so both heaps need fixing.
    mEntries[front].position = position;
    Fix<true>(mByF, mEntries[front].atF);
    Fix<false>(mByPosition, mEntries[front].atPosition);
  } else {
    Drop(best);
  }
  return node;
}

void PathOpenQueue::Remove(NavNode* node) {
  if (node->openEntry < 0) return;
  // The chain runs in order of appending, but PopBest may have given an older entry a later
  // position, so the whole chain is compared.
  int earliest = node->openEntry;
  for (int s = mEntries[earliest].nextSame; s >= 0; s = mEntries[s].nextSame)
    if (mEntries[s].position < mEntries[earliest].position) earliest = s;
  Drop(earliest);
}

void PathOpenQueue::Clear() {
  // Needs the entries intact and the listed nodes still alive.
  for (int slot : mByF) mEntries[slot].node->openEntry = -1;
  mEntries.clear();
  mFreeSlots.clear();
  mByF.clear();
  mByPosition.clear();
  mNextPosition = 0;
}
