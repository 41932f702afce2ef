/*
 * Runs state-machine brains, walks characters round walls to a target, and moves objects along
 * point lists. A brain compiles its string-named states into a shared numeric program at start;
 * each tick then performs the current state's actions and tries its transitions. Chasing only
 * hands the target to the pathfinder, whose own tick asks the crowd for a direction and passes it
 * to the character's movement, or to a bare controller. Path followers read the current point of a
 * waypoint path, which advances itself on a separate tick. The decoders at the end refuse action
 * and decision names that the compiler would not recognise.
 */
#include "platform/kit/ai.h"

#include <cmath>

#include "platform/engine/log.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"
#include "platform/kit/character.h"
#include "platform/kit/health.h"
#include "platform/kit/scene_index.h"
#include "platform/kit/weapons.h"

namespace kit {

namespace {

// The position of a name here is cast straight to the Action enum, and the next table's to
// Decision, so each table must keep the order of its enum.
constexpr const char* kActionNames[] = {"Idle", "ChaseTarget", "AttackInRange", "ShootTarget"};
constexpr const char* kDecisionNames[] = {"TargetWithinDistance", "TargetOutOfDistance", "TargetDead", "HasTarget",
                                          "TimeInState"};
constexpr float kWalkWithoutAbility = 3;  // metres per second for a pathfinder on a bare controller
constexpr float kHeadway = 1.0f;          // metres a walker must make to count as getting on
constexpr float kStuckSeconds = 4;        // seconds of scaled game time without headway before a detour
constexpr float kDetourSeconds = 10;      // seconds of scaled game time a detour lasts
constexpr float kNearTarget = 2;          // metres past the stop distance within which standing still is arriving
constexpr float kDetourGrowth = 1;        // metres a detouring walker adds to its radius: one clearance class
constexpr int kDetourNearWalls = 2;       // rings of open floor round a walker below which walls may hold it

// Returns the position of the first match, or -1 when the name is not in the table; callers must
// test for -1 before casting to an enum.
template <std::size_t N>
int IndexIn(const char* const (&names)[N], const std::string& n) {
  for (std::size_t i = 0; i < N; ++i)
    if (n == names[i]) return static_cast<int>(i);
  return -1;
}

// Joins the names with commas for error messages; the separator is skipped while the output is
// still empty, so none leads the list.
template <std::size_t N>
std::string Listed(const char* const (&names)[N]) {
  std::string out;
  for (const char* n : names) out += std::string(out.empty() ? "" : ", ") + n;
  return out;
}

}  // namespace

// ---------------------------------------------------------------- AIBrain

const std::vector<AIState>& BrainStates::Empty() {
  // One static list outlives every caller, so list() can hand out a reference even when a brain
  // was never given states.
  static const std::vector<AIState> none;
  return none;
}

// Runs in both Awake and Start, so parts added to the object between the two are picked up.
// Resetting partsOf_ makes the next target lookup fetch that target's parts afresh.
void AIBrain::CacheParts() {
  engine::Object& o = object();
  character_ = o.Get<Character>();
  movement_ = o.Get<CharacterMovement>();
  controller_ = o.Get<TopDownController>();
  handler_ = o.Get<CharacterHandleWeapon>();
  pathfinder_ = o.Get<Pathfinder>();
  partsOf_ = {};
}

// The movement ability takes precedence; the bare controller is told to stop only when there is no
// ability. With neither, nothing happens.
void AIBrain::StopWalking() {
  if (movement_)
    movement_->SetMovement({});
  else if (controller_)
    controller_->SetMovement({});
}

// Refreshes both cached parts whenever the target differs from the one they were read from. The
// results may be null, and null is cached too, so a target without health is not searched again on
// every decision.
Health* AIBrain::TargetHealth(engine::Object* t) {
  if (!(partsOf_ == t->ref())) {
    partsOf_ = t->ref();
    targetHealth_ = t->Get<Health>();
    targetCharacter_ = t->Get<Character>();
  }
  return targetHealth_;
}

Character* AIBrain::TargetCharacter(engine::Object* t) {
  // Called for its side effect: it brings targetCharacter_ up to date for this target.
  TargetHealth(t);
  return targetCharacter_;
}

// Puts the brain back to having no state or program; Start builds both. Until then current_ is -1,
// which the tick and the read-outs treat as "no state".
void AIBrain::Awake() {
  CacheParts();
  current_ = -1;
  entered_ = false;
  updates_ = 0;
  program_.reset();
  if (!startsEnabled) SetEnabled(false);
}

// Flattens all states into shared arrays, each state holding a start and a count. For example,
// states with actions {Idle} and {ChaseTarget, ShootTarget} give the actions array three entries:
// the first state has start 0, count 1 and the second start 1, count 2. State indices match those
// in `states`, so a state whose names are all unknown still gets an entry, with counts of zero.
void AIBrain::Compile() {
  Program p;
  for (std::size_t si = 0; si < states.size(); ++si) {
    const AIState& s = states[si];
    Program::State ps{static_cast<std::uint32_t>(p.actions.size()), 0, static_cast<std::uint32_t>(p.steps.size()), 0};
    for (const std::string& a : s.actions) {
      int i = IndexIn(kActionNames, a);
      if (i < 0) continue;  // scene files are checked on load; code may still hand us anything
      p.actions.push_back(static_cast<Action>(i));
      p.shoots = p.shoots || static_cast<Action>(i) == Action::ShootTarget;
    }
    // A transition stays when its state is unnamed, unknown, or named like the state it leaves.
    auto resolve = [&](const std::string& n) { return n.empty() || n == s.name ? -1 : StateIndex(n); };
    for (const AITransition& t : s.transitions) {
      int d = IndexIn(kDecisionNames, t.decision);
      if (d >= 0) p.steps.push_back({static_cast<Decision>(d), t.value, resolve(t.trueState), resolve(t.falseState)});
    }
    // Counted from what was really appended, not from the size of the source lists, because
    // unknown names were skipped.
    ps.actionCount = static_cast<std::uint32_t>(p.actions.size()) - ps.firstAction;
    ps.stepCount = static_cast<std::uint32_t>(p.steps.size()) - ps.firstStep;
    p.states.push_back(ps);
  }
  // Few distinct programs exist at once in a world, one per kind of brain.
  program_ = SceneIndex::For(world()).Intern(std::move(p));
}

// The program must exist before the first state is entered and before its shoots flag is read. The
// aim tick is started only for brains that can shoot, so the others do not pay for it.
void AIBrain::Start() {
  CacheParts();
  Compile();
  if (!states.empty()) Enter(0);
  BeginTick(ticks_[kBrainTick], Tick::BrainMyupdate);
  if (program_->shoots) BeginTick(ticks_[kAimTick], Tick::AimMyupdate);
}

// With duplicate names the first state wins; an unknown name gives -1, which a transition reads as
// "stay".
int AIBrain::StateIndex(const std::string& name) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

// Needs a compiled program and a state index within it; neither is checked here. The pointer goes
// into the program's array, so it must not be kept across a recompile.
const AIBrain::Action* AIBrain::ActionsBegin(int state) const {
  return program_->actions.data() + program_->states[static_cast<std::size_t>(state)].firstAction;
}

const AIBrain::Action* AIBrain::ActionsEnd(int state) const {
  return ActionsBegin(state) + program_->states[static_cast<std::size_t>(state)].actionCount;
}

const std::string& AIBrain::currentStateName() const {
  static const std::string none;
  return current_ >= 0 && static_cast<std::size_t>(current_) < states.size() ? states[static_cast<std::size_t>(current_)].name
                                                                             : none;
}

// Subtracts in whole units and divides as double before narrowing to float, so a long-running game
// clock does not cost precision. Reads 0 while a state is chosen but not yet entered, as after
// ResetBrain.
float AIBrain::timeInState() const {
  if (current_ < 0 || !entered_) return 0;
  return static_cast<float>(static_cast<double>(world().timeUnits() - enteredAt_) / engine::kTimeUnitsPerSecond);
}

// Keeps the present target while it exists and is active in the hierarchy; otherwise searches by
// tag and stores the result, clearing the reference when nothing is found. With an empty tag, only
// a target set from outside is used.
engine::Object* AIBrain::Target() {
  if (engine::Object* t = target.Get(); t && t->activeInHierarchy()) return t;
  engine::Object* found = targetTag.empty() ? nullptr : SceneIndex::For(world()).FindTagged(targetTag);
  target = found ? found->ref() : engine::ObjectRef{};
  return found;
}

void AIBrain::Enter(int state) {
  // `states` can be replaced after Start; a different number of states would put the index out of
  // step with the program, so it is compiled again first.
  if (!program_ || program_->states.size() != states.size()) Compile();
  current_ = state;
  entered_ = true;
  enteredAt_ = world().timeUnits();
  for (const Action* a = ActionsBegin(state); a != ActionsEnd(state); ++a)
    if (*a == Action::Idle || *a == Action::AttackInRange) StopWalking();
}

// Undoes what the state's actions left running. The bounds are checked against the program, since
// that is what the loop walks.
void AIBrain::Exit() {
  if (!program_ || current_ < 0 || static_cast<std::size_t>(current_) >= program_->states.size()) return;
  for (const Action* a = ActionsBegin(current_); a != ActionsEnd(current_); ++a) {
    if (*a == Action::ChaseTarget) {
      if (pathfinder_) pathfinder_->target = {};
      // Clearing the pathfinder's target is not enough: its tick returns early without a target
      // and leaves the last movement set, so the walk has to be stopped here.
      StopWalking();
    }
    if ((*a == Action::AttackInRange || *a == Action::ShootTarget) && handler_) handler_->ShootStop();
  }
}

// Going to the state already running is a real exit and entry: weapons stop and the time in state
// restarts.
void AIBrain::GoTo(int state) {
  if (entered_) Exit();
  Enter(state);
}

void AIBrain::TransitionToState(const std::string& name) {
  if (int i = StateIndex(name); i >= 0) GoTo(i);
}

// Leaves entered_ false so that the next active tick enters the first state and starts its clock.
// The target is dropped and searched for again on next use.
void AIBrain::ResetBrain() {
  if (entered_) Exit();
  current_ = states.empty() ? -1 : 0;
  entered_ = false;
  target = {};
}

// Two tick runners share this handler, told apart by the tick value. The aim is handled before the
// brainActive check, so it keeps following the target while the brain is inactive.
void AIBrain::OnTick(Tick tick) {
  if (tick == Tick::AimMyupdate) {
    AimAtTarget();
    return;
  }
  // Guarded: an inactive brain, or one without a state, tries again on its next tick.
  if (!brainActive || current_ < 0 || static_cast<std::size_t>(current_) >= states.size()) return;
  UpdateState();
}

void AIBrain::UpdateState() {
  ++updates_;
  // Only needed after a reset, which picks the first state without entering it.
  if (!entered_) Enter(current_);
  const int state = current_;
  for (const Action* a = ActionsBegin(state); a != ActionsEnd(state); ++a) Perform(*a);
  if (current_ != state) return;  // an action moved the brain on
  const Program& program = *program_;
  const Program::State& ps = program.states[static_cast<std::size_t>(state)];
  for (std::uint32_t i = ps.firstStep; i < ps.firstStep + ps.stepCount; ++i) {
    const Program::Step& step = program.steps[i];
    // A branch of -1 does not end the search: the next transition is still tried. For example, if
    // the first step is false with no falseState and the second is true with trueState 2, the
    // brain goes to state 2.
    if (int next = Decide(step.decision, step.value) ? step.trueState : step.falseState; next >= 0) {
      GoTo(next);
      // Must return at once: the remaining steps belong to the state just left, and GoTo may have
      // replaced the program that `program` and `ps` refer to.
      return;
    }
  }
}

void AIBrain::Perform(Action a) {
  engine::Object* t = Target();
  switch (a) {
    case Action::Idle: StopWalking(); break;
    case Action::ChaseTarget:
      if (pathfinder_) {
        pathfinder_->target = t ? t->ref() : engine::ObjectRef{};
      } else if (movement_) {
        // Without a pathfinder the walk is a straight line on the flat, taking no account of
        // walls.
        movement_->SetMovement(t ? (t->position() - object().position()).Flat().Normalized() : engine::Vec2{});
      }
      break;
    case Action::AttackInRange:
    case Action::ShootTarget: {
      if (!t) {
        if (handler_) handler_->ShootStop();
        break;
      }
      if (character_) character_->SetFacing((t->position() - object().position()).Flat());
      // ShootTarget leaves the movement alone, so it can share a state with ChaseTarget and fire
      // while walking.
      if (a == Action::AttackInRange) StopWalking();
      if (handler_) handler_->ShootStart();
      break;
    }
  }
}

// A missing target counts as out of distance and as dead, but not as within distance. The two
// distance tests are opposites: at exactly 5 metres with value 5, within holds and out does not.
bool AIBrain::Decide(Decision d, float value) {
  engine::Object* t = Target();
  switch (d) {
    case Decision::TargetWithinDistance: return t && t->position().FlatDistance(object().position()) <= value;
    case Decision::TargetOutOfDistance: return !t || t->position().FlatDistance(object().position()) > value;
    case Decision::HasTarget: return t != nullptr;
    case Decision::TimeInState: return timeInState() >= value;
    case Decision::TargetDead: {
      if (!t) return true;
      // Either sign of death is enough: dead health or a character no longer alive. A target with
      // neither part counts as living.
      if (Health* h = TargetHealth(t); h && h->isDead()) return true;
      Character* c = TargetCharacter(t);
      return c && !c->IsAlive();
    }
  }
  return false;
}

// Each lookup depends on the one before, so the target is not searched for unless a held weapon
// with an aim exists.
void AIBrain::AimAtTarget() {
  Weapon* w = handler_ ? handler_->weapon() : nullptr;
  WeaponAim* aim = w ? w->object().Get<WeaponAim>() : nullptr;
  engine::Object* t = aim ? Target() : nullptr;
  if (!t) return;
  aim->SetCurrentAim((t->position() - object().position()).Flat());
}

// ---------------------------------------------------------------- Pathfinder

CrowdSystem& Pathfinder::Crowd() {
  // The cached reference is tried first; when it no longer resolves, the crowd is looked up again
  // and remembered.
  if (CrowdSystem* c = crowd_.Get()) return *c;
  CrowdSystem& c = CrowdSystem::For(world());
  crowd_ = c.RefTo(&c);
  return c;
}

void Pathfinder::Start() {
  crowd_ = {};
  movement_ = object().Get<CharacterMovement>();
  controller_ = object().Get<TopDownController>();
  const float radius = controller_ ? controller_->EffectiveRadius() : 0;
  headway_ = 0;  // a copy's number is its original's
  // Only a body above clearance class 0 takes a headway note. It starts at the present place and
  // time, so the stuck timer does not count from before the start.
  if (ClearanceClass(radius) > 0) {
    CrowdSystem& crowd = Crowd();
    headway_ = crowd.TakeHeadway(this);
    CrowdSystem::Headway& h = crowd.headway(headway_);
    h.radius = radius;
    h.at = object().position().Flat();
    h.since = world().timeUnits();
  }
  BeginTick(tick_, Tick::PathfinderMyupdate);
}

void Pathfinder::OnDestroy() {
  TickedComponent::OnDestroy();
  // Never makes a crowd while the world is emptied.
  if (headway_)
    if (CrowdSystem* crowd = CrowdSystem::Find(world())) crowd->GiveHeadway(headway_, this);
  headway_ = 0;
}

bool Pathfinder::detouring() const {
  if (!headway_) return false;
  // Reads the cached reference instead of calling Crowd(), so this read-out never looks up a crowd
  // or changes the pathfinder.
  const CrowdSystem* crowd = crowd_.Get();
  return crowd && world().timeUnits() < crowd->headway(headway_).detourUntil;
}

// Needs a headway note. Moving 0.6 by 0.9 metres gives 0.36 + 0.81 = 1.17, above 1, so the place
// and time are renewed. With a stop distance of 0.2, being within 2.2 metres of the target renews
// them too. Otherwise, after more than 4 seconds near walls a 10-second detour starts, during
// which a body of radius 0.8 steers as 1.8.
float Pathfinder::WatchProgress(engine::Vec2 here, float distanceLeft) {
  CrowdSystem::Headway& h = Crowd().headway(headway_);
  const std::int64_t now = world().timeUnits();
  const float dx = here.x - h.at.x, dz = here.y - h.at.y;
  if (distanceLeft <= stopDistance + kNearTarget || dx * dx + dz * dz > kHeadway * kHeadway) {
    h.at = here;
    h.since = now;
  } else if (now - h.since > engine::SecondsToUnits(kStuckSeconds)) {
    // Held up on open floor is a jam of bodies, which no other way helps with.
    const CrowdWalls& walls = Crowd().walls();
    const CrowdWalls::MapPlace place = walls.PlaceOnMap(here.x, here.y);
    if (place.onMap && walls.clearance()[place.cell] < kDetourNearWalls)
      h.detourUntil = now + engine::SecondsToUnits(kDetourSeconds);
    // Restarts the timer whether or not a detour began. A body still held 4 seconds into a detour
    // is judged again, which can push the detour's end further out.
    h.at = here;
    h.since = now;
  }
  return now < h.detourUntil ? h.radius + kDetourGrowth : h.radius;
}

void Pathfinder::OnTick(Tick) {
  engine::Object* t = target.Get();
  if (!t || !t->activeInHierarchy()) return;
  ++steps;
  engine::Vec3 from = object().position(), to = t->position();
  engine::Vec2 dir;
  const float dx = to.x - from.x, dz = to.z - from.z;
  const float left2 = dx * dx + dz * dz;
  // The smallest bodies steer as points: the common case stays lean.
  const float radius = headway_ ? WatchProgress(from.Flat(), std::sqrt(left2)) : 0.0f;
  // The sign is tested first because squaring would lose it: -1 would otherwise stop the walker
  // within 1 metre. A negative stop distance therefore means never stopping short. On arrival
  // `dir` keeps its default, which is passed on below to halt the walk.
  if (stopDistance >= 0 && left2 <= stopDistance * stopDistance)
    nextWaypoint = to;
  else
    dir = Crowd().Steer(from, to, &nextWaypoint, radius);
  // The movement ability receives a direction, while the bare controller receives a velocity,
  // hence the fixed walking speed in the second case.
  if (movement_)
    movement_->SetMovement(dir);
  else if (controller_)
    controller_->SetMovement(engine::Vec3{dir.x, 0, dir.y} * kWalkWithoutAbility);
}

void Pathfinder::PrefetchTick(Tick) {
  object().PrefetchTransform();
  // The 1 asks for the cache line ready for writing, since the tick will store a new movement
  // there.
  if (movement_) __builtin_prefetch(&movement_->movementVector, 1);
}

// ---------------------------------------------------------------- WaypointPath, PathFollower

void WaypointPath::Start() {
  // Fixed once, so the points stay put in the world while the object itself walks along them.
  origin_ = object().position();
  BeginTick(tick_, Tick::PathMyupdate);
}

engine::Vec3 WaypointPath::CurrentPoint() const {
  if (points.empty()) return origin_;
  // currentIndex is public and may be out of range, so it is clamped to the list. The empty case
  // must return earlier, as there would be no valid upper bound.
  int i = std::clamp(currentIndex, 0, static_cast<int>(points.size()) - 1);
  return origin_ + points[static_cast<std::size_t>(i)];
}

// Advances at most one point per tick. With three points, reaching index 2 gives 3, which becomes
// 0 when looping; otherwise it goes back to 2 and endReached makes Guard() fail from then on.
void WaypointPath::OnTick(Tick) {
  if (!Guard()) return;
  if (object().position().FlatDistance(CurrentPoint()) > minDistanceToGoal) return;
  ++currentIndex;
  if (currentIndex >= static_cast<int>(points.size())) {
    if (loop) {
      currentIndex = 0;
    } else {
      currentIndex = static_cast<int>(points.size()) - 1;
      endReached = true;
    }
  }
}

// A live object named by `path` decides the result even if it carries no waypoint path, in which
// case this is null; the follower's own object is used only when the reference does not resolve.
WaypointPath* PathFollower::Path() const {
  if (engine::Object* o = path.Get()) return o->Get<WaypointPath>();
  return object().Get<WaypointPath>();
}

void PathFollower::Start() {
  lastMove_ = world().timeUnits();
  BeginTick(tick_, Tick::FollowerMyupdate);
}

void PathFollower::OnTick(Tick) {
  const std::int64_t now = world().timeUnits();
  float dt = static_cast<float>(static_cast<double>(now - lastMove_) / engine::kTimeUnitsPerSecond);
  // Updated before any early return, so waiting time is not saved up: after 5 blocked seconds at
  // speed 2, the object would otherwise be allowed a 10-metre step.
  lastMove_ = now;
  WaypointPath* p = Path();
  auto* m = object().Get<CharacterMovement>();
  if (!p || !p->Guard()) {
    if (m) m->SetMovement({});
    return;
  }
  engine::Vec3 pos = object().position(), goal = p->CurrentPoint();
  engine::Vec2 dir = (goal - pos).Flat().Normalized();
  if (m) {
    m->SetMovement(dir);
    return;
  }
  // Capped at the distance left so the object does not overshoot: 0.1 metres away at speed 2 with
  // dt 0.1, the step is 0.1 and not 0.2. The height is left as it was.
  float step = std::min(pos.FlatDistance(goal), speed * dt);
  object().SetPosition(pos + engine::Vec3{dir.x, 0, dir.y} * step);
}

// Settings are registered as fields, and values that arise while running as computed read-outs,
// which the world digest leaves out. The strings are the names scene files use, so renaming one
// breaks existing data.
void RegisterAiComponents(engine::Registry& r) {
  r.Register<AIBrain>("AIBrain")
      .Field("states", &AIBrain::states)
      .Field("brainActive", &AIBrain::brainActive)
      .Field("startsEnabled", &AIBrain::startsEnabled)
      .Field("targetTag", &AIBrain::targetTag)
      .Field("target", &AIBrain::target)
      .Computed("currentState", [](const AIBrain& b) { return b.currentStateName(); })
      .Computed("timeInState", [](const AIBrain& b) { return b.timeInState(); })
      .Computed("updates", [](const AIBrain& b) { return b.updates(); })
      .Computed("tick", [](const AIBrain& b) { return DescribeTick(b.tickRunner()); })
      .Method("TransitionToState", &AIBrain::TransitionToState)
      .Method("ResetBrain", &AIBrain::ResetBrain)
      .Method("SetBrainEnabled", &AIBrain::SetBrainEnabled);
  r.Register<Pathfinder>("Pathfinder")
      .Field("target", &Pathfinder::target)
      .Field("stopDistance", &Pathfinder::stopDistance)
      .Computed("steps", [](const Pathfinder& p) { return p.steps; })
      .Computed("nextWaypoint", [](const Pathfinder& p) { return engine::Codec<engine::Vec3>::Encode(p.nextWaypoint); })
      .Computed("detouring", [](const Pathfinder& p) { return p.detouring(); })
      .Computed("tick", [](const Pathfinder& p) { return DescribeTick(p.tickRunner()); });
  r.Register<WaypointPath>("WaypointPath")
      .Field("points", &WaypointPath::points)
      .Field("loop", &WaypointPath::loop)
      .Field("minDistanceToGoal", &WaypointPath::minDistanceToGoal)
      .Field("canMove", &WaypointPath::canMove)
      .Computed("currentIndex", [](const WaypointPath& p) { return p.currentIndex; })
      .Computed("endReached", [](const WaypointPath& p) { return p.endReached; });
  r.Register<PathFollower>("PathFollower").Field("path", &PathFollower::path).Field("speed", &PathFollower::speed);
}

}  // namespace kit

namespace engine {

void Codec<kit::AITransition>::Decode(const Json& j, kit::AITransition& t, const DecodeContext& ctx) {
  // The members are decoded first because the check needs the decision name. A bad name then fails
  // the load with the known names listed, where Compile would silently skip it.
  kit::StructCodec<kit::AITransition>::Decode(j, t, ctx);
  if (kit::IndexIn(kit::kDecisionNames, t.decision) < 0)
    throw ValueError("unknown decision '" + t.decision + "' (known: " + kit::Listed(kit::kDecisionNames) + ")");
}

void Codec<kit::AIState>::Decode(const Json& j, kit::AIState& s, const DecodeContext& ctx) {
  kit::StructCodec<kit::AIState>::Decode(j, s, ctx);
  for (const std::string& a : s.actions)
    if (kit::IndexIn(kit::kActionNames, a) < 0)
      throw ValueError("state '" + s.name + "': unknown action '" + a + "' (known: " + kit::Listed(kit::kActionNames) + ")");
}

}  // namespace engine
