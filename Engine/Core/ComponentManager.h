#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <typeinfo>
#include <vector>

#include "Engine/Core/Assert.h"
#include "Engine/Core/ComponentBase.h"

class FactoryBase;

// The interface of a component store. Its own operations do nothing and
// answer empty (0, false, null, the empty TableRef).
class BaseManager {
 public:
  // The manager id: the component type id of what the manager holds.
  int mManagerId = 0;

  BaseManager() = default;
  BaseManager(const BaseManager&) = delete;
  BaseManager& operator=(const BaseManager&) = delete;

  // Leaves the factory registry it was entered in.
  virtual ~BaseManager();
  virtual void ResetHandle() {}
  virtual void Clear() {}
  virtual ComponentBase* Create(uint32_t entityId, bool notify, bool addNow);
  virtual ComponentBase* CreateWithId(uint32_t entityId, uint32_t instanceId, bool addNow);
  virtual ComponentBase* CreatePending(bool addToPending);
  virtual void FlushPending() {}
  virtual uint64_t Size() const { return 0; }
  virtual bool Contains(const BaseHandle& handle) const;
  virtual void Remove(const BaseHandle& handle) { (void)handle; }
  virtual ComponentBase* GetById(uint32_t instanceId);
  virtual ComponentBase* CloneFrom(uint32_t entityId, const BaseHandle& source);
  virtual const char* GetTypeName() const { return nullptr; }
  virtual int GetManagerId() const { return mManagerId; }
  virtual TableRef GetTableRef(const BaseHandle& handle);

  // Removes and deletes this very component: the one filed under its id when
  // it is that one, otherwise (never filed: pending, or owned by its caller)
  // it leaves the pending list if it is there and is deleted all the same. A
  // different component filed under the same instance id is left alone.
  virtual void RemoveComponent(ComponentBase* component) { (void)component; }
  // Files a copy of this very component for the entity: CloneFrom when the
  // source is the component filed under its handle, else a copy of the source
  // object itself (an archetype record). Null when the source is not of the
  // manager's class.
  virtual ComponentBase* CloneComponent(uint32_t entityId, ComponentBase* source);

  // The factory whose registry holds this manager (set by the factory).
  FactoryBase* mRegistry = nullptr;
};

// The store of the components of class T. It owns every component in its
// dense and pending lists.
template <typename T>
class ComponentManager : public BaseManager {
 public:
  // The last handle handed out; its instance_id is the counter from which
  // the next free id is searched.
  BaseHandle mNextHandle;
  // Filed components: instance id -> position in mDenseList.
  std::map<BaseHandle, uint32_t> mIndexByHandle;
  // Every filed component in filing order (Remove moves the last one into the
  // hole). Systems iterate this list.
  std::vector<T*> mDenseList;
  // Made by CreatePending and not filed yet.
  std::vector<T*> mPendingList;
  // Observer points; an empty hook is skipped.
  std::function<void(uint32_t, BaseHandle, T*)> onAdd;
  std::function<void(uint32_t, BaseHandle, T*)> onAddNotify;
  std::function<void(T*)> onRemove;

  ComponentManager() = default;
  // Deletes what it still owns: components still pending, and filed ones when
  // it was not cleared first.
  ~ComponentManager() override {
    for (T* c : mPendingList) delete c;
    for (T* c : mDenseList) delete c;
  }

  void ResetHandle() override {
    mNextHandle.type_id = static_cast<uint32_t>(mManagerId);
    mNextHandle.type_id_is_set = true;
  }

  // Deletes every filed component and restarts the counter at 0. Pending
  // components stay pending; no hook fires.
  void Clear() override {
    std::vector<T*> filed;
    filed.swap(mDenseList);
    mIndexByHandle.clear();
    mNextHandle.instance_id = 0;
    for (T* c : filed) delete c;
  }

  // A new default component with the next free id; filed at once when addNow
  // is set, otherwise in neither list and owned by the caller.
  T* Create(uint32_t entityId, bool notify, bool addNow) override {
    const BaseHandle h = NextFreeHandle();
    T* c = new T();
    c->entityID = entityId;
    c->id = h;
    if (!addNow) return c;
    File(c);
    if (onAdd) onAdd(entityId, h, c);
    if (notify && onAddNotify) onAddNotify(entityId, h, c);
    return c;
  }

  // A new default component under the given instance id; the counter is not
  // touched. An id that a filed component already uses is refused (assertion,
  // null): two components under one key would leave one unreachable.
  T* CreateWithId(uint32_t entityId, uint32_t instanceId, bool addNow) override {
    const BaseHandle h{static_cast<uint32_t>(mManagerId), instanceId, true};
    if (!ENGINE_ASSERT("ComponentManager", mIndexByHandle.count(h) == 0)) return nullptr;
    T* c = new T();
    c->entityID = entityId;
    c->id = h;
    if (addNow) {
      File(c);
      if (onAdd) onAdd(entityId, h, c);
    }
    return c;
  }

  // A new default component (owner 0, handle {0, 0, false}), kept for the
  // next FlushPending when addToPending is set; otherwise owned by the caller.
  T* CreatePending(bool addToPending) override {
    T* c = new T();
    if (addToPending) mPendingList.push_back(c);
    return c;
  }

  // Files the pending components in order. Each keeps its handle unless its
  // instance id is taken, in which case it gets the next free one.
  void FlushPending() override {
    std::vector<T*> pending;
    pending.swap(mPendingList);
    for (T* c : pending) {
      if (mIndexByHandle.count(c->id)) c->id = NextFreeHandle();
      File(c);
    }
  }

  uint64_t Size() const override { return mDenseList.size(); }

  bool Contains(const BaseHandle& handle) const override { return mIndexByHandle.count(handle) != 0; }

  // Deletes the component filed under the handle's instance id, if any; the
  // last component moves into its place.
  void Remove(const BaseHandle& handle) override {
    if (!Contains(handle)) return;
    RemoveFiled(mIndexByHandle.find(handle));
  }

  void RemoveComponent(ComponentBase* component) override {
    if (!component) return;
    auto it = mIndexByHandle.find(component->id);
    if (it != mIndexByHandle.end() && mDenseList[it->second] == component) {
      RemoveFiled(it);
      return;
    }
    auto pending = std::find(mPendingList.begin(), mPendingList.end(), component);
    if (pending != mPendingList.end()) mPendingList.erase(pending);
    delete component;
  }

  // The component filed under the handle's instance id, or null.
  T* Get(const BaseHandle& handle) const {
    auto it = mIndexByHandle.find(handle);
    return it == mIndexByHandle.end() ? nullptr : mDenseList[it->second];
  }

  T* GetById(uint32_t instanceId) override {
    return Get(BaseHandle{static_cast<uint32_t>(mManagerId), instanceId, true});
  }

  // Files a copy (T's copy constructor) of the component filed under the
  // source handle, owned by the entity; null when none is filed there.
  T* CloneFrom(uint32_t entityId, const BaseHandle& source) override { return FileCopyOf(Get(source), entityId); }

  T* CloneComponent(uint32_t entityId, ComponentBase* source) override {
    if (!source) return nullptr;
    T* filed = Get(source->id);
    if (filed == source) return FileCopyOf(filed, entityId);
    return FileCopyOf(dynamic_cast<T*>(source), entityId);
  }

  const char* GetTypeName() const override { return typeid(T).name(); }

  TableRef GetTableRef(const BaseHandle& handle) override {
    T* c = Get(handle);
    return c ? c->GetTableRef() : TableRef{};
  }

 private:
  // The smallest id at or above the counter that no filed component uses;
  // the counter stays at it.
  BaseHandle NextFreeHandle() {
    uint32_t c = mNextHandle.instance_id;
    while (mIndexByHandle.count(BaseHandle{0, c, false})) ++c;
    mNextHandle = BaseHandle{static_cast<uint32_t>(mManagerId), c, true};
    return mNextHandle;
  }

  void File(T* c) {
    mIndexByHandle[c->id] = static_cast<uint32_t>(mDenseList.size());
    mDenseList.push_back(c);
  }

  void RemoveFiled(typename std::map<BaseHandle, uint32_t>::iterator it) {
    const uint32_t i = it->second;
    T* c = mDenseList[i];
    if (i + 1 != mDenseList.size()) {
      T* last = mDenseList.back();
      mIndexByHandle[last->id] = i;
      mDenseList[i] = last;
    }
    mDenseList.pop_back();
    if (onRemove) onRemove(c);
    mIndexByHandle.erase(it);
    delete c;
  }

  T* FileCopyOf(const T* source, uint32_t entityId) {
    if (!source) return nullptr;
    const BaseHandle h = NextFreeHandle();
    T* copy = new T(*source);
    copy->entityID = entityId;
    copy->id = h;
    File(copy);
    if (onAdd) onAdd(entityId, h, copy);
    if (onAddNotify) onAddNotify(entityId, h, copy);
    return copy;
  }
};
