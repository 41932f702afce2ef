/*
 * Hands the player ammunition, health or cash when they enter the trigger, according to the kind
 * string. Each branch reports through one flag whether something was really given, and only then
 * does the pickup sound and switch itself off. Otherwise it stays active for a later visit.
 */
#include "rules/setpieces/loot_pickup.h"

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/physics.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world.h"
#include "platform/kit/character.h"
#include "platform/kit/health.h"
#include "platform/kit/inventory.h"
#include "platform/kit/weapons.h"
#include "rules/horde/horde_manager_script.h"

namespace game {

namespace {
constexpr float kPickVolume = 0.8f;
// Held weapons that refill themselves (the handgun, blades) still want something: the
// starting handgun's rounds.
constexpr const char* kFallbackAmmo = "9 mm";
constexpr int kFallbackRounds = 24;
}  // namespace

void LootPickup::OnTriggerEnter(engine::Collider& other) {
  engine::Object& player = other.object();
  if (player.tag != "Player") return;
  bool given = false;
  if (kind == "ammo") {
    given = GiveAmmo(player);
  } else if (kind == "health") {
    auto* h = player.Get<kit::Health>();
    // A full player leaves the kit for later.
    if (h && !h->isDead() && h->currentHealth < h->maximumHealth) {
      h->Heal(amount);
      given = true;
    }
  } else if (kind == "cash") {
    if (HordeManagerScript* m = HordeManagerScript::Instance(world())) {
      m->GiveMoneyWave(amount);
      given = true;
    }
  } else {
    engine::LogWarning("loot '" + object().path() + "': unknown kind '" + kind + "'");
  }
  if (!given) return;
  world().PlaySound(sound, kPickVolume, &object());
  object().SetActive(false);
}

// Works out the ammunition's name and count, then adds it to the player's main inventory. With
// amount 2, a weapon with a 30-round magazine gets 60 rounds, while the fallback gives 24 * 2 =
// 48. False means nothing was added, which keeps the pickup in place.
bool LootPickup::GiveAmmo(engine::Object& player) const {
  kit::Inventory* main = kit::FindInventory(world(), "MainInventory", &player);
  if (!main) return false;
  std::string name = kFallbackAmmo;
  int rounds = kFallbackRounds * amount;
  if (auto* c = player.Get<kit::Character>())
    if (auto* hands = c->handleWeapon())
      if (const kit::Weapon* w = hands->weapon(); w && !w->ammoName.empty() && w->magazineSize > 0) {
        name = w->ammoName;
        rounds = w->magazineSize * amount;
      }
  kit::InventoryItem item;
  if (const int slot = main->FindItem(name); slot >= 0) {
    // Copies the entry already carried, so the added rounds share its settings; a fresh
    // description is built only when the player has none.
    item = *main->At(slot);
  } else {
    item.name = name;
    item.kind = kit::ItemKind::Ammunition;
    item.maxStack = 9999;
  }
  return main->AddItem(item, rounds) > 0;
}

void RegisterLootPickup() {
  engine::Registry::Instance()
      .Register<LootPickup>("LootPickup")
      .Field("kind", &LootPickup::kind)
      .Field("amount", &LootPickup::amount)
      .Field("sound", &LootPickup::sound);
}

}  // namespace game
