#pragma once
// AI: a brain of states with actions and transitions (data from the scene), the pathfinder that
// walks a character to its target along the shared flow fields, and waypoint paths.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/kit/codec.h"
#include "platform/kit/crowd.h"
#include "platform/kit/ticked_component.h"

namespace engine {
class Registry;
}  // namespace engine

namespace kit {

class Character;
class CharacterMovement;
class TopDownController;
class CharacterHandleWeapon;
class Health;
class Pathfinder;

// Decisions a transition can ask, by name:
//   "TargetWithinDistance" (value: metres), "TargetOutOfDistance" (value: metres),
//   "TargetDead", "HasTarget", "TimeInState" (value: seconds).
struct AITransition {
  std::string decision;
  float value = 0;
  std::string trueState;   // state to go to when the decision holds; empty: stay
  std::string falseState;  // ... when it does not; empty: stay
};

// Actions, by name: "Idle" (stand still), "ChaseTarget" (walk to it with the pathfinder),
// "AttackInRange" (face it and swing the held melee weapon), "ShootTarget" (aim and fire).
struct AIState {
  std::string name;
  std::vector<std::string> actions;
  std::vector<AITransition> transitions;
};

// The designer's states of a brain, shared by every copy of a template's brain: a crowd's
// thousands of brains hold one list instead of each its own strings. Setting them (a scene
// file, a tool) gives the brain a list of its own.
class BrainStates {
 public:
  void Set(std::vector<AIState> states) { list_ = std::make_shared<const std::vector<AIState>>(std::move(states)); }
  const std::vector<AIState>& list() const { return list_ ? *list_ : Empty(); }
  std::size_t size() const { return list().size(); }
  bool empty() const { return list().empty(); }
  const AIState& operator[](std::size_t i) const { return list()[i]; }

 private:
  static const std::vector<AIState>& Empty();
  std::shared_ptr<const std::vector<AIState>> list_;
};

// The states of an AI character. Every 0.1 s (after a first wait of 0.1 s) the current state's
// actions run and its transitions are tried in order; the first that names another state wins.
class AIBrain : public TickedComponent<> {
 public:
  BrainStates states;  // the first is where the brain starts
  bool brainActive = true;
  // False: the brain waits disabled until something enables it (boss hordes wake up later); it
  // starts ticking when first enabled.
  bool startsEnabled = true;
  std::string targetTag = "Player";
  engine::ObjectRef target;     // found by the tag whenever it is empty or gone

  void TransitionToState(const std::string& name);
  // Switches the component on or off (a disabled brain does no work on its ticks).
  void SetBrainEnabled(bool on) { SetEnabled(on); }
  // Leaves the current state and goes back to the first (entered on the next tick).
  void ResetBrain();
  const std::string& currentStateName() const;
  float timeInState() const;
  engine::Object* Target();
  std::uint32_t updates() const { return updates_; }
  const TickRunner& tickRunner() const { return ticks_[kBrainTick]; }

  void Awake() override;
  void Start() override;
  void OnTick(Tick tick) override;

 private:
  static constexpr std::size_t kBrainTick = 0, kAimTick = 1;
  std::span<TickRunner> TickRunners() override { return ticks_; }
  enum class Action : std::uint8_t { Idle, ChaseTarget, AttackInRange, ShootTarget };
  enum class Decision : std::uint8_t { TargetWithinDistance, TargetOutOfDistance, TargetDead, HasTarget, TimeInState };
  // The states turned into numbers once: actions and decisions as enums, the states a
  // transition goes to as indices (-1: stay). Brains of one template share one program, so a
  // crowd's ticks read the same few hot cache lines instead of each brain's strings.
  struct Program {
    struct Step {
      Decision decision;
      float value;
      int trueState, falseState;
      bool operator==(const Step&) const = default;
    };
    struct State {
      std::uint32_t firstAction, actionCount, firstStep, stepCount;
      bool operator==(const State&) const = default;
    };
    std::vector<State> states;
    std::vector<Action> actions;
    std::vector<Step> steps;
    bool shoots = false;
    bool operator==(const Program&) const = default;
  };
  void Compile();
  void Enter(int state);
  void Exit();
  void GoTo(int state);
  void UpdateState();
  void Perform(Action a);
  bool Decide(Decision d, float value);
  void AimAtTarget();
  int StateIndex(const std::string& name) const;
  // The actions of a state of the program.
  const Action* ActionsBegin(int state) const;
  const Action* ActionsEnd(int state) const;

  void CacheParts();
  void StopWalking();
  // The target's parts, looked up once per target: a whole crowd asks about the same player.
  Health* TargetHealth(engine::Object* t);
  Character* TargetCharacter(engine::Object* t);

  std::shared_ptr<const Program> program_;
  int current_ = -1;
  bool entered_ = false;
  std::int64_t enteredAt_ = 0;  // game time units
  std::uint32_t updates_ = 0;
  // Same object: they live exactly as long as this.
  Character* character_ = nullptr;
  CharacterMovement* movement_ = nullptr;
  TopDownController* controller_ = nullptr;
  CharacterHandleWeapon* handler_ = nullptr;
  Pathfinder* pathfinder_ = nullptr;
  engine::ObjectRef partsOf_;  // the target whose parts are cached
  Health* targetHealth_ = nullptr;
  Character* targetCharacter_ = nullptr;
  std::array<TickRunner, 2> ticks_;  // the brain's and the aim's
};

// Walks its character to a target along the shortest way round the walls: steers the movement
// towards the next waypoint every 0.12 s.
class Pathfinder : public TickedComponent<> {
 public:
  engine::ObjectRef target;
  float stopDistance = 0.2f;  // metres from the target where it stops
  engine::Vec3 nextWaypoint;  // where it heads now (read-only for tools)
  std::uint32_t steps = 0;

 private:
  // Beside `steps`, in what was padding: a crowd's thousands of pathfinders keep their size.
  // The crowd's headway note of a big body (CrowdSystem::Headway), 0 for the smallest bodies:
  // only a body above the smallest clearance class can be held by walls (the smallest pass
  // wherever there is floor, and the maps have no gap narrower than they are).
  std::uint32_t headway_ = 0;

 public:
  void Start() override;
  void OnDestroy() override;
  void OnTick(Tick tick) override;
  void PrefetchTick(Tick tick) override;
  const TickRunner& tickRunner() const { return tick_; }
  // Whether it walks round as a bigger body now, having made no headway for a while.
  bool detouring() const;

 private:
  std::span<TickRunner> TickRunners() override { return {&tick_, 1}; }
  CrowdSystem& Crowd();
  // Keeps the place and time of a big body's last headway; one that makes none for a while near
  // walls (wedged where its field thought it would fit, or behind a jam in a lane) walks as a
  // body one class bigger for a while, which keeps it to wider floor. Returns the radius to
  // steer as.
  float WatchProgress(engine::Vec2 here, float distanceLeft);
  CharacterMovement* movement_ = nullptr;  // same object
  TopDownController* controller_ = nullptr;
  engine::Ref<CrowdSystem> crowd_;  // looked up once: every tick steers through it
  TickRunner tick_;
};

// A list of points (relative to where the object starts) walked in order, once or round and round.
class WaypointPath : public TickedComponent<> {
 public:
  std::vector<engine::Vec3> points;
  bool loop = true;                // back to the first point after the last
  float minDistanceToGoal = 0.3f;  // metres: closer than this, a point counts as reached
  bool canMove = true;             // movement allowed
  int currentIndex = 0;
  bool endReached = false;

  engine::Vec3 CurrentPoint() const;
  bool Guard() const { return !points.empty() && !endReached && canMove; }

  void Start() override;
  void OnTick(Tick tick) override;
  const TickRunner& tickRunner() const { return tick_; }

 private:
  std::span<TickRunner> TickRunners() override { return {&tick_, 1}; }
  engine::Vec3 origin_;
  TickRunner tick_;
};

// Moves its object along a waypoint path (on the same object unless `path` names one): through the
// character's movement when it has one, else straight at `speed`.
class PathFollower : public TickedComponent<> {
 public:
  engine::ObjectRef path;
  float speed = 2;  // metres per second, for objects without a movement ability

  void Start() override;
  void OnTick(Tick tick) override;
  const TickRunner& tickRunner() const { return tick_; }

 private:
  std::span<TickRunner> TickRunners() override { return {&tick_, 1}; }
  WaypointPath* Path() const;
  std::int64_t lastMove_ = 0;
  TickRunner tick_;
};

// Registers AIBrain, Pathfinder, WaypointPath, PathFollower for scene files, automation and tests.
void RegisterAiComponents(engine::Registry& r);

}  // namespace kit

template <>
struct kit::StructMembers<kit::AITransition> {
  static constexpr auto kList = std::tuple{Member{"decision", &AITransition::decision}, Member{"value", &AITransition::value},
                                          Member{"trueState", &AITransition::trueState},
                                          Member{"falseState", &AITransition::falseState}};
};
template <>
struct kit::StructMembers<kit::AIState> {
  static constexpr auto kList = std::tuple{Member{"name", &AIState::name}, Member{"actions", &AIState::actions},
                                          Member{"transitions", &AIState::transitions}};
};

namespace engine {
template <>
struct Codec<kit::AITransition> : kit::StructCodec<kit::AITransition> {
  static const char* Name() { return "AI transition"; }
  static void Decode(const Json& j, kit::AITransition& t, const DecodeContext& ctx);
};
template <>
struct Codec<kit::AIState> : kit::StructCodec<kit::AIState> {
  static const char* Name() { return "AI state"; }
  static void Decode(const Json& j, kit::AIState& s, const DecodeContext& ctx);
};
template <>
struct Codec<kit::BrainStates> {
  static const char* Name() { return Codec<std::vector<kit::AIState>>::Name(); }
  static Json Encode(const kit::BrainStates& s) { return Codec<std::vector<kit::AIState>>::Encode(s.list()); }
  static void Decode(const Json& j, kit::BrainStates& s, const DecodeContext& ctx) {
    std::vector<kit::AIState> list;
    Codec<std::vector<kit::AIState>>::Decode(j, list, ctx);
    s.Set(std::move(list));
  }
};
}  // namespace engine
