// The controls turn SDL events into the world's pending input and UI presses: keys to moves and
// held buttons, the mouse to aim and fire (but not through the UI), clicks and drags on the UI,
// the touch joysticks, and gamepad focus moving between buttons. On a real map, a press let go
// within one frame still acts once on every device, and a semi-automatic fires once a pull.
#include "rules/automation_session.h"
#include "frontend_test_util.h"
#include "frontend/sdl/controls.h"
#include "frontend/sdl/frame_painter.h"
#include "platform/kit/weapons.h"
#include "rules/shop/bombs_n_meds.h"
#include "test_support.h"

#include <functional>
#include <optional>

using frontend_test::Load;
using frontend_test::PixelBox;
using frontend_test::ReadFixture;

namespace {

// Both fixtures draw at this size, and the pixel positions in the tests rest on it: the middle of
// the screen is (640, 360), and touch positions are divided by these two numbers.
constexpr int kW = 1280, kH = 720;

// The HUD fixture drawn on a software renderer, so that the controls know what is on screen.
struct ControlsTest : ::testing::Test {
  // The closing Draw matters: it gives the painter the UI and view that Feed hands to the
  // controls, so an event sent before it would be judged against a screen that was never drawn. If
  // the painter fails to open, the fatal assertion leaves SetUp before drawing and the test body
  // does not run.
  void SetUp() override {
    Load(world, ReadFixture("hud_scene.json"));
    surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
    std::string error;
    ASSERT_TRUE(painter.Open(world.assetsDir(), &error)) << error;
    Draw();
  }
  // The renderer goes before the surface, because it draws into the surface's pixels.
  void TearDown() override {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  // Repaints with the controls' current highlight. A test that changes a widget calls this again
  // before it sends more events, since the controls are given the painter's UI and not the scene
  // alone.
  void Draw() {
    frontend::FrameOptions o;
    o.highlight = controls.highlight();
    painter.Draw(renderer, world, kW, kH, o);
  }
  void Feed(const SDL_Event& e) { controls.Handle(e, world, painter.ui(), painter.view()); }
  // Only the scancode is filled in. The key symbol and the repeat flag stay zero, so each call
  // with down set reads as a fresh press.
  void Key(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    Feed(e);
  }
  // SDL_Event is a union, so the position has to go into the member that belongs to the event
  // type. The button argument counts for presses and releases only.
  void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = button;
      e.button.x = x;
      e.button.y = y;
    }
    Feed(e);
  }
  // Takes pixels, while SDL reports touches as fractions of the window: (200, 500) is sent as
  // about (0.156, 0.694).
  void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x / kW;
    e.tfinger.y = y / kH;
    Feed(e);
  }
  // Sends press and release with no Apply between them, so a test sees the button among the
  // presses or by its effect, not as held.
  void Pad(SDL_GameControllerButton b) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = static_cast<Uint8>(b);
    Feed(e);
    e.type = SDL_CONTROLLERBUTTONUP;
    Feed(e);
  }
  // Writes the controls' state into the world without stepping it. The reference is to the live
  // pending input, so a later call changes what an earlier result reads, and recorded presses stay
  // there until a test clears them.
  const engine::InputState& Applied() {
    controls.Apply(world, painter.view(), painter.ui());
    return world.pendingInput();
  }
  // The path must exist in the loaded scene, because the lookup is dereferenced unchecked.
  SDL_Point Centre(const std::string& path) {
    SDL_Rect r = PixelBox(*world.FindByPath(path), kW, kH);
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
  // This value doubles as the sign that a button was clicked. It starts at 30; the buy button
  // takes it from there to 40, and SKIP leaves it at 70 whether it stood at 30 or 40, so the tests
  // can tell which one acted.
  float Slider() { return world.FindByPath("HUD/MaxZombies")->Get<engine::Slider>()->value; }

  // Declared ahead of the world, so it is constructed before the world and destroyed after it.
  frontend_test::GameRegistered registered;
  engine::World world;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  frontend::FramePainter painter;
  frontend::Controls controls;
};

// A row presses all its keys, applies once, then lets go and expects nothing held. Opposite keys
// cancel to zero, and two at right angles are scaled to length 1, so W with D gives 0.7071 on both
// axes and not 1.
TEST_F(ControlsTest, KeysMoveAndHoldTheNamedButtons) {
  struct Case {
    std::vector<SDL_Scancode> keys;
    engine::Vec2 move;
    std::set<std::string> held;
  } cases[] = {
      {{SDL_SCANCODE_W}, {0, 1}, {}},
      {{SDL_SCANCODE_S}, {0, -1}, {}},
      {{SDL_SCANCODE_A}, {-1, 0}, {}},
      {{SDL_SCANCODE_RIGHT}, {1, 0}, {}},
      {{SDL_SCANCODE_W, SDL_SCANCODE_D}, {0.7071f, 0.7071f}, {}},
      {{SDL_SCANCODE_UP, SDL_SCANCODE_DOWN}, {0, 0}, {}},
      {{SDL_SCANCODE_R}, {0, 0}, {"reload"}},
      {{SDL_SCANCODE_1, SDL_SCANCODE_4}, {0, 0}, {"slot1", "slot4"}},
      {{SDL_SCANCODE_G, SDL_SCANCODE_H, SDL_SCANCODE_A}, {-1, 0}, {"grenade", "medkit"}},
      {{SDL_SCANCODE_E}, {0, 0}, {"shop"}},
      {{SDL_SCANCODE_ESCAPE}, {0, 0}, {"pause"}},
  };
  for (const Case& c : cases) {
    for (auto k : c.keys) Key(k, true);
    const engine::InputState& in = Applied();
    EXPECT_NEAR(in.move.x, c.move.x, 1e-3f);
    EXPECT_NEAR(in.move.y, c.move.y, 1e-3f);
    EXPECT_EQ(in.held, c.held);
    // A tap shorter than a frame still reaches the game.
    for (const auto& h : c.held) EXPECT_TRUE(in.pressed.count(h)) << h;
    for (auto k : c.keys) Key(k, false);
    // No step runs here, so the presses are cleared by hand; otherwise one row's presses could
    // stand in for those of a later row.
    world.pendingInput().pressed.clear();
    EXPECT_TRUE(Applied().held.empty());
  }
}

TEST_F(ControlsTest, TheMouseAimsFromThePlayerTowardsTheCursor) {
  // The player stands under the camera, in the middle of the screen.
  struct Case {
    // Screen y grows downwards and aim y upwards. From the middle at (640, 360), the cursor at
    // (440, 560) is 200 left and 200 down, which makes the aim (-0.7071, -0.7071).
    int x, y;
    engine::Vec2 aim;
  } cases[] = {{840, 360, {1, 0}}, {640, 160, {0, 1}}, {440, 360, {-1, 0}}, {440, 560, {-0.7071f, -0.7071f}}};
  for (const Case& c : cases) {
    Mouse(SDL_MOUSEMOTION, c.x, c.y);
    const engine::InputState& in = Applied();
    EXPECT_NEAR(in.aim.x, c.aim.x, 1e-3f) << c.x << "," << c.y;
    EXPECT_NEAR(in.aim.y, c.aim.y, 1e-3f) << c.x << "," << c.y;
  }
}

// Where the button goes down decides who owns the press: on the map it fires until released, on a
// UI button it never becomes fire and the click waits for the release.
TEST_F(ControlsTest, HoldingTheButtonOnTheWorldFiresButAPressOnTheUiDoesNot) {
  Mouse(SDL_MOUSEBUTTONDOWN, 900, 400);
  EXPECT_TRUE(Applied().fire);
  EXPECT_TRUE(Applied().fire) << "holding keeps firing";
  Mouse(SDL_MOUSEBUTTONUP, 900, 400);
  EXPECT_FALSE(Applied().fire);

  SDL_Point buy = Centre("HUD/BuyButton");
  Mouse(SDL_MOUSEBUTTONDOWN, buy.x, buy.y);
  EXPECT_FALSE(Applied().fire) << "a press on a button fired the gun";
  EXPECT_EQ(Slider(), 30) << "a button clicks on release, not on press";
  Mouse(SDL_MOUSEBUTTONUP, buy.x, buy.y);
  EXPECT_EQ(Slider(), 40) << "the click did not press the button";
}

// Released on SKIP, the press could have counted for either button, giving 40 or 70. The untouched
// 30 shows that neither took it.
TEST_F(ControlsTest, AClickNeedsPressAndReleaseOnTheSameUsableButton) {
  SDL_Point buy = Centre("HUD/BuyButton"), skip = Centre("HUD/SKIP");
  Mouse(SDL_MOUSEBUTTONDOWN, buy.x, buy.y);
  Mouse(SDL_MOUSEBUTTONUP, skip.x, skip.y);
  EXPECT_EQ(Slider(), 30) << "released on another button";

  world.FindByPath("HUD/BuyButton")->Get<engine::Button>()->interactable = false;
  // The controls get their UI from the painter, so the screen is drawn again after the button is
  // disabled.
  Draw();
  Mouse(SDL_MOUSEBUTTONDOWN, buy.x, buy.y);
  Mouse(SDL_MOUSEBUTTONUP, buy.x, buy.y);
  EXPECT_EQ(Slider(), 30) << "a disabled button was pressed";
  EXPECT_FALSE(Applied().fire) << "a press on a disabled button still belongs to the UI";
}

TEST_F(ControlsTest, DraggingASliderSetsItsValue) {
  SDL_Rect r = PixelBox(*world.FindByPath("HUD/MaxZombies"), kW, kH);
  const int y = r.y + r.h / 2;
  Mouse(SDL_MOUSEBUTTONDOWN, r.x + r.w / 2, y);
  // The slider runs from 10 to 100, so its middle is 10 + 90 / 2 = 55. The tolerance of 2 leaves
  // room for whole-pixel positions.
  EXPECT_NEAR(Slider(), 55, 2) << "pressing on the track moves the knob there";
  // The drag keeps following the cursor 50 pixels past the track, and the value stops at the end
  // of the range. The same holds on the left, where it stops at 10.
  Mouse(SDL_MOUSEMOTION, r.x + r.w + 50, y);
  EXPECT_EQ(Slider(), 100);
  Mouse(SDL_MOUSEMOTION, r.x - 50, y);
  EXPECT_EQ(Slider(), 10);
  EXPECT_FALSE(Applied().fire);
  Mouse(SDL_MOUSEBUTTONUP, r.x - 50, y);
  // If the drag were still alive, this move to the right end would set 100.
  Mouse(SDL_MOUSEMOTION, r.x + r.w, y);
  EXPECT_EQ(Slider(), 10) << "the drag ended with the release";
}

// Slot changes are recorded while the event is handled, so they show in the pending input with no
// Apply in between.
TEST_F(ControlsTest, TheWheelChangesSlots) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = -1;
  Feed(e);
  EXPECT_TRUE(world.pendingInput().pressed.count("slot_next"));
  e.wheel.y = 1;
  Feed(e);
  EXPECT_TRUE(world.pendingInput().pressed.count("slot_prev"));
}

TEST_F(ControlsTest, TouchJoysticksRunAimAndShoot) {
  // The full travel is 0.11 * 720 = 79.2 pixels. The pushes below are written as parts of it, so a
  // change of the sticks' size in the controls has to be made here too.
  const float r = 0.11f * kH;  // the sticks' travel
  Finger(SDL_FINGERDOWN, 1, 200, 500);
  Finger(SDL_FINGERMOTION, 1, 200, 500 - r);
  const engine::InputState& in = Applied();
  EXPECT_NEAR(in.move.x, 0, 1e-3f);
  EXPECT_NEAR(in.move.y, 1, 1e-3f);
  EXPECT_FALSE(in.fire);
  EXPECT_TRUE(controls.sticks(kW, kH).shown) << "touch shows the on-screen joysticks";

  // The right stick: a small push aims only, a full push fires.
  Finger(SDL_FINGERDOWN, 2, 1000, 500);
  // A push of 0.4 of the travel, about 32 pixels, still gives an aim of length 1: the aim carries
  // direction only, and how far the stick is pushed decides the fire.
  Finger(SDL_FINGERMOTION, 2, 1000 + r * 0.4f, 500);
  EXPECT_NEAR(Applied().aim.x, 1, 1e-3f);
  EXPECT_FALSE(Applied().fire);
  // Down on the screen is negative in the world, hence the aim of -1 on y.
  Finger(SDL_FINGERMOTION, 2, 1000, 500 + r);
  EXPECT_NEAR(Applied().aim.y, -1, 1e-3f);
  EXPECT_TRUE(Applied().fire);

  Finger(SDL_FINGERUP, 1, 200, 500 - r);
  Finger(SDL_FINGERUP, 2, 1000, 500 + r);
  EXPECT_EQ(Applied().move.Length(), 0);
  EXPECT_FALSE(Applied().fire);

  // A tap on a button is a click, not a shot.
  SDL_Point skip = Centre("HUD/SKIP");
  Finger(SDL_FINGERDOWN, 3, static_cast<float>(skip.x), static_cast<float>(skip.y));
  EXPECT_FALSE(Applied().fire);
  Finger(SDL_FINGERUP, 3, static_cast<float>(skip.x), static_cast<float>(skip.y));
  EXPECT_EQ(Slider(), 70);
}

// The first press of the pad only makes the focus visible and does not move it. Going right and
// back left is checked by what A then does: 40 from the buy button, 70 from SKIP.
TEST_F(ControlsTest, TheGamepadMovesFocusBetweenButtonsAndPresses) {
  Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // the first press shows the focus on the top-left button
  EXPECT_EQ(controls.highlight().focused, world.FindByPath("HUD/SKIP")->ref());
  Pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  EXPECT_EQ(controls.highlight().focused, world.FindByPath("HUD/BuyButton")->ref());
  Pad(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(Slider(), 40);
  Pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  Pad(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(Slider(), 70);

  Pad(SDL_CONTROLLER_BUTTON_X);
  EXPECT_TRUE(world.pendingInput().pressed.count("reload"));
}

TEST_F(ControlsTest, TabShowsTheKeyboardFocusAndTheArrowsMoveItInsteadOfThePlayer) {
  Key(SDL_SCANCODE_RIGHT, true);
  EXPECT_NEAR(Applied().move.x, 1, 1e-3f) << "without a focus the arrows walk";
  // The arrow is let go before Tab, so that the Right pressed later is a new press, made with the
  // focus showing.
  Key(SDL_SCANCODE_RIGHT, false);
  Key(SDL_SCANCODE_TAB, true);
  Key(SDL_SCANCODE_TAB, false);
  EXPECT_EQ(controls.highlight().focused, world.FindByPath("HUD/SKIP")->ref());
  Key(SDL_SCANCODE_RIGHT, true);
  EXPECT_EQ(controls.highlight().focused, world.FindByPath("HUD/BuyButton")->ref());
  // The key is still down at this point, so the controls have to keep a key used for the focus out
  // of the movement.
  EXPECT_NEAR(Applied().move.x, 0, 1e-3f) << "the arrow moved the focus, not the player";
  Key(SDL_SCANCODE_RIGHT, false);
  Key(SDL_SCANCODE_RETURN, true);
  Key(SDL_SCANCODE_RETURN, false);
  EXPECT_EQ(Slider(), 40);
  Mouse(SDL_MOUSEMOTION, 10, 10);  // the mouse takes over: the arrows walk again
  Key(SDL_SCANCODE_LEFT, true);
  EXPECT_NEAR(Applied().move.x, -1, 1e-3f);
  Key(SDL_SCANCODE_LEFT, false);
}

TEST_F(ControlsTest, LosingFocusLetsGoOfEverything) {
  Key(SDL_SCANCODE_W, true);
  Key(SDL_SCANCODE_R, true);
  Mouse(SDL_MOUSEBUTTONDOWN, 900, 400);
  EXPECT_TRUE(Applied().fire);
  // No release events arrive for these keys and this button. ReleaseAll has to empty the world's
  // pending input at once, which is checked first, and also forget its own state, or the next
  // Apply would write the move and the fire back.
  controls.ReleaseAll(world);
  EXPECT_FALSE(world.pendingInput().fire);
  EXPECT_TRUE(world.pendingInput().held.empty());
  EXPECT_EQ(Applied().move.Length(), 0);
  EXPECT_FALSE(Applied().fire);
}

TEST_F(ControlsTest, TheBindingsInTheOptionsDecideWhatEachKeyMouseAndPadButtonDoes) {
  using engine::BindingDevice;
  // Binding an input that another action holds swaps the two: reload takes G and grenade gets
  // reload's old R. Moving up keeps its second key, so the Up arrow still walks while W does
  // nothing.
  world.options().Change([](engine::PlayerOptions& o) {
    o.Bind(BindingDevice::KeyboardMouse, "reload", "G");      // grenade takes R
    o.Bind(BindingDevice::KeyboardMouse, "move_up", "I");     // W is free
    o.Bind(BindingDevice::KeyboardMouse, "fire", "Space");    // the left button is free
    o.Bind(BindingDevice::KeyboardMouse, "medkit", "Mouse Right");
    o.Bind(BindingDevice::Gamepad, "grenade", "X");           // reload takes Y
  });
  struct Case {
    SDL_Scancode key;
    std::set<std::string> held;
    float moveY;
    bool fire;
  } cases[] = {
      {SDL_SCANCODE_G, {"reload"}, 0, false}, {SDL_SCANCODE_R, {"grenade"}, 0, false}, {SDL_SCANCODE_I, {}, 1, false},
      {SDL_SCANCODE_W, {}, 0, false},         {SDL_SCANCODE_SPACE, {}, 0, true},      {SDL_SCANCODE_UP, {}, 1, false},
  };
  for (const Case& c : cases) {
    Key(c.key, true);
    const engine::InputState& in = Applied();
    EXPECT_EQ(in.held, c.held) << SDL_GetScancodeName(c.key);
    EXPECT_NEAR(in.move.y, c.moveY, 1e-3f) << SDL_GetScancodeName(c.key);
    EXPECT_EQ(in.fire, c.fire) << SDL_GetScancodeName(c.key);
    Key(c.key, false);
    world.pendingInput().pressed.clear();
  }
  Mouse(SDL_MOUSEBUTTONDOWN, 900, 400);
  EXPECT_FALSE(Applied().fire) << "the left button no longer fires on the world";
  Mouse(SDL_MOUSEBUTTONUP, 900, 400);
  Mouse(SDL_MOUSEBUTTONDOWN, 900, 400, SDL_BUTTON_RIGHT);
  // Checked before Apply runs: the press is recorded by the event itself, while held is filled in
  // by Apply on the next line.
  EXPECT_TRUE(world.pendingInput().pressed.count("medkit"));
  EXPECT_EQ(Applied().held, std::set<std::string>{"medkit"});
  Mouse(SDL_MOUSEBUTTONUP, 900, 400, SDL_BUTTON_RIGHT);
  EXPECT_TRUE(Applied().held.empty());
  SDL_Point buy = Centre("HUD/BuyButton");
  Mouse(SDL_MOUSEBUTTONDOWN, buy.x, buy.y);
  Mouse(SDL_MOUSEBUTTONUP, buy.x, buy.y);
  EXPECT_EQ(Slider(), 40) << "the left button still clicks the UI";
  // The medkit press is still recorded, and the comparison below is of the whole set, so it has to
  // go first.
  world.pendingInput().pressed.clear();
  Pad(SDL_CONTROLLER_BUTTON_X);
  Pad(SDL_CONTROLLER_BUTTON_Y);
  EXPECT_EQ(world.pendingInput().pressed, (std::set<std::string>{"grenade", "reload"}));
}

// While the world awaits a binding for one device, the matching press is reported in `bound`
// instead of acting. Tab, the pad's A and the rows that press the other device leave `bound`
// unset, and they too must neither act nor click.
TEST_F(ControlsTest, WhileABindingIsCapturedThePressIsHandedOverAndDoesNothingElse) {
  using engine::BindingDevice;
  struct Case {
    BindingDevice capture;
    std::function<void()> press;
    std::optional<std::string> bound;  // nullopt: the press is not the one awaited
  };
  const Case cases[] = {
      {BindingDevice::KeyboardMouse, [&] { Key(SDL_SCANCODE_G, true); }, "G"},
      {BindingDevice::KeyboardMouse, [&] { Key(SDL_SCANCODE_LSHIFT, true); }, "Left Shift"},
      {BindingDevice::KeyboardMouse, [&] { Mouse(SDL_MOUSEBUTTONDOWN, 900, 400, SDL_BUTTON_RIGHT); }, "Mouse Right"},
      {BindingDevice::KeyboardMouse, [&] { Mouse(SDL_MOUSEBUTTONDOWN, 900, 400); }, "Mouse Left"},
      {BindingDevice::KeyboardMouse, [&] { Key(SDL_SCANCODE_ESCAPE, true); }, ""},
      {BindingDevice::KeyboardMouse, [&] { Key(SDL_SCANCODE_TAB, true); }, std::nullopt},
      {BindingDevice::KeyboardMouse, [&] { Pad(SDL_CONTROLLER_BUTTON_X); }, std::nullopt},
      {BindingDevice::Gamepad, [&] { Pad(SDL_CONTROLLER_BUTTON_X); }, "X"},
      {BindingDevice::Gamepad, [&] { Pad(SDL_CONTROLLER_BUTTON_B); }, "B"},
      {BindingDevice::Gamepad, [&] { Pad(SDL_CONTROLLER_BUTTON_START); }, ""},
      {BindingDevice::Gamepad, [&] { Pad(SDL_CONTROLLER_BUTTON_A); }, std::nullopt},
      {BindingDevice::Gamepad, [&] { Key(SDL_SCANCODE_G, true); }, std::nullopt},
  };
  for (const Case& c : cases) {
    world.device().bindingCapture = c.capture;
    // Also drops the binding reported for the row before, which would otherwise be read as this
    // row's.
    world.pendingInput() = {};
    c.press();
    const engine::InputState& in = world.pendingInput();
    // Fatal on a mismatch, because the lines below dereference the reported binding.
    ASSERT_EQ(in.bound.has_value(), c.bound.has_value()) << (c.bound ? *c.bound : "nothing");
    if (c.bound) {
      EXPECT_EQ(in.bound->device, c.capture);
      EXPECT_EQ(in.bound->name, *c.bound);
    }
    // The message reads the first press only when the check fails, and then the set has one.
    EXPECT_TRUE(in.pressed.empty()) << "the press also acted: " << *in.pressed.begin();
    EXPECT_EQ(Slider(), 30) << "nothing on the screen was clicked";
    world.device().bindingCapture.reset();
    // Several rows press without releasing, so keys and buttons still down are let go here before
    // the next row.
    controls.ReleaseAll(world);
  }
}

// The first horde map through the window's controls, stepped as the window steps it: the controls
// written into the world once a drawn frame, then the fixed steps that frame owes.
struct QuickPresses : ::testing::Test {
  // Components get their Start within a step, so a few frames run before the weapon is looked up.
  // The assertions come before the fire rate is read, and the draw at the end gives the controls a
  // UI and a view to judge the first event by.
  void SetUp() override {
    frontend_test::KeepTheSessionBusOut();
    g.world().device().screenWidth = kW;
    g.world().device().screenHeight = kH;
    g.Do({{"op", "load"}, {"scene", 1}});
    g.Do({{"op", "run"}, {"frames", 3}});
    kit::Weapon* w = Gun();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->triggerMode, kit::TriggerMode::SemiAuto) << "the first weapon is a pistol";
    // Room for every shot of a test: a reload would swallow the pulls it falls on.
    w->magazineSize = w->currentAmmo = 100;
    // Steps between two shots at 60 steps a second. A rate of 4 would give 15 + 2 = 17; the extra
    // 2 make up for the fraction the cast drops and leave some margin.
    ready = static_cast<int>(60 / w->fireRate) + 2;
    live.Draw(g.world());
  }
  // Looked up afresh on every call. Null if the player, the hand or the weapon is missing; SetUp
  // has asserted that there is one, and Shots relies on that.
  kit::Weapon* Gun() {
    engine::Object* player = g.world().FindWithTag("Player");
    auto* hand = player ? player->Get<kit::CharacterHandleWeapon>() : nullptr;
    return hand ? hand->weapon() : nullptr;
  }
  // A running total that is never reset here, so tests compare it with a count taken beforehand.
  // The cast throws if the weapon is of another kind.
  int Shots() { return dynamic_cast<kit::ProjectileWeapon&>(*Gun()).shotsFired; }
  game::BombsNMeds& Pockets() { return *g.world().FindComponents<game::BombsNMeds>().at(0); }
  // One drawn frame with `steps` fixed steps after it.
  void Frame(int steps = 1) {
    // Input is applied once, however many steps follow. With no step, a press written here has to
    // wait in the world until a later frame steps.
    controls.Apply(g.world(), live.painter().view(), live.painter().ui());
    for (int i = 0; i < steps; ++i) g.world().Step();
    live.Draw(g.world());
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Feed(SDL_Event e) { controls.Handle(e, g.world(), live.painter().ui(), live.painter().view()); }
  void Key(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    Feed(e);
  }
  void Mouse(bool down, SDL_Point at, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = at.x;
    e.button.y = at.y;
    Feed(e);
  }
  void PadButton(SDL_GameControllerButton b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = static_cast<Uint8>(b);
    Feed(e);
  }
  // SDL's trigger axis runs from 0 to 32767, so 30000 is a pull of about nine tenths and 0 lets
  // go.
  void Trigger(Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    e.caxis.value = value;
    Feed(e);
  }
  // The id is fixed, so these tests can have only one finger down at a time.
  void Finger(Uint32 type, SDL_FPoint at) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = 7;
    e.tfinger.x = at.x / kW;
    e.tfinger.y = at.y / kH;
    Feed(e);
  }
  SDL_Point Centre(const std::string& path) {
    SDL_Rect r = PixelBox(*g.world().FindByPath(path), kW, kH);
    return {r.x + r.w / 2, r.y + r.h / 2};
  }

  // Declared before the session, which is built on this directory's path, so the directory
  // outlives the session when the fixture is torn down.
  testing_support::TempDir profile;
  testing_support::AutomationSession g{profile.str()};
  frontend_test::LivePainter live{kW, kH};
  frontend::Controls controls;
  int ready = 0;  // frames from a shot until the pistol may fire again, and a little more
  const SDL_Point onMap{900, 300};  // a place on the map with no HUD over it
};

TEST_F(QuickPresses, APressLetGoWithinOneFrameActsOnceOnEveryDevice) {
  ASSERT_EQ(live.painter().ui().Hit(static_cast<float>(onMap.x), static_cast<float>(onMap.y)), nullptr)
      << "the HUD lies where the tests press on the map";
  using engine::BindingDevice;
  const float flick = 0.11f * kH;  // the aim stick's travel
  const SDL_FPoint stick{1000, 450};
  enum class Act { Shot, Grenade };
  struct Case {
    const char* what;
    Act act;
    // Holds the press and its release together, so the controls handle both before the next Apply
    // and would miss the press if they looked only at what is down at that moment.
    std::function<void()> press;
    std::function<void(engine::PlayerOptions&)> bind = {};  // on the default bindings
  };
  const Case cases[] = {
      {"the left mouse button on the map", Act::Shot, [&] { Mouse(true, onMap), Mouse(false, onMap); }},
      {"a mouse button bound to the grenade", Act::Grenade,
       [&] { Mouse(true, onMap, SDL_BUTTON_RIGHT), Mouse(false, onMap, SDL_BUTTON_RIGHT); },
       [](engine::PlayerOptions& o) { o.Bind(BindingDevice::KeyboardMouse, "grenade", "Mouse Right"); }},
      {"the grenade's key", Act::Grenade, [&] { Key(SDL_SCANCODE_G, true), Key(SDL_SCANCODE_G, false); }},
      {"the pad's trigger", Act::Shot, [&] { Trigger(30000), Trigger(0); }},
      {"a pad button bound to fire", Act::Shot,
       [&] { PadButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true), PadButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false); },
       [](engine::PlayerOptions& o) { o.Bind(BindingDevice::Gamepad, "fire", "RB"); }},
      {"the pad's grenade button", Act::Grenade,
       [&] { PadButton(SDL_CONTROLLER_BUTTON_Y, true), PadButton(SDL_CONTROLLER_BUTTON_Y, false); }},
      {"a flick of the aim stick", Act::Shot, [&] {
         Finger(SDL_FINGERDOWN, stick);
         Finger(SDL_FINGERMOTION, {stick.x + flick, stick.y});
         Finger(SDL_FINGERUP, {stick.x + flick, stick.y});
       }},
      {"a tap on the grenade button", Act::Grenade, [&] {
         // Worked out when the row runs, not when the table is built, so it follows the button's
         // place at that time.
         const SDL_Point b = Centre("HUD/InventoryBar/Grenade_Use");
         const SDL_FPoint at{static_cast<float>(b.x), static_cast<float>(b.y)};
         Finger(SDL_FINGERDOWN, at);
         Finger(SDL_FINGERUP, at);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g.world().options().Change([&](engine::PlayerOptions& o) {
      // Starts from the defaults, so a binding made for one row does not reach the next.
      o = engine::PlayerOptions{};
      if (c.bind) c.bind(o);
    });
    // Two grenades rather than one, so that a press acting twice shows as 2 used instead of
    // running out unnoticed.
    Pockets()._bombs = 2;
    const int shots = Shots();
    c.press();
    // The pistol is ready again after half of these frames, so a press wrongly acted on twice has
    // time to show as a second shot.
    Frames(2 * ready);
    // Both counts are checked in every row: a shot must throw no grenade and a throw must fire no
    // shot.
    EXPECT_EQ(Shots() - shots, c.act == Act::Shot ? 1 : 0);
    EXPECT_EQ(2 - Pockets()._bombs, c.act == Act::Grenade ? 1 : 0);
  }
}

TEST_F(QuickPresses, SixteenQuickClicksShootSixteenTimesHoweverTheFramesFall) {
  // A click between two drawn frames of one step each, and at twice that drawing rate, where a
  // drawn frame may owe no step at all.
  for (int steps : {1, 0}) {
    SCOPED_TRACE(steps == 1 ? "a step a frame" : "a frame without a step");
    const int shots = Shots();
    for (int click = 0; click < 16; ++click) {
      Mouse(true, onMap);
      Mouse(false, onMap);
      // With 0 steps the click is applied and drawn but no step sees it, so it has to last until
      // the first of the frames below, which do step.
      Frame(steps);
      // Waits out the pistol's pause between shots, so a missing shot means a lost click and not
      // one that came too soon. The two passes use 32 rounds of the 100 loaded.
      Frames(ready);
    }
    EXPECT_EQ(Shots() - shots, 16);
  }
}

TEST_F(QuickPresses, ASemiAutomaticFiresOncePerPullHeldOrPulledAgainWithinAFrame) {
  const int shots = Shots();
  Mouse(true, onMap);
  // Time enough for about three shots, so a weapon that kept firing while held would be noticed.
  Frames(3 * ready);
  EXPECT_EQ(Shots() - shots, 1) << "held, it fires once";
  Mouse(false, onMap);
  // The button is down at the Apply before and at the Apply after, so its state alone looks like
  // one long pull. Only the press recorded from the event tells the second pull from the first.
  Mouse(true, onMap);
  Frames(3 * ready);
  EXPECT_EQ(Shots() - shots, 2) << "let go and pulled again between two frames, it fires again";
  Mouse(false, onMap);
  Frames(ready);
  EXPECT_EQ(Shots() - shots, 2) << "letting go fires nothing";
}

// The options store names and the window compares them with the names it makes from events, so a
// name that does not come back exactly could be chosen but would never match.
TEST(BindingNames, EveryKeyAndButtonTheOptionsOfferIsOneTheWindowReadsBack) {
  for (std::string_view name : engine::BindableKeyNames()) {
    const std::string n(name);
    if (n.starts_with("Mouse ")) {
      bool known = false;
      for (Uint8 b = 1; b <= SDL_BUTTON_X2; ++b) known = known || frontend::MouseButtonName(b) == n;
      EXPECT_TRUE(known) << n;
      continue;
    }
    // SDL ignores case when it looks a name up, so finding a scancode is not enough; the check
    // below compares the exact spelling SDL gives back.
    const SDL_Scancode sc = SDL_GetScancodeFromName(n.c_str());
    ASSERT_NE(sc, SDL_SCANCODE_UNKNOWN) << n;
    EXPECT_EQ(SDL_GetScancodeName(sc), n) << "a press of " << n << " would not be recognised";
  }
  for (std::string_view name : engine::BindablePadNames()) {
    // SDL reports the two triggers as axes, not buttons, so the loop over the buttons cannot find
    // them.
    bool known = name == "LT" || name == "RT";
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
      known = known || frontend::PadButtonName(static_cast<SDL_GameControllerButton>(b)) == name;
    EXPECT_TRUE(known) << name;
  }
}

}  // namespace
