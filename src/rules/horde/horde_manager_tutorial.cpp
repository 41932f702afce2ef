// The horde manager's tutorial: the 26 scripted steps of the tutorial map, one per call of
// ChangeTutorialText, each showing and hiding the tutorial's elements, writing a text in the
// device's language and sometimes changing the game (the rest time by hand, the small wave).
#include <array>
#include <cstdint>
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

// One thing a step does: shows or hides an element (one of the tutorial's, by number, or one of
// the manager's own), writes the step's text in a dialog, sets a flag of the manager's, or calls
// one of the few actions that change the game.
struct TutorialAct {
  enum class Kind : std::uint8_t { End, Show, Hide, Text, ShopText, Set, Call };
  using H = HordeManagerScript;
  Kind kind = Kind::End;
  int element = -1;                          // Show, Hide: a tutorial element, or -1 for `part`
  engine::ObjectRef H::*part = nullptr;      // Show, Hide
  bool H::*flag = nullptr;                   // Set, to `value`
  bool value = false;
  void (H::*call)() = nullptr;               // Call
};

using H = HordeManagerScript;
using Kind = TutorialAct::Kind;
constexpr TutorialAct On(int element) { return {Kind::Show, element}; }
constexpr TutorialAct Off(int element) { return {Kind::Hide, element}; }
constexpr TutorialAct On(engine::ObjectRef H::*part) { return {Kind::Show, -1, part}; }
constexpr TutorialAct Off(engine::ObjectRef H::*part) { return {Kind::Hide, -1, part}; }
constexpr TutorialAct Set(bool H::*flag, bool value) { return {Kind::Set, -1, nullptr, flag, value}; }
constexpr TutorialAct Do(void (H::*call)()) { return {Kind::Call, -1, nullptr, nullptr, false, call}; }
constexpr TutorialAct kSay{Kind::Text};          // the step's text, in the tutorial's dialog
constexpr TutorialAct kSayInShop{Kind::ShopText};  // ... in the dialog over the shop

// A step's acts, in the order it does them; the rest are End.
using TutorialActs = std::array<TutorialAct, 6>;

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

void HordeManagerScript::TutorialStep(int step) {
  // Every step from the first. The elements as tools/tutorial_scene.py numbers them: 0 the
  // dialog, 1 its continue button, 2 to 4 the shop's markers (ammunition, rating, cash), 5 the
  // shop's dialog, 6 its continue button, 7 to 13 the markers of the offer, category, item, buy,
  // sell, slugs and exit, 14 the end, 15 and 16 the markers of the slot and the grenade.
  static constexpr TutorialActs kSteps[kLastStep] = {
      /* 1 */ {kSay},
      /* 2 */ {kSay},
      /* 3 */ {kSay},
      /* 4 */ {Off(0), On(&H::MOVE_TO_SPOT_TUT)},
      /* 5 */ {On(0), kSay},
      /* 6 */ {kSay},
      /* 7 */ {kSay, Do(&H::TutorialOpenShopZone)},
      /* 8 */ {On(&H::SHOPWAYPOINT), Do(&H::TutorialCash), On(&H::Shop_Particles), Set(&H::_in_wave, false), Off(0),
               Do(&H::TutorialCountDown)},
      /* 9 */ {On(0), Off(&H::SHOPWAYPOINT), kSay, Off(&H::SHOPBUTTON)},
      /* 10 */ {kSay},
      /* 11 */ {kSay, Set(&H::_may_open, true), Off(1), On(&H::SHOPBUTTON)},
      /* 12 */ {On(1), On(7), kSay},
      /* 13 */ {Off(7), Off(0), On(3), On(5), kSayInShop},
      /* 14 */ {Off(3), On(4), kSayInShop},
      /* 15 */ {On(0), Off(4), Off(5), kSay, On(2), Off(1)},
      /* 16 */ {kSay, Off(2), On(8), Off(1)},
      /* 17 */ {kSay, Off(8), On(9)},
      /* 18 */ {kSay, Off(9), On(10)},
      /* 19 */ {kSay, Off(10), On(11), On(1)},
      /* 20 */ {kSay},
      /* 21 */ {Off(0), On(5), Off(6), kSayInShop, Off(11), On(12)},
      /* 22 */ {kSayInShop, Off(12), Off(0), On(13)},
      /* 23 */ {Off(&H::SHOPBUTTON), Set(&H::_in_wave, true), Off(13), kSayInShop, On(15), On(6)},
      /* 24 */ {Off(15), kSayInShop, On(16)},
      /* 25 */ {Off(5), Off(16), Do(&H::TutorialWave)},
      /* 26 */ {On(14), On(0), Off(1), kSay, Do(&H::TutorialDone)},
  };
  if (step < 1 || step > kLastStep) return;
  for (const TutorialAct& act : kSteps[step - 1]) {
    switch (act.kind) {
      case Kind::End:
        return;
      case Kind::Show:
      case Kind::Hide:
        if (act.part) Show(this->*act.part, act.kind == Kind::Show);
        else TutorialElement(act.element, act.kind == Kind::Show);
        break;
      case Kind::Text:
      case Kind::ShopText:
        TutorialText(step, act.kind == Kind::ShopText);
        break;
      case Kind::Set:
        this->*act.flag = act.value;
        break;
      case Kind::Call:
        (this->*act.call)();
        break;
    }
  }
}

void HordeManagerScript::TutorialOpenShopZone() {
  // Walking into the shop's zone counts from now on.
  if (engine::Object* zone = SHOP_TUTORIAL.Get())
    if (auto* box = zone->Get<engine::BoxCollider>()) box->SetEnabled(true);
}

void HordeManagerScript::TutorialCash() {
  GiveMoneyWave(kTutorialCash);
  ShowStoreCash();
}

void HordeManagerScript::TutorialCountDown() { StartRoutine(CountDown()); }

void HordeManagerScript::TutorialWave() {
  Max_Zombies = kTutorialWave;
  StartRoutine(SpawnZombiesCount());
}

void HordeManagerScript::TutorialDone() {
  Store().SetInt(profile_keys::kTutorial, 1);
  if (PlayerPrefsManagerScript* p = PlayerPrefsManagerScript::Instance(world())) p->tutorial = 1;
}

}  // namespace game
