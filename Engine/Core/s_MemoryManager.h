#pragma once
#include <cstdint>

#include "Engine/Core/SystemBase.h"

// A node of the memory manager's (always empty) list.
struct MemoryNode {
  MemoryNode* next = nullptr;
};

// Holds an empty node list and five stored limits; does nothing per frame.
class s_MemoryManager : public SystemBase {
 public:
  // Six words, all zero; the first is the head of the node list.
  MemoryNode* mHead = nullptr;
  uint64_t mReserved[5] = {0, 0, 0, 0, 0};
  uint32_t mLimits[5] = {100000000, 100000000, 0, 100000000, 0};

  ~s_MemoryManager() override;
  std::string GetName() override;
};

extern s_MemoryManager* g_s_MemoryManager;
