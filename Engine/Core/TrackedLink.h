#pragma once
#include <cstddef>
#include <utility>
#include <vector>

// Pointers between components that can die in any order, unlinked in O(1).
//
// A class whose objects are pointed at holds a public `LinkTargets<T>
// mLinkTargets` (the list of every link that names the object) and calls
// Release() first thing in its destructor. A `Link<T>` reads and writes like a plain `T*` (a load on every
// use, nothing more) and enters itself in its target's list when set; when
// the target dies, each of its links becomes null (or, inside a `LinkList`,
// leaves the list). Destroying an object therefore costs the number of links
// that name it, not a walk over every object that might.
//
//   struct Node { LinkTargets<Node> mLinkTargets; Link<Node> next; ~Node() { mLinkTargets.Release(); } };

template <class T>
class LinkList;

template <class T>
class Link;

template <class T>
class LinkTargets {
 public:
  LinkTargets() = default;
  // A copy of the owner is another object: nothing names it yet.
  LinkTargets(const LinkTargets&) {}
  LinkTargets& operator=(const LinkTargets&) { return *this; }
  ~LinkTargets() { Release(); }

  // Every link to the owner becomes null, every list entry naming it leaves
  // its list.
  void Release();

 private:
  friend class Link<T>;
  Link<T>* mHead = nullptr;
};

template <class T>
class Link {
 public:
  Link() = default;
  Link(std::nullptr_t) {}
  // Deliberately implicit: a link is set like the pointer it replaces.
  Link(T* target) { Attach(target); }
  Link(const Link& other) { Attach(other.mTarget); }
  // Takes over the other's place in its target's list (vectors of links
  // move their entries around).
  Link(Link&& other) noexcept : mList(other.mList) { Take(other); }
  ~Link() { Detach(); }

  Link& operator=(T* target) {
    if (target != mTarget) {
      Detach();
      Attach(target);
    }
    return *this;
  }
  Link& operator=(std::nullptr_t) {
    Detach();
    return *this;
  }
  Link& operator=(const Link& other) { return *this = other.mTarget; }
  Link& operator=(Link&& other) noexcept {
    if (this != &other) {
      Detach();
      if (!mList) mList = other.mList;
      Take(other);
    }
    return *this;
  }

  T* get() const { return mTarget; }
  operator T*() const { return mTarget; }
  T* operator->() const { return mTarget; }
  T& operator*() const { return *mTarget; }

 private:
  friend class LinkTargets<T>;
  friend class LinkList<T>;

  LinkTargets<T>* Targets() const { return &mTarget->mLinkTargets; }

  void Attach(T* target) {
    mTarget = target;
    if (!target) return;
    LinkTargets<T>* targets = Targets();
    mNext = targets->mHead;
    if (mNext) mNext->mPrev = this;
    mPrev = nullptr;
    targets->mHead = this;
  }
  void Detach() {
    if (!mTarget) return;
    if (mPrev) {
      mPrev->mNext = mNext;
    } else {
      Targets()->mHead = mNext;
    }
    if (mNext) mNext->mPrev = mPrev;
    mTarget = nullptr;
    mPrev = mNext = nullptr;
  }
  // Moves the other's place in the list to this one; the other names
  // nothing afterwards. The owning list stays this link's own.
  void Take(Link& other) {
    mTarget = other.mTarget;
    mPrev = other.mPrev;
    mNext = other.mNext;
    if (mTarget) {
      if (mPrev) {
        mPrev->mNext = this;
      } else {
        Targets()->mHead = this;
      }
      if (mNext) mNext->mPrev = this;
    }
    other.mTarget = nullptr;
    other.mPrev = other.mNext = nullptr;
  }

  T* mTarget = nullptr;
  Link* mPrev = nullptr;
  Link* mNext = nullptr;
  // The list holding this link as an entry, or null for a lone link.
  LinkList<T>* mList = nullptr;
};

// A vector of pointers whose entries leave it when their targets die, the
// others keeping their order. Reads like a `std::vector<T*>`.
template <class T>
class LinkList {
  using Items = std::vector<Link<T>>;

 public:
  using value_type = T*;
  using size_type = std::size_t;

  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T*;
    using difference_type = std::ptrdiff_t;
    using pointer = T* const*;
    using reference = T*;

    const_iterator() = default;
    explicit const_iterator(typename Items::const_iterator it) : mIt(it) {}
    T* operator*() const { return mIt->get(); }
    T* operator[](difference_type n) const { return mIt[n].get(); }
    const_iterator& operator++() { ++mIt; return *this; }
    const_iterator operator++(int) { const_iterator old = *this; ++mIt; return old; }
    const_iterator& operator--() { --mIt; return *this; }
    const_iterator operator--(int) { const_iterator old = *this; --mIt; return old; }
    const_iterator& operator+=(difference_type n) { mIt += n; return *this; }
    const_iterator& operator-=(difference_type n) { mIt -= n; return *this; }
    friend const_iterator operator+(const_iterator a, difference_type n) { return a += n; }
    friend const_iterator operator+(difference_type n, const_iterator a) { return a += n; }
    friend const_iterator operator-(const_iterator a, difference_type n) { return a -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.mIt - b.mIt; }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.mIt == b.mIt; }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.mIt <=> b.mIt; }

   private:
    friend class LinkList;
    typename Items::const_iterator mIt;
  };
  using iterator = const_iterator;

  LinkList() = default;
  LinkList(const LinkList& other) { *this = other; }
  LinkList(std::initializer_list<T*> targets) {
    for (T* t : targets) push_back(t);
  }
  LinkList& operator=(const LinkList& other) {
    if (this == &other) return *this;
    clear();
    mItems.reserve(other.size());
    for (T* t : other) push_back(t);
    return *this;
  }
  LinkList& operator=(const std::vector<T*>& targets) {
    clear();
    for (T* t : targets) push_back(t);
    return *this;
  }

  void push_back(T* target) {
    mItems.emplace_back(target);
    mItems.back().mList = this;
  }
  iterator insert(const_iterator pos, T* target) {
    const auto index = pos.mIt - mItems.cbegin();
    auto it = mItems.emplace(mItems.cbegin() + index, target);
    it->mList = this;
    return const_iterator(it);
  }
  iterator erase(const_iterator pos) {
    const auto index = pos.mIt - mItems.cbegin();
    return const_iterator(mItems.erase(mItems.cbegin() + index));
  }
  void clear() { mItems.clear(); }

  size_type size() const { return mItems.size(); }
  bool empty() const { return mItems.empty(); }
  T* operator[](size_type i) const { return mItems[i].get(); }
  T* front() const { return mItems.front().get(); }
  T* back() const { return mItems.back().get(); }
  const_iterator begin() const { return const_iterator(mItems.cbegin()); }
  const_iterator end() const { return const_iterator(mItems.cend()); }

  std::vector<T*> ToVector() const { return std::vector<T*>(begin(), end()); }

  friend bool operator==(const LinkList& a, const LinkList& b) { return a.ToVector() == b.ToVector(); }
  friend bool operator==(const LinkList& a, const std::vector<T*>& b) { return a.ToVector() == b; }

 private:
  friend class LinkTargets<T>;
  // The entry `link` (stored in this list) leaves it.
  void Drop(const Link<T>* link) { mItems.erase(mItems.begin() + (link - mItems.data())); }

  Items mItems;
};

template <class T>
void LinkTargets<T>::Release() {
  while (Link<T>* link = mHead) {
    link->Detach();
    if (link->mList) link->mList->Drop(link);
  }
}
