#include "platform/kit/tick_scheduler.h"

#include <nlohmann/json.hpp>

#include "platform/engine/world.h"
#include "platform/kit/character.h"
#include "platform/kit/crowd.h"
#include "platform/kit/wall_clock.h"

namespace kit {

namespace {

// Ticks run kind by kind in this order on a frame, so that what thinks runs before what walks:
// brains, aiming and pathfinders choose, characters and movement hand the choice to the
// controllers, and the controllers move last, all in one crowd step.
constexpr Tick kOrder[] = {Tick::BrainMyupdate,    Tick::AimMyupdate,     Tick::PathfinderMyupdate,
                           Tick::PathMyupdate,     Tick::FollowerMyupdate, Tick::MyupdateZombie,
                           Tick::MyupdatePlayer,   Tick::MovementMyupdate, Tick::SwitcherMyupdate,
                           Tick::MyupdateZ,        Tick::ControllerMyupdate};

bool IsControllerTick(Tick t) { return t == Tick::MyupdateZ || t == Tick::ControllerMyupdate; }

}  // namespace

float TickInterval(Tick t) {
  switch (t) {
    case Tick::MyupdateZombie: return 0.065f;
    case Tick::MyupdatePlayer: return 0.016f;
    case Tick::MovementMyupdate: return 0.15f;
    case Tick::MyupdateZ: return 0.016f;
    case Tick::ControllerMyupdate: return 0.016f;
    case Tick::BrainMyupdate: return 0.1f;
    case Tick::PathfinderMyupdate: return 0.12f;
    case Tick::AimMyupdate: return 0.15f;
    case Tick::SwitcherMyupdate: return 0.1f;
    case Tick::PathMyupdate: return 0.1f;
    case Tick::FollowerMyupdate: return 0.1f;
    case Tick::Count: break;
  }
  return 0.1f;
}

const char* TickName(Tick t) {
  switch (t) {
    case Tick::MyupdateZombie: return "MyupdateZombie";
    case Tick::MyupdatePlayer: return "MyupdatePlayer";
    case Tick::MovementMyupdate: return "CharacterMovement.Myupdate";
    case Tick::MyupdateZ: return "MyupdateZ";
    case Tick::ControllerMyupdate: return "TopDownController.Myupdate";
    case Tick::BrainMyupdate: return "AIBrain.Myupdate";
    case Tick::PathfinderMyupdate: return "Pathfinder.Myupdate";
    case Tick::AimMyupdate: return "AIShoot.Myupdate";
    case Tick::SwitcherMyupdate: return "WeaponModelSwitcher.Myupdate";
    case Tick::PathMyupdate: return "WaypointPath.Myupdate";
    case Tick::FollowerMyupdate: return "PathFollower.Myupdate";
    case Tick::Count: break;
  }
  return "?";
}

// ---------------------------------------------------------------- TickRunner

void TickRunner::Begin(engine::Component& owner, TickClient& client, Tick tick) {
  End();
  begun_ = true;
  tick_ = tick;
  CrowdSystem& crowd = CrowdSystem::For(owner.world());
  scheduler_ = engine::Ref<TickScheduler>(crowd.objectRef(), &crowd.ticks());
  // The brain waits before it works; every other tick works at once.
  scheduler_->StartTick(tick, client, owner, tick != Tick::BrainMyupdate, *this);
}

void TickRunner::End() {
  if (TickScheduler* s = scheduler_.Get()) s->StopTick(slot_, generation_);
  generation_ = 0;
}

void TickRunner::Cancel() {
  End();
  begun_ = false;
}

void TickRunner::Enabled(engine::Component& owner, TickClient& client) {
  if (!begun_) return;
  if (running())
    scheduler_->SetTickEnabled(slot_, generation_, true);
  else
    Begin(owner, client, tick_);
}

void TickRunner::Disabled(engine::Component& owner) {
  if (!running()) return;
  // A deactivated or removed object ends the tick; a disabled component only suspends it.
  if (!owner.object().activeInHierarchy() || owner.object().isBeingRemoved())
    End();
  else
    scheduler_->SetTickEnabled(slot_, generation_, false);
}

bool TickRunner::running() const {
  TickScheduler* s = scheduler_.Get();
  return s && generation_ != 0 && s->TickLive(slot_, generation_);
}

std::uint32_t TickRunner::works() const { return running() ? scheduler_->slots_[slot_].works : works_; }

std::int64_t TickRunner::lastWorkFrame() const { return running() ? scheduler_->slots_[slot_].lastWorkFrame : lastWorkFrame_; }

// ---------------------------------------------------------------- TickScheduler

void TickScheduler::DueQueue::PopFront() {
  ++head;
  // Drop the consumed front now and then, so the ring stays as long as what waits.
  if (head == items.size()) {
    items.clear();
    head = 0;
  } else if (head >= 1024 && head * 2 >= items.size()) {
    items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(head));
    head = 0;
  }
}

TickScheduler::TickScheduler() {
  for (std::size_t k = 0; k < kTickKinds; ++k) intervalUnits_[k] = engine::SecondsToUnits(TickInterval(static_cast<Tick>(k)));
}

std::uint32_t TickScheduler::StartTick(Tick kind, TickClient& client, engine::Component& owner, bool workAtOnce,
                                       TickRunner& runner) {
  std::uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back({});
  }
  Slot& s = slots_[slot];
  s.client = &client;
  s.owner = &owner;
  s.runner = &runner;
  s.kind = kind;
  s.live = true;
  s.enabled = owner.enabled();
  s.agentId = 0;
  s.works = runner.works_;
  s.lastWorkFrame = runner.lastWorkFrame_;
  if (IsControllerTick(kind))
    if (auto* c = dynamic_cast<TopDownController*>(&owner)) s.agentId = c->agentId();
  runner.slot_ = slot;
  runner.generation_ = s.generation;
  ++running_[static_cast<std::size_t>(kind)];
  std::uint32_t generation = s.generation;
  engine::World& w = owner.world();
  if (workAtOnce && s.enabled) {
    ++s.works;
    s.lastWorkFrame = w.frame();
    // A controller's first tick has no elapsed time to move by; the others do their work now.
    if (!IsControllerTick(kind)) client.OnTick(kind);
    if (!TickLive(slot, generation)) return slot;
  }
  Queue(slot, kind, w.timeUnits(), w.frame());
  return slot;
}

void TickScheduler::Queue(std::uint32_t slot, Tick kind, std::int64_t now, std::int64_t frame) {
  queues_[static_cast<std::size_t>(kind)].PushBack({now + intervalUnits_[static_cast<std::size_t>(kind)], frame + 1, slot,
                                                     slots_[slot].generation});
}

void TickScheduler::FreeSlot(std::uint32_t slot) {
  Slot& s = slots_[slot];
  if (!s.live) return;
  --running_[static_cast<std::size_t>(s.kind)];
  if (s.runner) {
    s.runner->works_ = s.works;
    s.runner->lastWorkFrame_ = s.lastWorkFrame;
  }
  s.live = false;
  s.client = nullptr;
  s.owner = nullptr;
  s.runner = nullptr;
  if (++s.generation == 0) s.generation = 1;
  freeSlots_.push_back(slot);
}

void TickScheduler::StopTick(std::uint32_t slot, std::uint32_t generation) {
  if (TickLive(slot, generation)) FreeSlot(slot);
}

void TickScheduler::SetTickEnabled(std::uint32_t slot, std::uint32_t generation, bool enabled) {
  if (TickLive(slot, generation)) slots_[slot].enabled = enabled;
}

const std::vector<std::uint32_t>& TickScheduler::RunDueTicks(engine::World& w, std::span<const std::uint8_t> steerField) {
  const std::int64_t now = w.timeUnits();
  const std::int64_t frame = w.frame();
  batch_.clear();
  for (Tick kind : kOrder) {
    auto& q = queues_[static_cast<std::size_t>(kind)];
    // Each kind is timed as a whole batch: a clock read per work would cost more than some of
    // the works it measures.
    const std::uint64_t kindBegan = WallNanos();
    // Entries are in waking order: each kind has one interval and time only goes forward. The
    // due ones are taken out first (a work queues nothing due on this frame), so the components
    // can be asked for well ahead of their work.
    due_.clear();
    while (!q.empty() && q.front().wake <= now && q.front().minFrame <= frame) {
      due_.push_back(q.front());
      q.PopFront();
    }
    // The components of a crowd are cold when their tick comes and each is reached through the
    // last: the slot far ahead, its component nearer, what the component's work reads nearest.
    constexpr std::size_t kSlotAhead = 16, kClientAhead = 8, kPartsAhead = 4;
    // A crowd's steers read one byte each of the field towards its target, all over the map: the
    // whole field is asked for at once (a few hundred lines) rather than missed byte by byte.
    if (kind == Tick::PathfinderMyupdate && !due_.empty())
      for (std::size_t b = 0; b < steerField.size(); b += 64) __builtin_prefetch(steerField.data() + b);
    for (std::size_t j = 0; j < due_.size(); ++j) {
      if (j + kSlotAhead < due_.size()) {
        // A slot may straddle two lines: both ends.
        const Slot* ahead = &slots_[due_[j + kSlotAhead].slot];
        __builtin_prefetch(ahead);
        __builtin_prefetch(reinterpret_cast<const char*>(ahead + 1) - 1);
      }
      if (j + kClientAhead < due_.size()) {
        // The component's own fields and those of its tick's side may lie on different lines.
        const Slot& ahead = slots_[due_[j + kClientAhead].slot];
        __builtin_prefetch(ahead.owner);
        __builtin_prefetch(ahead.client);
      }
      if (j + kPartsAhead < due_.size())
        if (TickClient* next = slots_[due_[j + kPartsAhead].slot].client) next->PrefetchTick(kind);
      const Due d = due_[j];
      if (!TickLive(d.slot, d.generation)) continue;
      Slot& s = slots_[d.slot];
      if (!s.enabled) {
        // A disabled component that has since lost its object ends here (no callback tells it).
        if (!s.owner->object().activeInHierarchy())
          FreeSlot(d.slot);
        else
          Queue(d.slot, kind, now, frame);
        continue;
      }
      ++s.works;
      s.lastWorkFrame = frame;
      if (IsControllerTick(kind)) {
        batch_.push_back(s.agentId);
        Queue(d.slot, kind, now, frame);
        continue;
      }
      s.client->OnTick(kind);
      // The work may have ended its own tick (death, deactivation) or grown the slot table.
      if (TickLive(d.slot, d.generation)) Queue(d.slot, kind, now, frame);
    }
    stats_.tickNanos[static_cast<std::size_t>(kind)] += WallNanos() - kindBegan;
    stats_.tickWorks[static_cast<std::size_t>(kind)] += due_.size();
  }
  return batch_;
}

nlohmann::json DescribeTick(const TickRunner& t) {
  return nlohmann::json{{"running", t.running()}, {"works", t.works()}, {"lastWorkFrame", t.lastWorkFrame()}};
}

}  // namespace kit
