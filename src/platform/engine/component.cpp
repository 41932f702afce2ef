/*
 * Gives components their pooled memory and carries out their enabling, disabling and routine
 * starts. Enabling walks a component through Awake once, then OnEnable, then hands it to the world
 * if it has not started; disabling calls OnDisable only where OnEnable ran. Callbacks and routines
 * here need a live object that is active in the hierarchy.
 */
#include "platform/engine/component.h"

#include "platform/engine/block_pool.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"

namespace engine {

void* Component::operator new(std::size_t size) {
  if (size > kLargestPooledBlock) return ::operator new(size);
  return TakePooledBlock(size);
}

// The size test must mirror operator new's, so that a block returns to where it came from: 2048
// bytes to the pool, 2049 to the heap.
void Component::operator delete(void* p, std::size_t size) {
  if (size > kLargestPooledBlock) return ::operator delete(p, size);
  GivePooledBlock(p, size);
}

World& Component::world() const { return object_->world(); }
ObjectRef Component::objectRef() const { return object_->ref(); }

bool Component::IsActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!object_ || !object_->live_ || !object_->activeInHierarchy()) return;
  if (enabled) {
    if (!awoken_) {
      awoken_ = true;
      Awake();
    }
    // Awake may have disabled the component again, so the flag is read afresh.
    if (enabled_ && !enableNotified_) {
      enableNotified_ = true;
      OnEnable();
    }
    if (!started_) world().ComponentAdded(*object_, *this);
  } else if (enableNotified_) {
    enableNotified_ = false;
    OnDisable();
  }
}

void Component::StartRoutine(Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  if (!object_ || !object_->live_ || !object_->activeInHierarchy()) {
    // An inactive object runs nothing; say so, since a silent no-op hides scene mistakes.
    LogWarning("a routine of " + (type_ ? type_->name : std::string("a component")) + " on '" +
               (object_ ? object_->path() : std::string("?")) + "' was not started: the object is inactive");
    h.destroy();
    return;
  }
  RoutineScheduler& routines = world().routines();
  routines.Resume(routines.Adopt(h, *this));
}

int Component::RunningRoutineCount() const { return static_cast<int>(routines_.size()); }

}  // namespace engine
