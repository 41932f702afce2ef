/*
 * Collects one game's counts as events are reported and closes its clocks when a wave, a boss or
 * the game ends. Kills, shots, hits, damage and earnings pass through Open(), which picks the
 * tallies to change, while weapon credits and spending are kept for the whole game only.
 * WaveStarted() must come before a wave's events and WaveCleared() after them, or they miss the
 * wave's tally. The counts also leave as JSON through the registration at the end.
 */
#include "rules/horde/run_stats.h"

#include <algorithm>

#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"
#include "platform/kit/character.h"
#include "rules/kit_rules/health.h"
#include "rules/setpieces/rocket_missile_explosion_script.h"

namespace game {

// Names and counts are parallel: the same index in both is one entry, so they must grow together.
// An n of 0 still lists a new name.
void NamedCounts::Add(const std::string& name, int n) {
  auto at = std::find(names.begin(), names.end(), name);
  if (at == names.end()) {
    names.push_back(name);
    counts.push_back(n);
  } else {
    counts[static_cast<std::size_t>(at - names.begin())] += n;
  }
}

int NamedCounts::Of(std::string_view name) const {
  for (std::size_t k = 0; k < names.size(); ++k)
    if (names[k] == name) return counts[k];
  return 0;
}

int Tally::DamageTaken() const {
  int sum = 0;
  for (int d : damage) sum += d;
  return sum;
}

// Widened before the multiplication so that hits * 100 can't overflow an int. The division drops
// the fraction: 2 hits of 3 shots give 66.
int Tally::Accuracy() const { return shots > 0 ? static_cast<int>(static_cast<long long>(hits) * 100 / shots) : 0; }

RunStats* RunStats::Instance(const engine::World& world) { return world.Unique<RunStats>(); }

void RunStats::Awake() { world().ClaimUnique(*this); }

void RunStats::Began() {
  // The reset also zeroes startedAt, so the clock is set after it.
  run = Tally{};
  run.startedAt = world().time();
}

std::vector<Tally*> RunStats::Open() {
  if (waveOpen) return {&run, &wave};
  return {&run};
}

void RunStats::Kill(const std::string& kind, const std::string& credit) {
  for (Tally* t : Open()) {
    t->kills.Add(kind, 1);
    t->killCount += 1;
    // Each tally runs its own streak: 3 kills at the end of one wave and 4 in the next, with no
    // hit between, give the wave 4 and the game 7.
    t->streak += 1;
    t->bestStreak = std::max(t->bestStreak, t->streak);
  }
  weapons.Add(credit, 1);
}

void RunStats::Shot(const std::string& weapon) {
  for (Tally* t : Open()) t->shots += 1;
  // Adding 0 lists a weapon that fired without a kill. A shot with no weapon name counts only as a
  // shot.
  if (!weapon.empty()) weapons.Add(weapon, 0);
}

void RunStats::Hit() {
  for (Tally* t : Open()) t->hits += 1;
}

void RunStats::Hurt(DamageSource source, int amount) {
  // A blow that cost no health leaves the streak unbroken.
  if (amount <= 0) return;
  for (Tally* t : Open()) {
    t->damage[static_cast<std::size_t>(source)] += amount;
    t->streak = 0;
  }
}

void RunStats::Killed(DamageSource source, const std::string& kind) {
  killerSource = static_cast<int>(source);
  killerKind = source == DamageSource::Zombies ? kind : std::string();
}

void RunStats::Earn(int cash) {
  for (Tally* t : Open()) t->cashEarned += cash;
}

void RunStats::Spend(int cash) { cashSpent += cash; }

void RunStats::WaveStarted(int number) {
  wavesReached = std::max(wavesReached, number);
  // A new wave's card begins; the game's best streak keeps running across the rest time.
  wave = Tally{};
  wave.startedAt = world().time();
  waveOpen = true;
}

void RunStats::WaveCleared(int number) {
  wavesCleared = std::max(wavesCleared, number);
  // Follows the latest call even when its number is lower, unlike wavesCleared, which only rises.
  lastWaveCleared = number;
  // The wave money comes just before: it is the wave's. What follows in the rest time is the game's.
  if (waveOpen) wave.seconds = world().time() - wave.startedAt;
  waveOpen = false;
}

void RunStats::BossMet(int index) {
  boss = index;
  bossMetAt = world().time();
  bossEnded = false;
}

void RunStats::BossEnded() {
  // Only the first end of a boss that was met sets its time; repeated calls leave it.
  if (boss < 0 || bossEnded) return;
  bossEnded = true;
  bossSeconds = world().time() - bossMetAt;
}

void RunStats::Ended(bool victory) {
  if (ended) return;
  ended = true;
  won = victory;
  run.seconds = world().time() - run.startedAt;
  // A boss still standing gets its time here, but bossEnded stays false, which is how the summary
  // tells outlasted from beaten.
  if (boss >= 0 && !bossEnded) bossSeconds = world().time() - bossMetAt;
}

DamageSource RunStats::SourceOf(const engine::Object* instigator, const engine::Object& player, std::string* kind) {
  // The whole parent chain is searched for the player first, so a rocket or blast held under the
  // player counts as the player's own. Only then does the nearest telling ancestor decide. A null
  // instigator falls through to Other, and *kind is written only for Zombies.
  for (const engine::Object* o = instigator; o; o = o->parent())
    if (o == &player) return DamageSource::OwnBlasts;
  for (const engine::Object* o = instigator; o; o = o->parent()) {
    if (const auto* c = o->Get<kit::Character>(); c && c->kind != kit::CharacterKind::Player) {
      if (kind) *kind = c->look;
      return DamageSource::Zombies;
    }
    if (const auto* h = o->Get<Health>(); h && h->_barrel) return DamageSource::Barrels;
    if (o->Get<RocketMissileExplosionScript>()) return DamageSource::Rockets;
  }
  return DamageSource::Other;
}

namespace {

engine::Json CountsJson(const NamedCounts& c) {
  engine::Json j = engine::Json::object();
  for (std::size_t k = 0; k < c.names.size(); ++k) j[c.names[k]] = c.counts[k];
  return j;
}

engine::Json TallyJson(const Tally& t) {
  engine::Json damage = engine::Json::object();
  // Every source gets an entry, even at 0.
  for (int s = 0; s < kDamageSources; ++s) damage[std::string(kSourceWords[s])] = t.damage[static_cast<std::size_t>(s)];
  return {{"kills", t.killCount},       {"kills_by_kind", CountsJson(t.kills)},
          {"shots", t.shots},           {"hits", t.hits},
          {"accuracy", t.Accuracy()},   {"damage_taken", t.DamageTaken()},
          {"damage_by_source", damage}, {"cash_earned", t.cashEarned},
          {"best_streak", t.bestStreak}, {"started_at", t.startedAt},
          {"seconds", t.seconds}};
}

}  // namespace

void RegisterRunStats() {
  using S = RunStats;
  engine::Registry::Instance()
      .Register<S>("RunStats")
      .Computed("run", [](const S& s) { return TallyJson(s.run); })
      .Computed("wave", [](const S& s) { return TallyJson(s.wave); })
      .Computed("kills_by_weapon", [](const S& s) { return CountsJson(s.weapons); })
      .Field("cashSpent", &S::cashSpent)
      .Field("wavesReached", &S::wavesReached)
      .Field("wavesCleared", &S::wavesCleared)
      .Field("lastWaveCleared", &S::lastWaveCleared)
      .Field("boss", &S::boss)
      .Field("bossMetAt", &S::bossMetAt)
      .Field("bossSeconds", &S::bossSeconds)
      .Field("bossEnded", &S::bossEnded)
      .Field("ended", &S::ended)
      .Field("won", &S::won)
      .Field("waveOpen", &S::waveOpen)
      .Field("killerSource", &S::killerSource)
      .Field("killerKind", &S::killerKind);
}

}  // namespace game
