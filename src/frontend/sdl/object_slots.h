#pragma once
// What a painter keeps about each object of a world, by the object's slot: a look-up is an index,
// where finding an object's parts would otherwise walk its components every frame for each of a
// crowd of thousands.
#include <cstddef>
#include <vector>

#include "platform/engine/object.h"

namespace frontend {

template <class Entry>
class ObjectSlots {
 public:
  struct Slot {
    engine::ObjectRef ref;
    std::size_t components = 0;  // the object's count of components when last asked for
    Entry entry;
  };

  // Room for the slots below `count`, so that entries stay put while a frame walks the objects.
  void Reserve(std::size_t count) {
    if (count > slots_.size()) slots_.resize(count);
  }
  // The object's entry, a fresh one for an object new in its slot. `*stale` says whether its
  // parts must be found again: a new object, or one that has gained components since (objects
  // never lose them).
  Entry& Of(const engine::Object& o, bool* stale) {
    const engine::ObjectRef ref = o.ref();
    Reserve(static_cast<std::size_t>(ref.index) + 1);
    Slot& s = slots_[ref.index];
    const std::size_t components = o.components().size();
    *stale = !(s.ref == ref) || s.components != components;
    if (!(s.ref == ref)) s = Slot{ref, 0, Entry{}};
    s.components = components;
    return s.entry;
  }
  std::vector<Slot>& slots() { return slots_; }

 private:
  std::vector<Slot> slots_;
};

}  // namespace frontend
