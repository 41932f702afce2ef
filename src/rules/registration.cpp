/*
 * Gathers the registration calls of the game's components in one place, so that start-up code
 * needs a single call. RegisterAllComponents runs the engine's registration, then the kit's, then
 * RegisterGameComponents, and a flag lets that sequence run once per process. The calls seen in
 * the records page, the ad manager and the pause script each add a class to the engine's shared
 * Registry under a text name, with its fields and methods.
 */
#include "rules/registration.h"

#include "platform/engine/engine.h"
#include "platform/kit/kit.h"
#include "rules/horde/horde_manager_script.h"
#include "rules/horde/run_stats.h"
#include "rules/horde/zombie_looks.h"
#include "rules/kit_rules/health.h"
#include "rules/kit_rules/item_picker.h"
#include "rules/kit_rules/level_manager.h"
#include "rules/kit_rules/melee_weapon.h"
#include "rules/kit_rules/touch_damage.h"
#include "rules/menu/level_manager_script.h"
#include "rules/menu/main_menu_manager_script.h"
#include "rules/menu/menu_camera_shots.h"
#include "rules/menu/menu_highlight.h"
#include "rules/menu/menu_music.h"
#include "rules/menu/target_fps_script.h"
#include "rules/profile/player_prefs_manager_script.h"
#include "rules/bosses/clown_boss_script.h"
#include "rules/options/bindings_line.h"
#include "rules/options/game_actions.h"
#include "rules/options/options_panel_script.h"
#include "rules/services/ad_button_label.h"
#include "rules/records/records_page.h"
#include "rules/services/ad_manager_script.h"
#include "rules/services/button_sound_script.h"
#include "rules/services/pause_script.h"
#include "rules/services/play_music_script.h"
#include "rules/setpieces/explode_barrels_respawn_script.h"
#include "rules/setpieces/random_loot_script.h"
#include "rules/setpieces/rocket_missile_explosion_script.h"
#include "rules/setpieces/puke_vision_effect_script.h"
#include "rules/setpieces/destroy_something_script.h"
#include "rules/setpieces/loot_pickup.h"
#include "rules/setpieces/rocket_flight.h"
#include "rules/setpieces/rotate_y.h"
#include "rules/shop/bombs_n_meds.h"
#include "rules/shop/destroy_grenade_explosion_script.h"
#include "rules/shop/grenade_force_script.h"
#include "rules/shop/hotkeys_script.h"
#include "rules/shop/inventory_bar.h"
#include "rules/shop/shop_cards.h"
#include "rules/shop/shop_highlight.h"
#include "rules/shop/shop_manager_script.h"
#include "rules/shop/use_bomb_player_script.h"
#include "rules/tutorial/tutorial_device_line.h"
#include "rules/tutorial/tutorial_layout.h"
#include "rules/tutorial/tutorial_move_to_spot_script.h"
#include "rules/tutorial/tutorial_skip.h"
#include "rules/tutorial/tutorial_way.h"

namespace game {

// Has no guard of its own: a direct call runs the whole list again, while RegisterAllComponents
// runs it once. A new rules component needs its header above and its call here.
void RegisterGameComponents() {
  RegisterGameActions();
  RegisterLookCheck();
  RegisterPlayerPrefsManagerScript();
  RegisterHordeManagerScript();
  RegisterRunStats();
  RegisterHealthRules();
  RegisterItemPickerRules();
  RegisterTouchDamageRules();
  RegisterMeleeWeaponRules();
  RegisterLevelManagerRules();
  RegisterShopManagerScript();
  RegisterInventoryBar();
  RegisterHotkeysScript();
  RegisterShopHighlight();
  RegisterShopCards();
  RegisterLevelManagerScript();
  RegisterMainMenuManagerScript();
  RegisterMenuMusic();
  RegisterMenuHighlight();
  RegisterMenuCameraShots();
  RegisterTutorialMoveToSpotScript();
  RegisterTutorialDeviceLine();
  RegisterTutorialLayout();
  RegisterTutorialSkip();
  RegisterTutorialWay();
  RegisterClownBossScript();
  // Registers the ad manager's fields and methods by name, along with two computed values: the
  // frame of a waiting retry and whether a video is loaded.
  RegisterAdManagerScript();
  RegisterAdButtonLabel();
  RegisterPlayMusicScript();
  RegisterButtonSoundScript();
  RegisterPauseScript();
  RegisterOptionsPanelScript();
  RegisterBindingsLine();
  RegisterExplodeBarrelsRespawnScript();
  RegisterRandomLootScript();
  RegisterRocketMissileExplosionScript();
  RegisterPukeVisionEffectScript();
  RegisterDestroySomethingScript();
  RegisterRotateY();
  RegisterRocketFlight();
  RegisterLootPickup();
  RegisterTargetFPSScript();
  RegisterBombsNMeds();
  // The page's three references, Lifetime, Cells and Table, are registered as fields under those
  // names. Renaming the C++ member alone leaves the registered name as it was.
  RegisterRecordsPage();
  RegisterUseBombPlayerScript();
  RegisterGrenadeForceScript();
  RegisterDestroyGrenadeExplosionScript();
}

void RegisterAllComponents() {
  static bool done = false;
  if (done) return;
  // Set before the work, not after it, so a call that came back here during registration would
  // return at once. It also means that a registration that throws is not tried again by a later
  // call.
  done = true;
  // The lower layers go first: engine, then kit, then the game's rules, which include both of
  // their headers.
  engine::RegisterEngineComponents();
  kit::RegisterKitComponents();
  RegisterGameComponents();
}

}  // namespace game
