#include "app/autoplay.h"

#include "app/autoplay_novice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <vector>

#include "platform/engine/hash.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"
#include "platform/kit/crowd.h"
#include "platform/kit/crowd_walls.h"
#include "platform/kit/health.h"
#include "platform/kit/map_grid.h"
#include "platform/kit/weapons.h"
#include "rules/bosses/clown_boss_script.h"
#include "rules/horde/horde_manager_script.h"
#include "rules/kit_rules/health.h"
#include "rules/menu/main_menu_manager_script.h"
#include "rules/setpieces/rocket_flight.h"

namespace app {
namespace {

using engine::Vec2;
using engine::Vec3;

// How the bot fights, in metres and seconds of game time.
constexpr float kFireRange = 13;        // opens fire inside this distance with a clear line
constexpr float kBulletSpeed = 50;      // m/s, for leading a moving target
constexpr float kKeepAway = 6;          // backs off when the nearest zombie is closer
constexpr float kApproach = 10;         // walks toward the horde when it is farther
constexpr float kRestBeforeSkip = 12;   // seconds of rest time before it skips to the next wave
constexpr float kGiveUpAfter = 3;       // seconds of shooting at one zombie without hurting it
constexpr float kIgnoreFor = 6;         // seconds it then walks to that zombie instead of shooting
constexpr int kDecideEveryFrames = 3;
constexpr float kBarrelBlast = 3.5f;    // metres a barrel's blast reaches
constexpr float kBarrelSafe = 5.5f;     // shoots a barrel only from farther than this
constexpr int kBarrelCrowd = 3;         // zombies in a barrel's reach worth its blast
constexpr float kRageWatch = 16;        // metres within which a raging clown is run from
constexpr int kRageWeight = 6;          // a raging clown counts as this many zombies when fleeing
constexpr float kMarkMargin = 1.5f;     // metres beyond a rocket's blast it keeps clear of
constexpr float kMenuPressSeconds = 0.6f;  // between the bot's presses in menus and lessons, for a watcher
constexpr int kTutorialSteps = 26;         // the tutorial's last step
constexpr int kTutorialShopWalkStep = 8;   // the step that sends the player to the shop
constexpr int kTutorialWaveStep = 25;      // the step of the tutorial's wave

// A field of a component as the registry describes it, found by name once per type and name
// and then read by its handle. Names are the callers' literals, so their addresses are the keys.
nlohmann::json ReadField(const engine::Component* c, const char* name) {
  if (!c || !c->type()) return {};
  struct Handle {
    const engine::TypeInfo* type;
    const char* name;
    const engine::FieldInfo* field;
  };
  static thread_local std::vector<Handle> handles;
  for (const Handle& h : handles)
    if (h.type == c->type() && h.name == name) return h.field ? h.field->get(*c) : nlohmann::json();
  const engine::FieldInfo* f = c->type()->FindField(name);
  handles.push_back({c->type(), name, f});
  return f ? f->get(*c) : nlohmann::json();
}

// The horde manager as the bot reads it: field by field, through the registry.
struct Horde {
  engine::Component* manager = nullptr;
  int Int(const char* f) const { return IntField(manager, f); }
  bool Bool(const char* f) const {
    const nlohmann::json v = ReadField(manager, f);
    return v.is_boolean() && v.get<bool>();
  }
};

Horde ReadHorde(engine::World& world) { return Horde{game::HordeManagerScript::Instance(world)}; }

// The map's own cells, read in place (the roomiest way asks hundreds a decision): outside the
// grid is a wall, and a map without a grid is open floor.
bool Walkable(const kit::MapGrid* grid, float x, float z) {
  const kit::GridData* g = grid ? grid->grid() : nullptr;
  if (!g) return true;
  const int c = g->ColOf(x), r = g->RowOf(z);
  return kit::CellWalkable(g->InBounds(c, r) ? g->At(c, r) : kit::Cell::Wall);
}

// The projectiles' own test: a shot is wasted exactly where a bullet would stop.
bool Shootable(kit::CrowdWalls& walls, Vec3 a, Vec3 b) {
  engine::Vec2 hit;
  return !walls.ShotBlocked(a.Flat(), b.Flat(), hit);
}

}  // namespace

// The first step of a shortest walk over the grid from `from` toward `to` (4-connected cells),
// so the bot can go round walls to find the horde. With `known` (the cells it has seen), a cell
// it has not seen counts as open floor. Returns a zero vector when there is no way.
// The search runs from the target back to the bot, breadth first, so the parent of the bot's cell
// is its next step. A cell's parent never changes once set, so the tree of one target serves the
// decisions after it while the target stays in its cell and the grid and the cells seen stay as
// they were: it grows only as far as the bot's cell.
Vec2 AutoplayBot::PathSearch::FirstStep(const kit::MapGrid* grid, Vec3 from, Vec3 to, const std::vector<std::uint8_t>* known) {
  if (!grid || !grid->grid()) return Vec2{to.x - from.x, to.z - from.z}.Normalized();
  const kit::GridData& g = *grid->grid();
  const int w = g.width();
  int sc = g.ColOf(from.x), sr = g.RowOf(from.z), tc = g.ColOf(to.x), tr = g.RowOf(to.z);
  if (!g.InBounds(sc, sr) || !g.InBounds(tc, tr)) return {};
  const int src = sr * w + sc, root = tr * w + tc;
  if (grid != map_ || &g != cells_ || grid->revision() != revision_ || root != root_ || withKnown_ != (known != nullptr) ||
      (known && *known != known_))
    Restart(*grid, root, known);
  int next = -1;
  if (src == root || Open(static_cast<std::size_t>(src))) {
    while (Parent(src) < 0 && Grow(g)) {
    }
    next = Parent(src);
  } else {
    // Standing on a cell nobody walks (a barrel's): the first cell expanded next to it leads.
    const int around[4] = {sc + 1 < w ? src + 1 : -1, sc > 0 ? src - 1 : -1, sr + 1 < g.height() ? src + w : -1,
                           sr > 0 ? src - w : -1};
    auto first = [&] {
      int best = -1;
      for (int n : around)
        if (n >= 0 && Parent(n) >= 0 && (best < 0 || order_[static_cast<std::size_t>(n)] < order_[static_cast<std::size_t>(best)]))
          best = n;
      return best;
    };
    while ((next = first()) < 0 || order_[static_cast<std::size_t>(next)] >= static_cast<int>(head_))
      if (!Grow(g)) break;
    if (next >= 0 && order_[static_cast<std::size_t>(next)] >= static_cast<int>(head_)) next = -1;
  }
  if (next < 0) return {};
  // Look two steps ahead so the bot cuts corners instead of zig-zagging.
  int ahead = Parent(next);
  int target = ahead >= 0 && kit::CellWalkable(g.At(ahead % w, ahead / w)) ? ahead : next;
  Vec3 c = g.CenterOf(target % w, target / w);
  return Vec2{c.x - from.x, c.z - from.z}.Normalized();
}

void AutoplayBot::PathSearch::Restart(const kit::MapGrid& grid, int root, const std::vector<std::uint8_t>* known) {
  const kit::GridData& g = *grid.grid();
  const std::size_t cells = static_cast<std::size_t>(g.width() * g.height());
  if (map_ != &grid || cells_ != &g || revision_ != grid.revision() || walkable_.size() != cells) {
    walkable_.resize(cells);
    for (int r = 0; r < g.height(); ++r)
      for (int c = 0; c < g.width(); ++c) walkable_[static_cast<std::size_t>(r * g.width() + c)] = kit::CellWalkable(g.At(c, r)) ? 1 : 0;
  }
  map_ = &grid;
  cells_ = &g;
  revision_ = grid.revision();
  root_ = root;
  withKnown_ = known != nullptr;
  if (known)
    known_ = *known;
  else
    known_.clear();
  if (parent_.size() != cells) {
    parent_.assign(cells, -1);
    order_.assign(cells, 0);
    reachedIn_.assign(cells, 0);
    search_ = 0;
  }
  // A cell's parent counts only when this search set it, so the buffers need no clearing.
  if (++search_ == 0) {
    std::fill(reachedIn_.begin(), reachedIn_.end(), 0);
    search_ = 1;
  }
  queue_.clear();
  head_ = 0;
  Reach(root, root);
}

void AutoplayBot::PathSearch::Reach(int cell, int toward) {
  const auto i = static_cast<std::size_t>(cell);
  parent_[i] = toward;
  order_[i] = static_cast<int>(queue_.size());
  reachedIn_[i] = search_;
  queue_.push_back(cell);
}

int AutoplayBot::PathSearch::Parent(int cell) const {
  const auto i = static_cast<std::size_t>(cell);
  return reachedIn_[i] == search_ ? parent_[i] : -1;
}

bool AutoplayBot::PathSearch::Open(std::size_t cell) const {
  return walkable_[cell] || (withKnown_ && cell < known_.size() && !known_[cell]);
}

bool AutoplayBot::PathSearch::Grow(const kit::GridData& g) {
  if (head_ >= queue_.size()) return false;
  const int w = g.width(), cur = queue_[head_++];
  const int c = cur % w, r = cur / w;
  const int dc[4] = {1, -1, 0, 0}, dr[4] = {0, 0, 1, -1};
  for (int k = 0; k < 4; ++k) {
    int nc = c + dc[k], nr = r + dr[k];
    if (!g.InBounds(nc, nr) || !Open(static_cast<std::size_t>(nr * w + nc)) || Parent(nr * w + nc) >= 0) continue;
    Reach(nr * w + nc, cur);
  }
  return true;
}

namespace {

bool IsBarrel(kit::Health& h) {
  const auto* g = engine::ComponentAs<game::Health>(&h);
  return g && g->_barrel;
}

std::string Clock(float seconds) {
  int s = static_cast<int>(seconds);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d", s / 60, s % 60);
  return buf;
}

std::uint64_t KeyOf(engine::ObjectRef r) { return static_cast<std::uint64_t>(r.index) << 32 | r.generation; }

}  // namespace

AutoplayBot::AutoplayBot(std::ostream& out, BotOptions options)
    : out_(out), novice_(options.skill == BotSkill::Novice ? std::make_unique<NoviceSenses>(options.seed) : nullptr) {}

AutoplayBot::~AutoplayBot() = default;

int IntField(const engine::Component* c, const char* name) {
  const nlohmann::json v = ReadField(c, name);
  return v.is_number() ? v.get<int>() : 0;
}

bool AutoplayBot::AfterFrame(engine::World& world) {
  if (result_.finished || noHorde_) return false;
  if (++frame_ % kDecideEveryFrames == 0) Decide(world);
  return !result_.finished && !noHorde_;
}

// What the bot sees around it at one decision.
struct AutoplayBot::Sight {
  Vec3 nearest;            // the nearest zombie
  float best = 1e9f;       // metres to it; 1e9 with none
  bool nearestIgnored = false;
  std::uint64_t shot = 0;  // the key of what it shoots at; 0: nothing
  bool barrelShot = false;
  Vec3 aimAt, aimVelocity;  // its place, and its velocity in metres a second
  float bestShot = 1e9f;   // metres to it
  std::vector<Vec3> threats, zombies;  // threats: within 12 m, and what it flees besides
  std::vector<std::pair<Vec3, std::uint64_t>> barrels;
};

void AutoplayBot::Decide(engine::World& world) {
  engine::InputState& in = world.pendingInput();
  const float now = world.time();
  CountKills(world, now);
  if (FromMenu(world)) return;
  Horde horde = ReadHorde(world);
  if (!horde.manager) {
    engine::LogError("autoplay: this scene has no horde manager");
    noHorde_ = true;
    return;
  }
  int wave = horde.Int("Wave_Number");
  if (wave > lastWave_) {
    out_ << "wave " << lastWave_ << " cleared: kills " << *kills_ << ", cash $" << horde.Int("_cash") << ", level "
         << horde.Int("Level") << ", holds " << Holdings(world) << "\n";
    result_.wavesCleared = lastWave_;
    lastWave_ = wave;
  }
  if (novice_) {
    const engine::Object* player = world.FindWithTag("Player");
    const kit::Health* h = player ? player->Get<kit::Health>() : nullptr;
    novice_->Update(world, now, h ? h->currentHealth : 0);
  }
  if (horde.Bool("_testing") && Tutorial(world, in, horde.manager, now)) return;
  bool died = horde.Bool("_player_died");
  bool won = horde.Bool("GAME_ENDED") && world.timeScale() == 0;
  if (died || won) {
    result_.finished = true;
    result_.won = won && !died;
    in = engine::InputState{};
    return;
  }

  // Rest time: shop, then skip to the next wave after a short breather.
  if (!horde.Bool("_in_wave")) {
    if (restStarted_ < 0) {
      restStarted_ = now;
      shopping_ = Errand::Weapon;
    }
    if (Shop(world, in, horde.manager, now)) {
      in.fire = false;
      return;
    }
    if (now - restStarted_ > kRestBeforeSkip)
      if (engine::Object* skip = world.FindObject("SKIP"))
        if (auto* b = skip->Get<engine::Button>()) b->Press();
  } else {
    restStarted_ = -1;
  }
  if (engine::Object* player = world.FindWithTag("Player")) Fight(world, in, *player, now);
}

void AutoplayBot::CountKills(engine::World& world, float now) {
  // Through the health components' own death notices, each zombie's once.
  for (kit::Health* h : world.FindComponents<kit::Health>()) {
    if (h->object().tag == "Player" || IsBarrel(*h) || seen_.count(KeyOf(h->object().ref()))) continue;
    seen_[KeyOf(h->object().ref())] = Seen{h->object().ref(), h->object().position(), h->currentHealth, now};
    h->onDeath.push_back([kills = kills_](kit::Health&) { ++*kills; });
  }
}

void AutoplayBot::Fight(engine::World& world, engine::InputState& in, engine::Object& player, float now) {
  const kit::MapGrid* grid = kit::FindMapGrid(world);
  kit::CrowdWalls& walls = kit::CrowdSystem::For(world).walls();
  const Vec3 p = player.position();
  Sight sight = Look(world, player, walls, now);
  if (!novice_) ChooseBarrel(sight, p, walls);
  const bool newTarget = sight.shot != target_;
  if (newTarget) {
    if (sight.barrelShot) ++result_.barrelsShot;
    if (auto it = seen_.find(target_); it != seen_.end()) it->second.aimedSince = -1;
    if (sight.shot) seen_[sight.shot].aimedSince = now;
    target_ = sight.shot;
  }
  const bool flee = Dangers(world, p, sight.threats);
  // Forget the zombies that are gone.
  if (frame_ % (kDecideEveryFrames * 120) == 0)
    std::erase_if(seen_, [](const auto& kv) { return kv.second.ref.Get() == nullptr; });
  FireAndReload(in, player, sight, newTarget, now);
  UseConsumables(world, in, now, sight.threats);
  Walk(in, grid, walls, p, sight, flee, now);
  result_.stateHash = engine::HashCombine(result_.stateHash, static_cast<std::uint64_t>(std::llround(p.x * 100)) * 31 +
                                                                 static_cast<std::uint64_t>(std::llround(p.z * 100)));
  result_.stateHash = engine::HashCombine(result_.stateHash, static_cast<std::uint64_t>(*kills_));
}

AutoplayBot::Sight AutoplayBot::Look(engine::World& world, const engine::Object& player, kit::CrowdWalls& walls, float now) {
  Sight sight;
  const Vec3 p = player.position();
  for (kit::Health* h : world.FindComponents<kit::Health>()) {
    engine::Object& o = h->object();
    if (&o == &player || h->isDead() || o.tag == "Player") continue;
    if (IsBarrel(*h)) {
      sight.barrels.emplace_back(o.position(), KeyOf(o.ref()));
      continue;
    }
    Seen& z = seen_[KeyOf(o.ref())];
    Vec3 q = o.position();
    Vec3 v = (q - z.at) * (static_cast<float>(engine::kFramesPerSecond) / kDecideEveryFrames);
    z.at = q;
    if (h->currentHealth < z.health) z.lastHurt = now;
    z.health = h->currentHealth;
    // The novice knows only what it has noticed on the screen, and does not lead its shots.
    if (novice_) {
      if (!novice_->Notices(z.onScreenSince, q, now)) continue;
      v = {};
    }
    sight.zombies.push_back(q);
    // Shooting at it for a while without hurting it: something in the way that the line test
    // does not see (another body, a shot that falls short). Go to it instead.
    if (z.aimedSince >= 0 && now - std::max(z.aimedSince, z.lastHurt) > kGiveUpAfter) {
      z.aimedSince = -1;
      z.ignoreUntil = now + kIgnoreFor;
    }
    const bool ignored = now < z.ignoreUntil;
    float d = p.FlatDistance(q);
    if (d < 12) sight.threats.push_back(q);
    if (d < sight.best) {
      sight.best = d;
      sight.nearest = q;
      sight.nearestIgnored = ignored;
    }
    if (!ignored && d < kFireRange && d < sight.bestShot && Shootable(walls, p, q)) {
      sight.bestShot = d;
      sight.shot = KeyOf(o.ref());
      sight.aimAt = q;
      sight.aimVelocity = v;
    }
  }
  return sight;
}

void AutoplayBot::ChooseBarrel(Sight& sight, Vec3 p, kit::CrowdWalls& walls) {
  // A barrel among a crowd, far enough from the bot, is worth more than the nearest zombie.
  if (sight.best <= kBarrelBlast) return;
  int bestCrowd = kBarrelCrowd - 1;
  for (const auto& [b, key] : sight.barrels) {
    const float d = p.FlatDistance(b);
    if (d >= kFireRange || !Shootable(walls, p, b)) continue;
    // Barrels set each other off: the nearest one the blast reaches counts.
    float nearestBlast = d;
    for (const auto& other : sight.barrels)
      if (other.first.FlatDistance(b) < kBarrelBlast + 0.5f) nearestBlast = std::min(nearestBlast, p.FlatDistance(other.first));
    if (nearestBlast <= kBarrelSafe) continue;
    int crowd = 0;
    for (const Vec3& z : sight.zombies) crowd += z.FlatDistance(b) < kBarrelBlast - 0.5f;
    if (crowd > bestCrowd) {
      bestCrowd = crowd;
      sight.shot = key;
      sight.barrelShot = true;
      sight.bestShot = d;
      sight.aimAt = b;
      sight.aimVelocity = {};
    }
  }
}

bool AutoplayBot::Dangers(engine::World& world, Vec3 p, std::vector<Vec3>& threats) {
  // Run from a raging clown (or one screaming before its charge) and out of a rocket's landing
  // place: they count as threats, and the bot backs off instead of closing in.
  bool flee = false;
  for (const game::ClownBossScript* boss : world.FindComponents<game::ClownBossScript>()) {
    if (!bossMet_) {
      bossMet_ = true;
      out_ << "boss: " << (boss->CLOWN ? "clown" : boss->GIANT && boss->THE_HORDE ? "giant and horde" : boss->GIANT ? "giant" : boss->THE_HORDE ? "horde" : "none") << "\n";
    }
    const bool charging = boss->_raging;
    const Vec3 q = boss->object().position();
    if (!charging || p.FlatDistance(q) > kRageWatch || (novice_ && !novice_->OnScreen(q))) continue;
    flee = true;
    for (int k = 0; k < kRageWeight; ++k) threats.push_back(q);
  }
  for (const game::RocketFlight* r : world.FindComponents<game::RocketFlight>()) {
    const engine::Object* t = r->target.Get();
    if (!t || (r->phase() != game::RocketPhase::Warning && r->phase() != game::RocketPhase::Flying)) continue;
    if (p.FlatDistance(t->position()) > r->blastRadius + kMarkMargin || (novice_ && !novice_->OnScreen(t->position()))) continue;
    flee = true;
    for (int k = 0; k < kRageWeight; ++k) threats.push_back(t->position());
  }
  return flee;
}

void AutoplayBot::FireAndReload(engine::InputState& in, engine::Object& player, const Sight& sight, bool newTarget,
                                float now) {
  // Aim and fire at the nearest zombie a bullet reaches, leading it by the bullet's flight time.
  const Vec3 p = player.position();
  bool fire = sight.shot != 0;
  auto* handler = player.Get<kit::CharacterHandleWeapon>();
  if (novice_) {
    // Its hand brings the aim round and the finger fires in bursts once the aim is near.
    const Vec2 wanted = fire ? Vec2{sight.aimAt.x - p.x, sight.aimAt.z - p.z}.Normalized() : Vec2{};
    in.aim = novice_->Aim(wanted, newTarget && fire, now);
    const kit::Weapon* held = handler ? handler->weapon() : nullptr;
    const bool automatic = held && held->triggerMode == kit::TriggerMode::Auto;
    in.fire = novice_->Trigger(fire && novice_->OnTarget(wanted), automatic, now);
  } else {
    if (fire) {
      Vec3 lead = sight.aimAt + sight.aimVelocity * (sight.bestShot / kBulletSpeed);
      in.aim = Vec2{lead.x - p.x, lead.z - p.z}.Normalized();
    }
    // Tap the trigger: a semi-automatic weapon fires once per press; an automatic one keeps
    // firing through the short releases.
    tapDown_ = fire && !tapDown_;
    in.fire = tapDown_;
  }
  if (fire) lastShot_ = now;

  // Reload on an empty magazine, or top up in a lull, like a player between fights.
  bool reload = false;
  if (handler)
    if (kit::Weapon* w = handler->weapon(); w && w->magazineSize > 0 && w->state != kit::WeaponState::Reloading &&
                                            w->AmmoInStore() != 0) {
      const bool empty = w->currentAmmo == 0;
      const bool lull = !fire && now - lastShot_ > 1.5f && w->currentAmmo < w->magazineSize;
      reload = empty || lull;
    }
  // A press is a change of the button: down on one decision, up on the next.
  reloadDown_ = reload && !reloadDown_;
  if (reloadDown_)
    in.held.insert("reload");
  else
    in.held.erase("reload");
}

void AutoplayBot::Walk(engine::InputState& in, const kit::MapGrid* grid, kit::CrowdWalls& walls, Vec3 p, const Sight& sight,
                       bool flee, float now) {
  // The novice keeps a course for a reaction time before it changes it.
  if (novice_ && !novice_->MayTurn(now)) return;
  // A zombie a shot cannot hurt from here is as good as out of sight: go round to it.
  const float best = sight.best;
  const bool inSight = best < 1e8f && !sight.nearestIgnored && Shootable(walls, p, sight.nearest);
  const std::vector<std::uint8_t>* known = novice_ ? &novice_->known() : nullptr;
  if (flee || (novice_ && novice_->Flinching(now))) {
    in.move = RoomiestWay(grid, p, sight);
  } else if (novice_ && best >= 1e8f) {
    // The novice has no zombie in sight: it goes looking.
    in.move = path_.FirstStep(grid, p, novice_->WanderGoal(grid ? grid->grid() : nullptr, p, now), known);
  } else if (best < 1e8f && (best > kApproach || !inSight) && !(best < kKeepAway && inSight)) {
    // Nobody in sight close by: walk round the walls toward the nearest zombie.
    in.move = path_.FirstStep(grid, p, sight.nearest, known);
  } else {
    // The roomiest way costs hundreds of cell reads: it is weighed only where it is taken.
    in.move = best < kKeepAway + 3 ? RoomiestWay(grid, p, sight) : Vec2{};
  }
}

engine::Vec2 AutoplayBot::RoomiestWay(const kit::MapGrid* grid, Vec3 p, const Sight& sight) {
  // Scores sixteen directions by the room they leave from the threats and the walls.
  Vec2 bestDir;
  float bestScore = -1e9f;
  for (int i = 0; i < 16; ++i) {
    float ang = static_cast<float>(i) * 3.14159265f / 8;
    Vec2 dir{std::cos(ang), std::sin(ang)};
    if (!Walkable(grid, p.x + dir.x * 1.2f, p.z + dir.y * 1.2f) || !Walkable(grid, p.x + dir.x * 2.4f, p.z + dir.y * 2.4f))
      continue;
    Vec3 next{p.x + dir.x * 2, 0, p.z + dir.y * 2};
    float score = 0;
    for (const Vec3& t : sight.threats) score += std::min(next.FlatDistance(t), 12.0f) * 1.0f / (0.5f + p.FlatDistance(t));
    if (sight.best < 1e8f && !sight.threats.empty() && sight.best > kKeepAway)
      score += std::abs(dir.x * (sight.nearest.z - p.z) - dir.y * (sight.nearest.x - p.x)) * 0.05f;  // strafe
    int open = 0;
    for (int dx = -2; dx <= 2; ++dx)
      for (int dz = -2; dz <= 2; ++dz) open += Walkable(grid, next.x + dx * 1.5f, next.z + dz * 1.5f);
    score += static_cast<float>(open) * 0.08f;
    if (score > bestScore) {
      bestScore = score;
      bestDir = dir;
    }
  }
  return bestDir;
}

engine::Vec2 AutoplayBot::StepTo(engine::World& world, engine::Vec3 from, engine::Vec3 to) {
  return path_.FirstStep(kit::FindMapGrid(world), from, to, novice_ ? &novice_->known() : nullptr);
}

bool AutoplayBot::Tutorial(engine::World& world, engine::InputState& in, const engine::Component* manager, float now) {
  const int step = IntField(manager, "_tutorial_index");
  if (step >= kTutorialSteps) {
    out_ << "tutorial finished\n";
    result_.finished = result_.won = true;
    in = engine::InputState{};
    return true;
  }
  if (step == kTutorialWaveStep) return false;
  engine::Object* player = world.FindWithTag("Player");
  if (!player) return true;
  in.fire = false;
  // Walking: to the blue spot, then to the shop.
  for (const char* place : {"MoveToSpot", "ShopLocation"}) {
    engine::Object* o = world.FindObject(place);
    const bool wanted = place[0] == 'M' ? o && o->activeInHierarchy() : step == kTutorialShopWalkStep;
    if (wanted && o) {
      in.move = StepTo(world, player->position(), o->position());
      return true;
    }
  }
  in.move = {};
  if (now < menuPressAt_) return true;
  menuPressAt_ = now + kMenuPressSeconds;
  // The step's asked control, else its continue button.
  static const std::pair<int, const char*> kAsked[] = {
      {11, "HUD/SHOPBUTTON"}, {15, "TutorialUI/Marker_Ammo/Free_9mm"}, {16, "HUD/SHOP/Category_2"},
      {17, "HUD/SHOP/Group_2/Item_12"}, {18, "HUD/SHOP/Weapon_Button"}, {21, "TutorialUI/Marker_Slugs/Free_Slugs"},
      {22, "HUD/SHOP/Close_Button"}};
  for (const auto& [at, path] : kAsked)
    if (at == step) {
      Press(world, path);
      return true;
    }
  if (!Press(world, "TutorialUI/Dialog/Continue")) Press(world, "TutorialUI/Shop_Dialog/Shop_Continue");
  return true;
}

bool AutoplayBot::FromMenu(engine::World& world) {
  if (world.isLoading()) return true;
  const engine::Component* menu = world.Unique<game::MainMenuManagerScript>();
  if (!menu || !menu->object().activeInHierarchy()) return false;
  const float now = world.time();
  if (menuPressAt_ < 0) menuPressAt_ = now + kMenuPressSeconds;
  if (now < menuPressAt_) return true;
  menuPressAt_ = now + kMenuPressSeconds;
  if (!ReadField(menu, "_mask_open").get<bool>()) {
    Press(world, "Canvas/Buttons/Play_Button");
    return true;
  }
  engine::Object* start = world.FindByPath("Canvas/Mask/START_BUTTON");
  auto* button = start ? start->Get<engine::Button>() : nullptr;
  if (!button) {
    engine::LogError("autoplay: the menu has no start button");
    noHorde_ = true;
  } else if (!button->interactable) {
    Press(world, "Canvas/Mask/Map_1");
  } else {
    out_ << "autoplay: starting map " << IntField(menu, "_map") << " from the menu\n";
    button->Press();
  }
  return true;
}

AutoplayResult AutoplayBot::Finish(engine::World& world) {
  Horde horde = ReadHorde(world);
  AutoplayResult& result = result_;
  result.kills = *kills_;
  result.moneyEarned = horde.Int("_money_earned");
  result.gameSeconds = world.time();
  result.stateHash = engine::HashCombine(result.stateHash, static_cast<std::uint64_t>(horde.Int("_cash")));
  out_ << (result.finished ? (result.won ? "won" : "died") : "stopped") << " after " << Clock(result.gameSeconds)
       << " of game time: " << result.kills << " kills, money earned " << result.moneyEarned << ", waves cleared "
       << result.wavesCleared << ", weapons bought " << result.weaponsBought << ", barrels shot " << result.barrelsShot
       << "\n";
  return result;
}

AutoplayResult PlayToEnd(engine::World& world, std::ostream& out, float maxGameSeconds, BotOptions options) {
  AutoplayBot bot(out, options);
  // Real frames, bounded: slow motion stretches game time, pauses stop it.
  const std::int64_t maxFrames = static_cast<std::int64_t>(maxGameSeconds * 60) * 2;
  for (std::int64_t frame = 0; frame < maxFrames && !world.device().quitRequested; ++frame) {
    world.Step();
    if (!bot.AfterFrame(world)) break;
  }
  return bot.Finish(world);
}

}  // namespace app
