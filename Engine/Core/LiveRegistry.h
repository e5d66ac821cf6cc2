#pragma once
#include <cstddef>
#include <vector>

// Every live object of one class, in no particular order. A class that other
// objects point at by raw pointer registers its objects here, so that a dying
// object can find and clear every pointer to it, however that pointer was set.
//
// The class keeps a `size_t mLiveIndex` member, calls Add(this) in every
// constructor (copies included) and Remove(this) in its destructor.
template <typename T>
class LiveRegistry {
 public:
  static const std::vector<T*>& All() { return Objects(); }

  static void Add(T* object) {
    std::vector<T*>& all = Objects();
    object->mLiveIndex = all.size();
    all.push_back(object);
  }

  static void Remove(T* object) {
    std::vector<T*>& all = Objects();
    const size_t index = object->mLiveIndex;
    if (index >= all.size() || all[index] != object) return;
    all[index] = all.back();
    all[index]->mLiveIndex = index;
    all.pop_back();
  }

 private:
  // Never destroyed, so objects that outlive static destruction can still
  // leave the registry.
  static std::vector<T*>& Objects() {
    static std::vector<T*>* all = new std::vector<T*>();
    return *all;
  }
};
