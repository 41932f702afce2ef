// The tutorial as the window lays it out, at a desktop's, an old monitor's and a phone's screen,
// taken step by step with the controls each step asks for: a dialog never meets what the step's
// markers frame, the player (wherever the camera's look-ahead may put them), a cash line, or in
// the shop a weapon card;
// every marker frames the HUD element it is about; and while a step sends the player walking, an
// arrow at the player's feet points the way with nothing of the HUD over it.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "frontend/sdl/figures.h"
#include "frontend/sdl/view.h"
#include "frontend/sdl/world_painter.h"
#include "frontend_test_util.h"
#include "platform/engine/camera_follow.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/kit/character.h"
#include "rules/automation_session.h"
#include "rules/horde/horde_manager_script.h"
#include "test_support.h"

using nlohmann::json;

namespace {

using Session = testing_support::AutomationSession;
using engine::ScreenRect;

// How far the player's figure reaches round its centre, in its radii: the body, the gun held out
// and the HUD's ring round the feet.
constexpr float kFigureReach = 2.0f;

struct Size {
  int w, h;
};
constexpr Size kSizes[] = {{1280, 720}, {800, 600}, {844, 390}};

std::string Name(Size s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

bool Meet(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool Inside(const ScreenRect& in, const ScreenRect& out) {
  constexpr float kSlack = 0.5f;  // pixels of rounding
  return in.x >= out.x - kSlack && in.y >= out.y - kSlack && in.x + in.w <= out.x + out.w + kSlack &&
         in.y + in.h <= out.y + out.h + kSlack;
}

std::string Show(const ScreenRect& r) {
  return "(" + std::to_string(static_cast<int>(r.x)) + ", " + std::to_string(static_cast<int>(r.y)) + ", " +
         std::to_string(static_cast<int>(r.w)) + " x " + std::to_string(static_cast<int>(r.h)) + ")";
}

// What a marker frames, by the HUD elements it is about.
struct Framing {
  const char* marker;
  std::vector<const char*> framed;
};
const Framing kFramings[] = {
    {"TutorialUI/Marker_Ammo", {"HUD/SHOP/Ammo_Button"}},
    {"TutorialUI/Marker_Rating",
     {"HUD/SHOP/Power_Label", "HUD/SHOP/Bar1_Back", "HUD/SHOP/Rate_Label", "HUD/SHOP/Bar2_Back", "HUD/SHOP/Weapon_Figures",
      "HUD/SHOP/Weapon_SemiAuto"}},
    {"TutorialUI/Marker_Offer", {"HUD/SHOP/Category_0", "HUD/SHOP/Category_6"}},
    {"TutorialUI/Marker_Category", {"HUD/SHOP/Category_2"}},
    {"TutorialUI/Marker_Item", {"HUD/SHOP/Group_2/Item_12"}},
    {"TutorialUI/Marker_Buy", {"HUD/SHOP/Weapon_Button"}},
    {"TutorialUI/Marker_Sell", {"HUD/SHOP/Weapon_Button"}},
    {"TutorialUI/Marker_Slugs", {"HUD/SHOP/Ammo_Button"}},
    {"TutorialUI/Marker_Exit", {"HUD/SHOP/Close_Button"}},
    {"TutorialUI/Marker_Slot", {"HUD/InventoryBar/Cell_0"}},
    {"TutorialUI/Marker_Grenade", {"HUD/InventoryBar/Grenade_Use", "HUD/InventoryBar/Medkit_Use"}},
};
// The cash's frames sit on the cash line's words, at its right.
const char* const kCashFrames[] = {"TutorialUI/Marker_Cash", "TutorialUI/Marker_Rating/Marker_Cash_Line"};

class Tutorial {
 public:
  Tutorial(Session& s, Size size) : s_(s), size_(size) {}

  engine::World& world() { return s_.world(); }
  int Step() { return s_.State()["_tutorial_index"].get<int>(); }
  const engine::Object& At(const std::string& path) {
    const engine::Object* o = world().FindByPath(path);
    if (!o) throw std::runtime_error("no object at " + path);
    return *o;
  }
  bool Shown(const std::string& path) { return engine::ShownOnScreen(At(path)); }
  ScreenRect Rect(const std::string& path) { return At(path).Get<engine::RectTransform>()->PixelRect(); }

  // Where the player may be on the screen, standing: round their figure, as far as the camera
  // leads it towards the aim, which may point anywhere.
  ScreenRect Player() {
    const engine::Object* p = world().FindWithTag("Player");
    const auto* body = p->Get<kit::Character>();
    const engine::Object* camera = world().FindWithTag("MainCamera");
    const frontend::View view = frontend::MakeView(world(), size_.w, size_.h);
    const SDL_FPoint at = view.ToScreen(p->position());
    const float reach = (body->radius * frontend::LookScale(body->look) * kFigureReach +
                         camera->Get<engine::CameraFollow>()->lookAhead) *
                        view.pixelsPerMetre;
    return {at.x - reach, static_cast<float>(size_.h) - at.y - reach, 2 * reach, 2 * reach};
  }

  // Every check of the layout at the step shown now.
  void Check() {
    s_.Do({{"op", "run"}, {"frames", 2}});
    const int step = Step();
    const std::string where = Name(size_) + ", step " + std::to_string(step) + ": ";
    std::vector<std::pair<std::string, ScreenRect>> clear;
    const json tutorial = s_.State()["TUTORIAL"];
    for (int i : {2, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}) {
      const std::string path = Path(tutorial[static_cast<std::size_t>(i)]);
      if (Shown(path)) clear.emplace_back(path, Rect(path));
    }
    if (Shown("TutorialUI/Marker_Rating")) clear.emplace_back("the cash line's frame", Rect(kCashFrames[1]));
    if (Shown("HUD/SHOPBUTTON")) clear.emplace_back("the open-shop button", Rect("HUD/SHOPBUTTON"));
    // In the shop, every weapon card of every category: the player may look at any.
    if (Shown("HUD/SHOP"))
      for (const engine::Object* o : world().objects())
        if (o->Get<engine::Button>() && o->path().starts_with("HUD/SHOP/Group_")) clear.emplace_back(o->path(), Rect(o->path()));
    for (const char* cash : {"HUD/SHOP/CashSTORE", "HUD/Cash"})
      if (Shown(cash)) clear.emplace_back(cash, Rect(cash));
    clear.emplace_back("the player", Player());
    const ScreenRect screen{0, 0, static_cast<float>(size_.w), static_cast<float>(size_.h)};
    for (const char* dialog : {"TutorialUI/Dialog", "TutorialUI/Shop_Dialog"}) {
      if (!Shown(dialog)) continue;
      ++dialogsSeen_;
      const ScreenRect d = Rect(dialog);
      EXPECT_TRUE(Inside(d, screen)) << where << dialog << " " << Show(d) << " leaves the screen";
      for (const auto& [what, r] : clear) {
        if (what.starts_with(std::string(dialog) + "/")) continue;  // its own button (the end's)
        EXPECT_FALSE(Meet(d, r)) << where << dialog << " " << Show(d) << " covers " << what << " " << Show(r);
      }
      for (const char* button : {"/Continue", "/Shop_Continue", "/End", "/Skip"}) {
        const engine::Object* b = world().FindByPath(std::string(dialog) + button);
        if (!b || !engine::ShownOnScreen(*b)) continue;
        EXPECT_TRUE(Inside(b->Get<engine::RectTransform>()->PixelRect(), d)) << where << button << " hangs out of " << dialog;
      }
    }
    CheckArrow(where, step == 4 || step == 8);
    CheckFramesCrossNoText(where);
  }

  // A marker's frame runs round whole texts of the HUD (of the shop, while it is open over the
  // rest): each one it meets, it holds.
  void CheckFramesCrossNoText(const std::string& where) {
    const std::string seen = Shown("HUD/SHOP") ? "HUD/SHOP/" : "HUD/";
    for (const Framing& f : kFramings) {
      if (!Shown(f.marker)) continue;
      const ScreenRect frame = Rect(f.marker);
      for (const engine::Object* o : world().objects()) {
        const auto* text = o->Get<engine::Text>();
        if (!text || (text->text.empty() && text->key.empty()) || !o->path().starts_with(seen) || !engine::ShownOnScreen(*o))
          continue;
        const ScreenRect r = o->Get<engine::RectTransform>()->PixelRect();
        EXPECT_TRUE(!Meet(frame, r) || Inside(r, frame))
            << where << f.marker << " " << Show(frame) << " cuts through " << o->path() << " " << Show(r);
      }
    }
  }

  void CheckArrow(const std::string& where, bool walking) {
    const frontend::View view = frontend::MakeView(world(), size_.w, size_.h);
    const std::optional<frontend::WayArrow> arrow = frontend::TutorialWayArrow(world(), view);
    ASSERT_EQ(arrow.has_value(), walking) << where << (walking ? "no arrow shows the way" : "an arrow where no walk is asked");
    if (!arrow) return;
    ++arrowsSeen_;
    // At the feet, pointing at the place the step sends the player to.
    const engine::Object* p = world().FindWithTag("Player");
    const SDL_FPoint feet = view.ToScreen(p->position());
    const engine::Object* place = world().Unique<game::HordeManagerScript>()->_tutorial_index == 4
                                      ? &At("MoveToSpot")
                                      : &At("ShopLocation");
    const SDL_FPoint to = view.ToScreen(place->position());
    EXPECT_LT(std::hypot(arrow->tail.x - feet.x, arrow->tail.y - feet.y), 1.5f * view.pixelsPerMetre) << where;
    const float ax = arrow->tip.x - arrow->tail.x, ay = arrow->tip.y - arrow->tail.y;
    const float px = to.x - feet.x, py = to.y - feet.y;
    EXPECT_GT((ax * px + ay * py) / (std::hypot(ax, ay) * std::hypot(px, py)), 0.999f) << where << "the arrow points elsewhere";
    // Its box as far as its pulse slides it, in the UI's way of counting (from the bottom left).
    const float grow = arrow->halfWidth + arrow->slide;
    const float x0 = std::min(arrow->tail.x, arrow->tip.x) - grow, x1 = std::max(arrow->tail.x, arrow->tip.x) + grow;
    const float y0 = std::min(arrow->tail.y, arrow->tip.y) - grow, y1 = std::max(arrow->tail.y, arrow->tip.y) + grow;
    const ScreenRect box{x0, static_cast<float>(size_.h) - y1, x1 - x0, y1 - y0};
    for (const engine::Object* o : world().objects()) {
      const auto* r = o->Get<engine::RectTransform>();
      const auto* text = o->Get<engine::Text>();
      const bool drawn = o->Get<engine::Image>() || (text && !text->text.empty()) || (text && !text->key.empty());
      if (!r || !drawn || !engine::ShownOnScreen(*o)) continue;
      EXPECT_FALSE(Meet(box, r->PixelRect())) << where << o->path() << " " << Show(r->PixelRect()) << " lies over the arrow "
                                             << Show(box);
    }
  }

  void CheckFramings() {
    for (const Framing& f : kFramings)
      for (const char* framed : f.framed)
        EXPECT_TRUE(Inside(Rect(framed), Rect(f.marker))) << Name(size_) << ": " << f.marker << " " << Show(Rect(f.marker))
                                                          << " does not frame " << framed << " " << Show(Rect(framed));
    for (const char* frame : kCashFrames)
      EXPECT_TRUE(Meet(Rect(frame), Rect("HUD/SHOP/CashSTORE"))) << Name(size_) << ": " << frame << " is off the cash line";
  }

  int dialogsSeen() const { return dialogsSeen_; }
  int arrowsSeen() const { return arrowsSeen_; }

 private:
  std::string Path(const json& ref) { return world().ById(ref["id"].get<std::uint32_t>())->path(); }

  Session& s_;
  Size size_;
  int dialogsSeen_ = 0;
  int arrowsSeen_ = 0;
};

TEST(TutorialLayout, NoDialogCoversItsMarkersThePlayerOrTheCashAndTheWayIsShownAtTheFeet) {
  frontend_test::KeepTheSessionBusOut();
  for (Size size : kSizes) {
    testing_support::TempDir profile;
    Session s(profile.str());
    s.world().device().screenWidth = size.w;
    s.world().device().screenHeight = size.h;
    Tutorial t(s, size);
    s.Do({{"op", "load"}, {"scene", 5}});
    s.Do({{"op", "run"}, {"seconds", 0.6}});
    t.CheckFramings();
    t.Check();
    auto click = [&](const std::string& path) { s.Do({{"op", "click"}, {"path", path}}); };
    auto walk = [&](const std::string& object) {
      json place = s.Do({{"op", "element"}, {"path", object}})["position"];
      s.Do({{"op", "teleport"}, {"name", "Player_Survivor"}, {"position", place}});
      // A player who walked there stands to read: the camera has caught up.
      s.Do({{"op", "run"}, {"seconds", 1}});
    };
    // Each step's advance as its text asks it: by the controls, by walking, in the shop.
    const std::string go = "TutorialUI/Dialog/Continue", shopGo = "TutorialUI/Shop_Dialog/Shop_Continue";
    const std::vector<std::string> advances = {
        go, go, go, go, "walk:MoveToSpot", go, go, go, "walk:ShopLocation", go, go, "HUD/SHOPBUTTON", go, shopGo, shopGo,
        "TutorialUI/Marker_Ammo/Free_9mm", "HUD/SHOP/Category_2", "HUD/SHOP/Group_2/Item_12", "HUD/SHOP/Weapon_Button", go, go,
        "TutorialUI/Marker_Slugs/Free_Slugs", "HUD/SHOP/Close_Button", shopGo, shopGo};
    for (const std::string& a : advances) {
      const int before = t.Step();
      if (a.starts_with("walk:")) walk(a.substr(5));
      else click(a);
      ASSERT_EQ(t.Step(), before + 1) << Name(size) << ": " << a;
      t.Check();
    }
    for (int i = 0; i < 120 && t.Step() < 26; ++i) {
      s.Do({{"op", "run"}, {"seconds", 0.5}});
      s.KillAll();
    }
    ASSERT_EQ(t.Step(), 26);
    t.Check();
    EXPECT_EQ(t.dialogsSeen(), 24) << Name(size) << ": a dialog at every step but 4, 8 and 25";
    EXPECT_EQ(t.arrowsSeen(), 2) << Name(size);
  }
}

}  // namespace
