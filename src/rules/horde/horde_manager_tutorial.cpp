// The horde manager's tutorial: the 26 scripted steps of the tutorial map, one per call of
// ChangeTutorialText, each showing and hiding the tutorial's elements, writing a text in the
// device's language and sometimes changing the game (the rest time by hand, the small wave).
#include <initializer_list>
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/physics.h"
#include "platform/engine/scrambled_settings.h"
#include "platform/engine/text_table.h"
#include "platform/engine/world.h"
#include "rules/horde/horde_manager_script.h"
#include "rules/horde/scene_helpers.h"
#include "rules/profile/player_prefs_manager_script.h"
#include "rules/profile/profile_keys.h"

namespace game {

namespace {

constexpr int kLastStep = 26;
constexpr float kFirstDialogSeconds = 0.5f;  // game time from start-up to the first dialog
constexpr int kTutorialCash = 10000;         // game cash for the shop's lessons
constexpr int kTutorialWave = 3;             // the last lesson's wave, nominal size
constexpr bool kShopDialog = true;

}  // namespace

// The index is set to 0 after the wait, so the next ChangeTutorialText runs step 1; an advance
// made during the wait would be discarded here.
engine::Routine HordeManagerScript::StartTutorial() {
  co_await engine::Wait(kFirstDialogSeconds);
  TutorialElement(0, true);
  _tutorial_index = 0;
}

// The shop and the item pickers call this after the player's actions, and the step depends only on
// how many calls came before. Adding or removing a call therefore shifts every later step. Past
// step 26 the index still grows, but nothing more happens.
void HordeManagerScript::ChangeTutorialText() {
  _tutorial_index = _tutorial_index + 1;
  if (_tutorial_index <= kLastStep) TutorialStep(_tutorial_index);
}

void HordeManagerScript::TutorialElement(int i, bool on) { ShowAt(TUTORIAL, i, on); }

// The step number is also the text's key: step 13 reads tutorial.step_13.
void HordeManagerScript::TutorialText(int step, bool shop) {
  SetText(shop ? TUTORIAL_TEXT_SHOP : TUTORIAL_TEXT, engine::Localized(world(), "tutorial.step_" + std::to_string(step)));
}

// Each step changes only what differs from the one before, so the steps rely on running in order.
// Element 0 is visible while texts go to TUTORIAL_TEXT, and element 5 while they go to
// TUTORIAL_TEXT_SHOP.
void HordeManagerScript::TutorialStep(int step) {
  auto show = [this](std::initializer_list<int> elements) {
    for (int e : elements) TutorialElement(e, true);
  };
  auto hide = [this](std::initializer_list<int> elements) {
    for (int e : elements) TutorialElement(e, false);
  };
  switch (step) {
    case 1:
    case 2:
    case 3:
    case 6:
    case 10:
    case 20:
      TutorialText(step, false);
      break;
    // No text is written here; element 0 is hidden until step 5 brings it back with the next one.
    case 4:
      hide({0});
      Show(MOVE_TO_SPOT_TUT, true);
      break;
    case 5:
      show({0});
      TutorialText(step, false);
      break;
    case 7:
      TutorialText(step, false);
      // Only the zone's collider is switched on. Without the zone or its box the text still
      // appears and the tutorial goes on.
      if (engine::Object* zone = SHOP_TUTORIAL.Get())
        if (auto* box = zone->Get<engine::BoxCollider>()) box->SetEnabled(true);
      break;
    // Opens the pause between waves by hand: _in_wave is cleared before CountDown starts, so the
    // routine finds the pause already in force.
    case 8:
      Show(SHOPWAYPOINT, true);
      GiveMoneyWave(kTutorialCash);
      ShowStoreCash();
      Show(Shop_Particles, true);
      _in_wave = false;
      hide({0});
      StartRoutine(CountDown());
      break;
    case 9:
      show({0});
      Show(SHOPWAYPOINT, false);
      TutorialText(step, false);
      Show(SHOPBUTTON, false);
      break;
    // The shop button, hidden in step 9, returns together with the permission to open the shop.
    case 11:
      TutorialText(step, false);
      _may_open = true;
      hide({1});
      Show(SHOPBUTTON, true);
      break;
    case 12:
      show({1, 7});
      TutorialText(step, false);
      break;
    // The dialog moves to the shop's text: element 0 gives way to 5, and step 15 swaps them back.
    case 13:
      hide({7, 0});
      show({3, 5});
      TutorialText(step, kShopDialog);
      break;
    case 14:
      hide({3});
      show({4});
      TutorialText(step, kShopDialog);
      break;
    case 15:
      show({0});
      hide({4, 5});
      TutorialText(step, false);
      show({2});
      hide({1});
      break;
    // Steps 16 to 19 move one marker along, each hiding the element the step before it showed: 8,
    // 9, 10, then 11.
    case 16:
      TutorialText(step, false);
      hide({2});
      show({8});
      hide({1});
      break;
    case 17:
      TutorialText(step, false);
      hide({8});
      show({9});
      break;
    case 18:
      TutorialText(step, false);
      hide({9});
      show({10});
      break;
    case 19:
      TutorialText(step, false);
      hide({10});
      show({11, 1});
      break;
    // The shop's text is used again from here to step 24, so element 5 replaces 0 once more.
    case 21:
      hide({0});
      show({5});
      hide({6});
      TutorialText(step, kShopDialog);
      hide({11});
      show({12});
      break;
    case 22:
      TutorialText(step, kShopDialog);
      hide({12, 0});
      show({13});
      break;
    // Ends the pause begun in step 8: the shop button goes away and _in_wave is set again.
    case 23:
      Show(SHOPBUTTON, false);
      _in_wave = true;
      hide({13});
      TutorialText(step, kShopDialog);
      show({15, 6});
      break;
    case 24:
      hide({15});
      TutorialText(step, kShopDialog);
      show({16});
      break;
    case 25:
      hide({5, 16});
      // The size is set before the spawning routine is created, so the routine cannot read an
      // older value.
      Max_Zombies = kTutorialWave;
      StartRoutine(SpawnZombiesCount());
      break;
    case 26:
      show({14, 0});
      hide({1});
      TutorialText(step, false);
      // The finished tutorial is stored as a setting and also copied to the running profile
      // manager, if there is one, so both agree without a reload.
      Store().SetInt(profile_keys::kTutorial, 1);
      if (PlayerPrefsManagerScript* p = PlayerPrefsManagerScript::Instance(world())) p->tutorial = 1;
      break;
    default:
      break;
  }
}

}  // namespace game
