#include "rules/kit_rules/health.h"

#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"
#include "platform/kit/character.h"
#include "rules/horde/horde_manager_script.h"
#include "rules/horde/run_stats.h"
#include "rules/profile/player_prefs_manager_script.h"

namespace game {

namespace {

constexpr int kFighterHealthPerLevel = 5;
constexpr float kNinjaReductionPerLevel = -0.05f;  // of the damage, per level
constexpr int kMedkitHeal = 25;
constexpr int kMedkitHealPerMedicLevel = 2;
constexpr float kPaidDisposalDelay = 0.1f;    // seconds of game time
constexpr float kUnpaidDisposalDelay = 0.5f;  // seconds of game time

HordeManagerScript* Horde(const engine::World& w) { return HordeManagerScript::Instance(w); }

// The player's health lost, by where it came from. Captures nothing: a copy of the player keeps
// a working listener.
void CountPlayerDamage(kit::Character* c, engine::Object* instigator, int current, int /*damage*/, int previous) {
  if (!c) return;
  if (RunStats* stats = RunStats::Instance(c->world()))
    stats->Hurt(RunStats::SourceOf(instigator, c->object(), nullptr), previous - current);
}

// What a paid kill is credited with: the weapon that dealt the blow, else where the blow came from.
std::string CreditOf(const kit::Health& dead, engine::Object* instigator, const engine::Object* player) {
  if (!dead.hitWeapon().empty()) return dead.hitWeapon();
  const DamageSource s = player ? RunStats::SourceOf(instigator, *player, nullptr) : DamageSource::Other;
  return std::string(kSourceWords[static_cast<int>(s)]);
}

}  // namespace

void Health::OnInitialized() {
  if (PLAYER) {
    if (PlayerPrefsManagerScript* p = PlayerPrefsManagerScript::Instance(world())) {
      medicskill = p->MedicSkill + p->medic_default;
      berserkskill = p->NinjaAncestrySkill + p->ninja_default;
      fighterskill = p->FighterSkill + p->fighter_default;
    } else {
      engine::LogWarning("health of '" + object().path() + "': no profile manager, the skills count as 0");
    }
    initialHealth += kFighterHealthPerLevel * fighterskill;
    maximumHealth += kFighterHealthPerLevel * fighterskill;
    currentHealth = maximumHealth;
    if (!_counting) onDamageTaken.push_back(CountPlayerDamage);
    _counting = true;
  }
  _charactermov = object().GetRef<kit::CharacterMovement>();
}

// At level 3 a hit of 40 becomes 40 - 0.05 * 120 = 34. The product is formed in 64 bits, so a
// large hit cannot overflow before the conversion to float.
int Health::ModifyIncomingDamage(int damage) {
  if (!PLAYER) return damage;
  // Single precision and truncated, so a 1-point hit does nothing from level 1 on.
  const float reduced = static_cast<float>(damage) +
                        kNinjaReductionPerLevel * static_cast<float>(static_cast<std::int64_t>(berserkskill) * damage);
  return engine::SaturatingInt(static_cast<double>(reduced));
}

void Health::OnLethalDamage(engine::Object* instigator) {
  RunStats* stats = RunStats::Instance(world());
  if (PLAYER && stats) {
    std::string kind;
    const DamageSource s = RunStats::SourceOf(instigator, object(), &kind);
    stats->Killed(s, kind);
  }
  // One AddBlingBling per counted kill: it pays, counts the kill and may end the wave.
  if (_cash == 0 || _barrel) return;
  if (HordeManagerScript* h = Horde(world())) {
    // Counted before the pay, which may end the wave and show its card.
    if (stats) {
      const kit::Character* c = character();
      stats->Kill(c ? c->look : std::string(), CreditOf(*this, instigator, h->Player.Get()));
      if (Boss) stats->BossEnded();
    }
    h->AddBlingBling(_cash);
    h->UpdatePlayerXP(static_cast<float>(XP_To_Give));
  }
  if (Boss) EndGame();
}

void Health::OnKillStarting() {
  kit::Character* c = character();
  // The character's kind decides here, not the PLAYER flag that governs the skills.
  if (c && c->kind == kit::CharacterKind::Player)
    if (HordeManagerScript* h = Horde(world())) h->DeathPanel();
}

// destroyOnDeath takes precedence and deactivates at once. Otherwise a paying object is removed
// from the world after 0.1 seconds, and an unpaid one is only deactivated, after 0.5.
void Health::Dispose() {
  if (destroyOnDeath) {
    object().SetActive(false);
  } else if (_cash != 0) {
    world().Remove(&object(), kPaidDisposalDelay);
  } else {
    StartRoutine(DesactivaAfter());
  }
}

void Health::EndGame() {
  if (HordeManagerScript* h = Horde(world())) h->StartRoutine(h->FinishedGame());
}

engine::Routine Health::DesactivaAfter() {
  co_await engine::Wait(kUnpaidDisposalDelay);
  object().SetActive(false);
}

// At medic level 4 this heals 25 + 2 * 4 = 33 points.
void Health::GiveNormalHealth() { Heal(kMedkitHeal + kMedkitHealPerMedicLevel * medicskill); }

void Health::DamageFrom(int damage, engine::ObjectRef instigator, float flickerDuration, float invincibilityDuration) {
  Damage(damage, instigator.Get(), flickerDuration, invincibilityDuration);
}

// The name Damage is bound to DamageFrom, which accepts the instigator as a reference and passes
// it on as a pointer.
void RegisterHealthRules() {
  engine::Registry::Instance()
      .Register<Health>("Health")
      .Inherit<kit::Health>()
      .Field("Boss", &Health::Boss)
      .Field("PLAYER", &Health::PLAYER)
      .Field("XP_To_Give", &Health::XP_To_Give)
      .Field("_cash", &Health::_cash)
      .Field("_barrel", &Health::_barrel)
      .Field("medicskill", &Health::medicskill)
      .Field("fighterskill", &Health::fighterskill)
      .Field("berserkskill", &Health::berserkskill)
      .Field("_charactermov", &Health::_charactermov)
      .Method("Initialization", &Health::Initialization)
      .Method("Damage", &Health::DamageFrom)
      .Method("EndGame", &Health::EndGame)
      .Method("DesactivaAfter", &Health::DesactivaAfter)
      .Method("GiveNormalHealth", &Health::GiveNormalHealth);
}

}  // namespace game
