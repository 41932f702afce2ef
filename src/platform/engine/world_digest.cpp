/*
 * Folds the state of a world into one 64-bit number, so that two runs can be compared frame by
 * frame. Each value is chained onto the hash so far, and floats go in by their bits, so the
 * smallest drift counts.
 */
#include "platform/engine/world_digest.h"

#include "platform/engine/bit_cast.h"
#include <string>

#include "platform/engine/hash.h"
#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"

namespace engine {

std::uint64_t DigestWorld(const World& world) {
  std::uint64_t h = HashCombine(0, static_cast<std::uint64_t>(world.frame()));
  h = HashCombine(h, static_cast<std::uint64_t>(world.timeUnits()));
  h = HashCombine(h, std::bit_cast<std::uint32_t>(world.timeScale()));
  // A copy draws without moving the world's own generator: its next number stands for its state.
  Random probe = world.random();
  h = HashCombine(h, probe.Next());
  std::string fields;
  for (const Object* o : world.objects()) {
    h = HashCombine(h, HashBytes(kBytesBasis, o->name));
    h = HashCombine(h, HashBytes(kBytesBasis, o->tag));
    // Bit 0 is the object's own switch, bit 1 the effective one: an object switched on under an
    // inactive parent gives 1.
    h = HashCombine(h, (o->activeSelf() ? 1u : 0u) | (o->activeInHierarchy() ? 2u : 0u));
    const Vec3 p = o->position();
    h = HashCombine(h, (std::uint64_t{std::bit_cast<std::uint32_t>(p.x)} << 32) | std::bit_cast<std::uint32_t>(p.z));
    h = HashCombine(h, std::bit_cast<std::uint32_t>(p.y));
    for (const auto& c : o->components()) {
      // The routine count sits above the enabled bit: two routines on an enabled component give 5.
      h = HashCombine(h, static_cast<std::uint64_t>(c->RunningRoutineCount()) << 1 | (c->enabled() ? 1u : 0u));
      if (!c->type()) continue;
      fields.clear();
      for (const FieldInfo& f : c->type()->fields)
        if (!f.readOnly) fields += f.get(*c).dump();
      h = HashCombine(h, HashBytes(kBytesBasis, fields));
    }
  }
  return h;
}

}  // namespace engine
