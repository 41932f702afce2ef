#include "frontend/sdl/hud_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <span>

#include "frontend/sdl/figures.h"
#include "platform/engine/object.h"
#include "platform/engine/text_table.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"
#include "platform/kit/character.h"
#include "platform/kit/crowd.h"
#include "platform/kit/health.h"
#include "platform/kit/inventory.h"
#include "platform/kit/scene_index.h"
#include "platform/kit/weapons.h"
#include "rules/horde/horde_manager_script.h"

namespace frontend {

namespace {

constexpr float kTau = 6.2831853f;
// Frames between two searches for the inventory the rounds come from while none is found.
constexpr std::int64_t kStoreSearchFrames = 30;
// Frames between two searches of the crowd for bosses.
constexpr std::int64_t kBossSearchFrames = 30;
// Metres beyond the screen's edge over which a pointer fades to its faintest.
constexpr float kFadeMetres = 30;
constexpr float kFaintest = 0.3f;
constexpr float kBossFaintest = 0.6f;  // a boss matters wherever it is
// Below this share of its health the player's ring turns red and pulses.
constexpr float kLowHealth = 0.3f;
// Boss bars shown at once, one under the other.
constexpr std::size_t kShownBossBars = 2;
// Above this share of the screen a piece of the HUD is a container: looked into, not kept clear of.
constexpr float kWholeShare = 0.35f;
// Pixels (at 720 lines) a pointer steps back by, towards the player, while it lies on the HUD.
constexpr float kPointerStep = 3;

// A pointer's length in pixels: big enough to read at a glance on a phone as on a monitor.
float PointerSize(bool boss, float scale) { return boss ? std::max(30 * scale, 20.0f) : std::max(22 * scale, 15.0f); }

// The top of the first boss bar: under the wave line and the zombie count; during a cut, clear
// of the letterbox's top bar on a screen tall enough for it to reach them.
float BossBarsTop(float s, int height, bool cut) {
  const float y = 140 * s;
  return cut ? std::max(y, std::ceil(static_cast<float>(height) * kLetterboxShare) + 14 * s) : y;
}

bool Open(engine::ObjectRef r) {
  const engine::Object* o = r.Get();
  return o && o->activeInHierarchy();
}

// A tutorial dialog on the screen: a panel of its elements (the markers are no panels).
bool IsDialog(engine::ObjectRef r) {
  const engine::Object* o = r.Get();
  const auto* image = o ? o->Get<engine::Image>() : nullptr;
  return image && image->sprite == "panel" && o->activeInHierarchy();
}

// The corner the health bar and the weapon take at the bottom left (SDL pixels), which the
// pointers keep clear of.
SDL_FRect Card(float scale, int height) {
  const float top = static_cast<float>(height) - 118 * scale;
  return {0, top, 354 * scale, static_cast<float>(height) - top};
}

TextStyle Style(float pixels, Rgba colour, engine::TextAlign align, bool bold) {
  TextStyle s;
  s.pixelSize = pixels;
  s.color = colour;
  s.align = align;
  s.wrap = false;
  s.bold = bold;
  return s;
}

// An arrowhead with its tip at `tip` pointing along the unit `d`, `len` long and `half` wide at
// its wings; the notch between the wings keeps its direction plain even where a plain triangle
// would look turned.
void Arrow(Gfx& gfx, SDL_FPoint tip, SDL_FPoint d, float len, float half, Rgba c) {
  const SDL_FPoint back{tip.x - d.x * len, tip.y - d.y * len}, notch{tip.x - d.x * len * 0.62f, tip.y - d.y * len * 0.62f};
  const SDL_FPoint left{back.x - d.y * half, back.y + d.x * half}, right{back.x + d.y * half, back.y - d.x * half};
  gfx.FillTriangle(tip, left, notch, c);
  gfx.FillTriangle(tip, notch, right, c);
}

}  // namespace

float FrameRateStrip(int height, float textScale) {
  const float scale = static_cast<float>(height) / 720.0f;
  return (3 + 1.5f * 15 * textScale) * scale;
}

bool HordeInPlay(const engine::World& world) {
  const game::HordeManagerScript* h = game::HordeManagerScript::Instance(world);
  return h && !Open(h->SHOP) && !Open(h->WinPanel) && !Open(h->Death_Panel) && !Open(h->HIDESCREEN);
}

bool MapInPlay(const engine::World& world, const UiPainter& ui) {
  if (ui.shaded()) return false;
  if (const game::HordeManagerScript* h = game::HordeManagerScript::Instance(world)) {
    if (!HordeInPlay(world)) return false;
    if (std::any_of(h->TUTORIAL.begin(), h->TUTORIAL.end(), [&](engine::ObjectRef r) { return IsDialog(r); })) return false;
  }
  const engine::Object* player = world.FindWithTag("Player");
  return player && player->activeInHierarchy();
}

void HudPainter::Read(engine::World& world, const View& view, std::span<const SDL_FRect> keepClear) {
  model_.shown = false;
  model_.pointers.clear();
  model_.zombiesOutOfView = 0;
  if (!HordeInPlay(world)) return;
  const engine::PlayerOptions& options = world.options().get();
  lift_ = options.fpsCounter ? FrameRateStrip(view.height, engine::TextScale(options.textSize)) : 0;
  LiftOverShopPointer(world, view);
  engine::Object* player = player_.Get();
  if (!player || !player->activeInHierarchy()) {
    player = world.FindWithTag("Player");
    player_ = player ? player->ref() : engine::ObjectRef{};
  }
  kit::Character* ch = player ? player->Get<kit::Character>() : nullptr;
  if (!ch) return;
  model_.shown = true;
  model_.cut = view.cut;
  const kit::Health* health = ch->health();
  model_.health = health ? std::max(0, health->currentHealth) : 0;
  model_.maxHealth = health ? std::max(1, health->maximumHealth) : 1;
  model_.playerAt = view.ToScreen(player->position());
  model_.playerRadius = ch->radius * LookScale(ch->look) * view.pixelsPerMetre;
  ReadWeapon(world, *ch);
  ReadPointers(world, view, *player, keepClear);
  ReadHits(world, health);
}

void HudPainter::LiftOverShopPointer(engine::World& world, const View& view) {
  // The shop's pointer stands on the screen's edge, in the bottom left corner when the shop lies
  // behind and to the left: the card then stands on it, never over it.
  const game::HordeManagerScript* h = game::HordeManagerScript::Instance(world);
  const engine::Image* pointer = h ? h->WaypointIndicator.Get() : nullptr;
  const auto* rt = pointer && engine::ShownOnScreen(pointer->object()) ? pointer->object().Get<engine::RectTransform>() : nullptr;
  if (!rt) return;
  const float scale = std::min(static_cast<float>(view.width) / 1280.0f, static_cast<float>(view.height) / 720.0f);
  const SDL_FRect card = Card(scale, view.height);
  const engine::ScreenRect r = rt->ScreenRectFor(view.width, view.height);  // y up from the bottom
  if (r.x < card.w && r.y < lift_ + card.h && r.y + r.h > lift_) lift_ = r.y + r.h + 8 * scale;
}

void HudPainter::ReadHits(const engine::World& world, const kit::Health* health) {
  model_.hits.clear();
  if (!health) return;
  // A hit not seen before (the health keeps only its last) joins the few still flashing.
  if (const float t = health->lastHitTime(); t >= 0 && t != recentHits_[(nextHit_ + kHitsShown - 1) % kHitsShown].time) {
    recentHits_[nextHit_] = {t, health->lastHitDirection()};
    nextHit_ = (nextHit_ + 1) % kHitsShown;
  }
  if (!world.options().get().flashes) return;
  for (const Hit& h : recentHits_) {
    const float age = world.time() - h.time;
    // The way it came is from its dealer to the player; the flash is on the dealer's side, and
    // the screen's y runs against the ground's z.
    if (h.time >= 0 && age >= 0 && age < kHitFlashSeconds) model_.hits.push_back({{-h.way.x, h.way.y}, age});
  }
}

kit::Inventory* HudPainter::AmmoStore(engine::World& world, const kit::Character& owner, const std::string& ammoName) {
  kit::Inventory* store = store_.Get();
  if (store && store->Count(ammoName) > 0) return store;
  // The kit takes rounds from the holder's first inventory that has them; look for it again
  // now and then, not every frame (the scene's list is a fresh copy).
  if (storeCheckedFrame_ >= 0 && world.frame() - storeCheckedFrame_ < kStoreSearchFrames) return store;
  storeCheckedFrame_ = world.frame();
  store_ = {};
  kit::SceneIndex* index = kit::SceneIndex::Find(world);
  if (!index) return nullptr;
  for (kit::Inventory* inv : index->inventories())
    if (inv->Owner() == &owner && inv->Count(ammoName) > 0) {
      store_ = inv->RefTo(inv);
      break;
    }
  return store_.Get();
}

void HudPainter::ReadWeapon(engine::World& world, const kit::Character& player) {
  kit::CharacterHandleWeapon* hand = player.handleWeapon();
  kit::Weapon* w = hand ? hand->weapon() : nullptr;
  model_.armed = w != nullptr;
  model_.reloading = false;
  model_.reloadProgress = 0;
  if (!w) {
    model_.weaponItem = -1;
    model_.weaponLook.clear();
    return;
  }
  model_.weaponLook = w->look;
  model_.weaponItem = WeaponItemForName(w->look);
  if (model_.weaponItem < 0) model_.weaponItem = WeaponItemForName(w->weaponID);
  model_.magazineSize = std::max(0, w->magazineSize);
  model_.magazine = std::clamp(w->currentAmmo, 0, std::max(0, w->magazineSize));
  const engine::Ref<kit::Weapon> held = w->RefTo(w);
  if (held != storeWeapon_) {
    storeWeapon_ = held;
    storeCheckedFrame_ = -1;
    // The exact weapon's picture, from the item in the hands ("weapon_12"), not its family's.
    heldItem_ = -1;
    if (kit::Inventory* hands = kit::FindInventory(world, kit::kEquippedWeaponInventory, &player.object()))
      if (const kit::InventoryItem* it = hands->At(0); it && !it->IsEmpty()) heldItem_ = WeaponItemForName(it->icon);
  }
  if (heldItem_ >= 0) model_.weaponItem = heldItem_;
  if (w->ammoName.empty() || model_.magazineSize == 0) {
    model_.reserve = -1;
  } else {
    kit::Inventory* store = AmmoStore(world, player, w->ammoName);
    model_.reserve = store ? store->Count(w->ammoName) : 0;
  }
  if (w->state == kit::WeaponState::Reloading) {
    // The kit keeps the reload's end to itself: it is timed from the first frame seen reloading.
    if (reloadWeapon_ != held) {
      reloadWeapon_ = held;
      reloadSince_ = world.time();
    }
    model_.reloading = true;
    model_.reloadProgress = w->reloadTime > 0 ? std::clamp((world.time() - reloadSince_) / w->reloadTime, 0.0f, 1.0f) : 1;
  } else {
    reloadWeapon_ = {};
  }
}

void HudPainter::FindObstacles(engine::World& world, int width, int height, float scale, std::span<const SDL_FRect> keepClear) {
  obstacles_.clear();
  obstacles_.push_back(Card(scale, height - static_cast<int>(std::ceil(lift_))));
  obstacles_.insert(obstacles_.end(), keepClear.begin(), keepClear.end());
  // The boss bars under the wave line.
  const float barsW = 536 * scale, barsH = 62 * scale * static_cast<float>(std::min<std::size_t>(model_.bossBars.size(), kShownBossBars));
  if (barsH > 0) obstacles_.push_back({(static_cast<float>(width) - barsW) * 0.5f, BossBarsTop(scale, height, model_.cut) - 6 * scale, barsW, barsH});
  // Every piece of the rules' HUD on the screen (the cash, the wave line, the count and its
  // caption, the cap's panel, the buttons, the inventory bar...): a container as big as much of
  // the screen is only looked into.
  const game::HordeManagerScript* h = game::HordeManagerScript::Instance(world);
  const engine::Object* root = h && h->Cash.Get() ? h->Cash->object().parent() : nullptr;
  if (!root) return;
  const float screen = static_cast<float>(width) * static_cast<float>(height);
  auto walk = [&](auto& self, const engine::Object& o) -> void {
    for (engine::ObjectRef ref : o.children()) {
      const engine::Object* c = ref.Get();
      if (!c || !engine::ShownOnScreen(*c)) continue;
      if (const auto* rt = c->Get<engine::RectTransform>()) {
        const engine::ScreenRect r = rt->ScreenRectFor(width, height);
        if (r.w * r.h < kWholeShare * screen) obstacles_.push_back({r.x, static_cast<float>(height) - r.y - r.h, r.w, r.h});
      }
      self(self, *c);
    }
  };
  walk(walk, *root);
}

void HudPainter::ReadPointers(engine::World& world, const View& view, const engine::Object& player,
                              std::span<const SDL_FRect> keepClear) {
  kit::CrowdSystem* crowd = kit::CrowdSystem::Find(world);
  if (!crowd) return;
  const engine::Vec3 from = player.position();
  const float w = static_cast<float>(view.width), h = static_cast<float>(view.height), ppm = view.pixelsPerMetre;
  auto outOfView = [&](engine::Vec2 p) { return !view.Visible({p.x, 0, p.y}, 0); };
  auto squared = [&](engine::Vec2 p) { return (p.x - from.x) * (p.x - from.x) + (p.y - from.z) * (p.y - from.z); };

  // The nearest few from the crowd's dense arrays: a character is looked at only when its
  // agent would be among them, so the thousands far away cost a position each.
  const std::size_t agents = crowd->agentCount();
  int nearest = 0;
  std::size_t farthest = 0;
  for (std::uint32_t i = 0; i < agents; ++i) {
    const engine::Vec2 p = crowd->Position(i);
    if (!outOfView(p) || !crowd->AgentEnabled(i) || crowd->AgentObject(i) == &player) continue;
    ++model_.zombiesOutOfView;
    const float d2 = squared(p);
    if (nearest == kNearestPointers && d2 >= nearest_[farthest].d2) continue;
    const kit::Character* c = crowd->AgentCharacter(i);
    if (!c || !c->IsAlive() || c->IsPlayer() || c->look.starts_with("boss")) continue;
    if (nearest < kNearestPointers) nearest_[static_cast<std::size_t>(nearest++)] = {d2, p};
    else nearest_[farthest] = {d2, p};
    if (nearest == kNearestPointers)
      farthest = static_cast<std::size_t>(std::max_element(nearest_.begin(), nearest_.end(), [](const Candidate& a, const Candidate& b) {
                                            return a.d2 < b.d2;
                                          }) - nearest_.begin());
  }

  // Bosses are few and come seldom: the crowd is searched for them twice a second.
  const std::int64_t frame = world.frame();
  if (bossSearchFrame_ < 0 || frame < bossSearchFrame_ || frame - bossSearchFrame_ >= kBossSearchFrames) {
    bossSearchFrame_ = frame;
    bossObjects_.clear();
    for (std::uint32_t i = 0; i < agents && bossObjects_.size() < static_cast<std::size_t>(kMaxBosses); ++i)
      if (const kit::Character* c = crowd->AgentCharacter(i); c && c->look.starts_with("boss"))
        bossObjects_.push_back(crowd->AgentObject(i)->ref());
  }
  bosses_.clear();
  model_.bossBars.clear();
  for (engine::ObjectRef ref : bossObjects_) {
    const engine::Object* o = ref.Get();
    const kit::Character* c = o && o->activeInHierarchy() ? o->Get<kit::Character>() : nullptr;
    if (!c || !c->IsAlive()) continue;
    if (const kit::Health* health = c->health()) {
      const std::string key = "hud." + c->look;  // a boss without a name in the table gets a bar without one
      model_.bossBars.push_back({world.texts().Has(key) ? world.texts().Get(key, world.device().language) : std::string(),
                                 health->currentHealth, health->maximumHealth});
    }
    const engine::Vec2 p = o->position().Flat();
    if (outOfView(p)) bosses_.push_back({squared(p), p});
  }

  const SDL_FPoint origin = view.ToScreen(from);
  const float scale = std::min(w / 1280.0f, h / 720.0f), inset = 18.0f * scale;
  FindObstacles(world, view.width, view.height, scale, keepClear);
  auto place = [&](const Candidate& c, bool boss) {
    const float size = PointerSize(boss, scale);
    const engine::Vec2 p = c.at;
    SDL_FPoint d{(p.x - from.x) * ppm, -(p.y - from.z) * ppm};
    const float len = std::hypot(d.x, d.y);
    if (len < 1e-3f) return;
    d = {d.x / len, d.y / len};
    // Along the ray from the player to the border, a margin inside it.
    float t = std::numeric_limits<float>::max();
    if (d.x > 1e-6f) t = std::min(t, (w - inset - origin.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (inset - origin.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (h - inset - origin.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (inset - origin.y) / d.y);
    t = std::max(0.0f, t);
    HudPointer ptr;
    // Never over a piece of the HUD: back along the same ray, towards the player, until clear.
    const float margin = inset + (boss ? size * 1.2f : 0.0f), closest = 3 * size + model_.playerRadius;
    auto clear = [&](SDL_FPoint q) {
      return std::none_of(obstacles_.begin(), obstacles_.end(), [&](const SDL_FRect& r) {
        return q.x >= r.x - margin && q.x <= r.x + r.w + margin && q.y >= r.y - margin && q.y <= r.y + r.h + margin;
      });
    };
    auto at = [&](float along) {
      return SDL_FPoint{std::clamp(origin.x + d.x * along, inset, w - inset), std::clamp(origin.y + d.y * along, inset, h - inset)};
    };
    float along = t;
    while (along > closest && !clear(at(along))) along -= kPointerStep * scale;
    ptr.at = at(std::max(along, closest));
    // One drawn for the nearest of those that land together; it counts the rest.
    for (HudPointer& other : model_.pointers)
      if (!other.folded && other.boss == boss && std::hypot(other.at.x - ptr.at.x, other.at.y - ptr.at.y) < size * 1.5f) {
        ptr.folded = true;
        ++other.count;
        break;
      }
    ptr.direction = d;
    ptr.metres = std::sqrt(c.d2);
    const float beyond = ptr.metres - t / ppm;
    ptr.alpha = std::clamp(1.0f - beyond / kFadeMetres, boss ? kBossFaintest : kFaintest, 1.0f);
    ptr.boss = boss;
    model_.pointers.push_back(ptr);
  };
  std::sort(nearest_.begin(), nearest_.begin() + nearest, [](const Candidate& a, const Candidate& b) { return a.d2 < b.d2; });
  for (int k = 0; k < nearest; ++k) place(nearest_[static_cast<std::size_t>(k)], false);
  for (const Candidate& b : bosses_) place(b, true);
}

void HudPainter::Draw(Gfx& gfx, TextRenderer& text, SpriteContext& sprites, engine::World& world, const View& view,
                      std::span<const SDL_FRect> keepClear) {
  Read(world, view, keepClear);
  if (!model_.shown) return;
  const float scale = std::max(0.05f, std::min(static_cast<float>(view.width) / 1280.0f, static_cast<float>(view.height) / 720.0f));
  gfx.SetAlpha(1);
  DrawHitFlash(gfx, view.width, view.height);
  DrawRing(gfx, sprites.time);
  DrawPointers(gfx, text, sprites, scale);
  const int cardBottom = view.height - static_cast<int>(std::ceil(lift_));
  DrawHealth(gfx, text, sprites, scale, cardBottom);
  DrawWeapon(gfx, text, sprites, scale, cardBottom);
  DrawBossBars(gfx, text, scale, view.width, view.height);
  gfx.Flush();
}

void HudPainter::DrawCursor(Gfx& gfx, const View& view, const HudInput& input) const {
  if (!model_.shown || !input.crosshair) return;
  DrawCrosshair(gfx, input.mouse, std::max(0.05f, std::min(static_cast<float>(view.width) / 1280.0f, static_cast<float>(view.height) / 720.0f)));
  gfx.Flush();
}

void HudPainter::DrawHitFlash(Gfx& gfx, int width, int height) const {
  // Red at the edges on the side each hit came from, strongest where the way from the player
  // meets the border, fading over kHitFlashSeconds; a hit from no known side reddens every edge.
  if (model_.hits.empty()) return;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float depth = 0.13f * std::min(w, h);  // pixels an edge's red reaches in
  const Rgba red = Hex(0xD8101E);
  float edge[4] = {0, 0, 0, 0};  // left, right, top, bottom: how red, 0..1
  for (const HudHit& hit : model_.hits) {
    const float fade = (1 - hit.age / kHitFlashSeconds) * (1 - hit.age / kHitFlashSeconds);
    const SDL_FPoint s = hit.from;
    const bool known = std::hypot(s.x, s.y) > 0.5f;
    constexpr float kAllRound = 0.85f;  // how red each edge goes for a hit from no known side
    const float share[4] = {known ? std::max(0.0f, -s.x) : kAllRound, known ? std::max(0.0f, s.x) : kAllRound,
                            known ? std::max(0.0f, -s.y) : kAllRound, known ? std::max(0.0f, s.y) : kAllRound};
    for (int i = 0; i < 4; ++i) edge[i] = std::min(1.0f, edge[i] + share[i] * fade);
    if (!known) continue;
    // The spot on the border straight out from the middle of the screen towards the dealer.
    const float t = std::min(std::fabs(s.x) > 1e-4f ? w * 0.5f / std::fabs(s.x) : 1e9f, std::fabs(s.y) > 1e-4f ? h * 0.5f / std::fabs(s.y) : 1e9f);
    gfx.FillRadialEllipse(w * 0.5f + s.x * t, h * 0.5f + s.y * t, 0.32f * h, 0.32f * h, WithAlpha(red, 0.55f * fade), WithAlpha(red, 0));
  }
  const Rgba clear = WithAlpha(red, 0);
  const auto strong = [&](float k) { return WithAlpha(red, 0.7f * k); };
  if (edge[0] > 0) gfx.FillHorizontalGradient(0, 0, depth, h, strong(edge[0]), clear);
  if (edge[1] > 0) gfx.FillHorizontalGradient(w - depth, 0, depth, h, clear, strong(edge[1]));
  if (edge[2] > 0) gfx.FillGradientRect(0, 0, w, depth, strong(edge[2]), clear);
  if (edge[3] > 0) gfx.FillGradientRect(0, h - depth, w, depth, clear, strong(edge[3]));
}

void HudPainter::DrawRing(Gfx& gfx, double clock) const {
  // Drawn over the figures, so it stays outside the body: a thin ring round the feet.
  const SDL_FPoint c = model_.playerAt;
  const float r = model_.playerRadius * 1.45f + 3;
  const float share = static_cast<float>(model_.health) / static_cast<float>(model_.maxHealth);
  Rgba colour = Hex(0x62D6FF, 150);
  if (share < kLowHealth) {
    const float pulse = 0.5f + 0.5f * static_cast<float>(std::sin(clock * 7));
    colour = WithAlpha(Hex(0xFF4A3A), 0.45f + 0.4f * pulse);
  }
  const float thick = std::max(1.5f, r * 0.09f);
  gfx.FillArc(c.x, c.y, r + thick, r + thick * 2.2f, 0, kTau, Rgba{0, 0, 0, 60});
  gfx.FillArc(c.x, c.y, r, r + thick, 0, kTau, colour);
}

void HudPainter::DrawPointers(Gfx& gfx, TextRenderer& text, SpriteContext& sprites, float scale) {
  for (const HudPointer& p : model_.pointers) {
    if (p.folded) continue;
    const float size = PointerSize(p.boss, scale) * (0.8f + 0.2f * p.alpha);
    const Rgba fill = p.boss ? Hex(0xD06BFF) : Hex(0xFF6444);
    const SDL_FPoint d = p.direction;
    gfx.SetAlpha(p.alpha);
    // A dark rim first, so the pointer reads on snow and on lava alike.
    const float rim = std::max(2.0f, 3.0f * scale);
    Arrow(gfx, {p.at.x + d.x * rim, p.at.y + d.y * rim}, d, size + rim * 2.6f, size * 0.5f + rim * 1.3f, Rgba{0, 0, 0, 220});
    Arrow(gfx, p.at, d, size, size * 0.5f, fill);
    // Behind the arrowhead: a skull badge for a boss, the number of zombies that way for a few.
    const SDL_FPoint c{p.at.x - d.x * size * 1.45f, p.at.y - d.y * size * 1.45f};
    const float r = size * 0.55f;
    if (p.boss || p.count > 1) {
      gfx.FillCircle(c.x, c.y, r + rim, Rgba{0, 0, 0, 190});
      gfx.FillCircle(c.x, c.y, r, fill);
    }
    if (p.boss) {
      DrawSprite(sprites, "skull", {c.x - r * 0.75f, c.y - r * 0.75f, r * 1.5f, r * 1.5f}, Rgba{255, 255, 255, 255});
    } else if (p.count > 1) {
      gfx.Flush();
      label_ = std::to_string(p.count);
      text.Draw(gfx, label_, Style(r * 1.5f, Hex(0xFFFFFF), engine::TextAlign::Center, true), {c.x - r * 1.5f, c.y - r, r * 3, r * 2});
    }
  }
  gfx.SetAlpha(1);
}

void HudPainter::DrawHealth(Gfx& gfx, TextRenderer& text, SpriteContext& sprites, float s, int height) {
  const float x = 16 * s, y = static_cast<float>(height) - 16 * s - 30 * s;
  const float barX = x + 38 * s, barW = 264 * s, barH = 26 * s, barY = y + 2 * s;
  const float share = std::clamp(static_cast<float>(model_.health) / static_cast<float>(model_.maxHealth), 0.0f, 1.0f);
  gfx.FillRoundedRect(x - 4 * s, y - 4 * s, barW + 50 * s, 38 * s, 10 * s, Hex(0x0C1018, 170));
  DrawSprite(sprites, "heart", {x, y + 1 * s, 30 * s, 28 * s}, Rgba{255, 255, 255, 255});
  gfx.FillRoundedRect(barX, barY, barW, barH, 6 * s, Hex(0x2A0E0E, 230));
  if (share > 0) {
    const Rgba c = HealthColour(share);
    const float fw = std::max(barH * 0.5f, barW * share);
    gfx.FillRoundedGradient(barX, barY, fw, barH, 6 * s, Shade(c, 1.15f), Shade(c, 0.8f));
    gfx.FillRoundedRect(barX + 3 * s, barY + 2 * s, std::max(0.0f, fw - 6 * s), barH * 0.32f, 4 * s, Rgba{255, 255, 255, 55});
  }
  gfx.FrameRoundedRect(barX, barY, barW, barH, 6 * s, std::max(1.0f, 1.5f * s), Rgba{0, 0, 0, 160});
  gfx.Flush();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d / %d", model_.health, model_.maxHealth);
  label_ = buf;
  text.Draw(gfx, label_, Style(19 * s, Hex(0xFFFFFF), engine::TextAlign::Center, true), {barX, barY, barW, barH});
}

void HudPainter::DrawBossBars(Gfx& gfx, TextRenderer& text, float s, int width, int height) {
  // One bar a boss, the name above its bar.
  const float barW = 520 * s, barH = 18 * s, x = (static_cast<float>(width) - barW) * 0.5f;
  float y = BossBarsTop(s, height, model_.cut);
  for (std::size_t i = 0; i < model_.bossBars.size() && i < kShownBossBars; ++i) {
    const HudBossBar& b = model_.bossBars[i];
    const float share = b.maxHealth > 0 ? std::clamp(static_cast<float>(b.health) / static_cast<float>(b.maxHealth), 0.0f, 1.0f) : 0;
    gfx.FillRoundedRect(x - 8 * s, y - 6 * s, barW + 16 * s, barH + 34 * s, 8 * s, Hex(0x0C1018, 170));
    gfx.FillRoundedRect(x, y + 22 * s, barW, barH, 5 * s, Hex(0x1E0A28, 230));
    if (share > 0)
      gfx.FillRoundedGradient(x, y + 22 * s, std::max(barH * 0.5f, barW * share), barH, 5 * s, Hex(0xE07BFF), Hex(0x8A2AC8));
    gfx.FrameRoundedRect(x, y + 22 * s, barW, barH, 5 * s, std::max(1.0f, 1.5f * s), Rgba{0, 0, 0, 170});
    gfx.Flush();
    text.Draw(gfx, b.name, Style(19 * s, Hex(0xF0D8FF), engine::TextAlign::Center, true), {x, y - 2 * s, barW, 22 * s});
    y += 62 * s;
  }
}

void HudPainter::DrawWeapon(Gfx& gfx, TextRenderer& text, SpriteContext& sprites, float s, int height) {
  if (!model_.armed) return;
  const float x = 16 * s, h = 60 * s, y = static_cast<float>(height) - 16 * s - 30 * s - 12 * s - h, w = 338 * s;
  const bool magazine = model_.magazineSize > 0;
  gfx.FillRoundedRect(x - 4 * s, y, magazine ? w : 126 * s, h, 10 * s, Hex(0x0C1018, 170));
  if (model_.weaponItem >= 0) {
    // A soft light behind the icon: the guns' dark metal on the dark card.
    gfx.FillRadialEllipse(x + 56 * s, y + h * 0.5f, 62 * s, 30 * s, Hex(0xC8D4E4, 110), Hex(0xC8D4E4, 0));
    char name[24];
    std::snprintf(name, sizeof name, "weapon_%d", model_.weaponItem);
    sprite_ = name;
    DrawSprite(sprites, sprite_, {x + 6 * s, y + 5 * s, 100 * s, 50 * s}, Rgba{255, 255, 255, 255});
  }
  if (!magazine) return;
  gfx.Flush();
  // Rounds in the magazine: amber when a quarter is left, red when empty, grey while reloading.
  const float share = static_cast<float>(model_.magazine) / static_cast<float>(model_.magazineSize);
  Rgba colour = model_.magazine == 0 ? Hex(0xFF5A48) : share <= 0.25f ? Hex(0xFFB84A) : Hex(0xFFFFFF);
  if (model_.reloading) colour = Hex(0x9AA6B4);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d", model_.magazine);
  label_ = buf;
  text.Draw(gfx, label_, Style(40 * s, colour, engine::TextAlign::Right, true), {x + 112 * s, y + 2 * s, 90 * s, h - 4 * s});
  if (model_.reserve >= 0) {
    std::snprintf(buf, sizeof buf, "/ %d", model_.reserve);
    label_ = buf;
    text.Draw(gfx, label_, Style(22 * s, model_.reserve == 0 ? Hex(0xFF7A68) : Hex(0xB8C2CE), engine::TextAlign::Left, false),
              {x + 208 * s, y + 14 * s, 84 * s, h - 20 * s});
  }
  // The reload ring fills clockwise from the top as the reload runs.
  const float cx = x + w - 26 * s, cy = y + h * 0.5f, r = 15 * s;
  if (model_.reloading) {
    gfx.FillArc(cx, cy, r - 5 * s, r, 0, kTau, Rgba{255, 255, 255, 40});
    gfx.FillArc(cx, cy, r - 5 * s, r, -kTau / 4, kTau * model_.reloadProgress, Hex(0x62D6FF));
  } else if (model_.magazine == 0 && model_.reserve != 0) {
    // Empty with rounds to spare: a hint to reload.
    gfx.FillArc(cx, cy, r - 4 * s, r, 0, kTau, Hex(0xFF5A48, 200));
    Arrow(gfx, {cx + r * 0.2f, cy - r + 2 * s}, {1, 0}, 6 * s, 4 * s, Hex(0xFF5A48, 200));
  }
}

void HudPainter::DrawCrosshair(Gfx& gfx, SDL_FPoint at, float s) const {
  const bool empty = model_.armed && model_.magazineSize > 0 && model_.magazine == 0;
  const Rgba colour = empty && !model_.reloading ? Hex(0xFF5A48) : Hex(0xFFFFFF);
  const float gap = 6 * s, len = 9 * s, thick = std::max(1.5f, 2.4f * s), rim = std::max(1.0f, 1.4f * s);
  const SDL_FPoint dirs[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (const SDL_FPoint& d : dirs)
    gfx.Line(at.x + d.x * (gap - rim), at.y + d.y * (gap - rim), at.x + d.x * (gap + len + rim), at.y + d.y * (gap + len + rim),
             thick + 2 * rim, Rgba{0, 0, 0, 170});
  for (const SDL_FPoint& d : dirs)
    gfx.Line(at.x + d.x * gap, at.y + d.y * gap, at.x + d.x * (gap + len), at.y + d.y * (gap + len), thick, colour);
  gfx.FillCircle(at.x, at.y, thick * 0.5f + rim, Rgba{0, 0, 0, 170});
  gfx.FillCircle(at.x, at.y, thick * 0.5f, colour);
  if (model_.reloading) {
    // Where the eyes are: the reload also fills round the crosshair.
    const float r0 = gap + len + 4 * s, r1 = r0 + 3.5f * s;
    gfx.FillArc(at.x, at.y, r0, r1, 0, kTau, Rgba{0, 0, 0, 110});
    gfx.FillArc(at.x, at.y, r0, r1, -kTau / 4, kTau * model_.reloadProgress, Hex(0x62D6FF, 230));
  }
}

}  // namespace frontend
