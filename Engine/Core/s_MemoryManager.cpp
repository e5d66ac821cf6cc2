/*
 * Deletes the node list on destruction, reading each successor before its node goes, and drops the
 * global pointer to itself.
 */
#include "Engine/Core/s_MemoryManager.h"

s_MemoryManager* g_s_MemoryManager = nullptr;

s_MemoryManager::~s_MemoryManager() {
  MemoryNode* node = mHead;
  while (node) {
    MemoryNode* next = node->next;
    node->next = nullptr;
    delete node;
    node = next;
  }
  mHead = nullptr;
  if (g_s_MemoryManager == this) g_s_MemoryManager = nullptr;
}

std::string s_MemoryManager::GetName() { return "Memory Manager"; }
