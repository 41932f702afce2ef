// The horde manager's wave card and end-panel summary: what the game's counts (RunStats) say,
// in the device's language. The class is HordeManagerScript; this file holds that part.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/text_table.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"
#include "rules/horde/horde_manager_script.h"
#include "rules/horde/horde_texts.h"
#include "rules/horde/number_text.h"
#include "rules/horde/run_names.h"
#include "rules/horde/run_stats.h"
#include "rules/horde/scene_helpers.h"

namespace game {

namespace {

namespace texts = horde_texts;

constexpr std::string_view kListSeparator = " · ";
// Between a name and its count: a line never breaks there, so a count stays with its name.
constexpr std::string_view kNameToCount = "\u00a0";

std::string Text(const engine::World& w, std::string_view key, std::initializer_list<std::string_view> values = {}) {
  return engine::Localized(w, key, values);
}

// A name by its key when the table has one, else the fallback key's words.
std::string NamedOr(const engine::World& w, const std::string& key, std::string_view fallback) {
  return w.texts().Has(key) ? Text(w, key) : Text(w, fallback);
}

// "name count · name count", the largest count first, ties in the order they came.
template <class NameOf>
std::string CountList(const NamedCounts& c, NameOf nameOf) {
  std::vector<std::size_t> order(c.names.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return c.counts[a] > c.counts[b]; });
  std::string out;
  for (std::size_t k : order) {
    if (!out.empty()) out += kListSeparator;
    out += nameOf(c.names[k]);
    out += kNameToCount;
    out += std::to_string(c.counts[k]);
  }
  return out;
}

std::string KillsLine(const engine::World& w, const Tally& t) {
  if (t.killCount == 0) return Text(w, texts::kRunKills, {"0"});
  return Text(w, texts::kRunKillsByKind,
              {std::to_string(t.killCount), CountList(t.kills, [&](const std::string& k) { return KindName(w, k); })});
}

std::string AccuracyLine(const engine::World& w, const Tally& t) {
  return Text(w, texts::kRunAccuracy, {std::to_string(t.Accuracy()), std::to_string(t.hits), std::to_string(t.shots)});
}

std::string DamageLine(const engine::World& w, const Tally& t) {
  const int total = t.DamageTaken();
  if (total == 0) return Text(w, texts::kRunDamage, {"0"});
  std::string from;
  for (int s = 0; s < kDamageSources; ++s) {
    const int d = t.damage[static_cast<std::size_t>(s)];
    if (d == 0) continue;
    if (!from.empty()) from += kListSeparator;
    from += Text(w, std::string(texts::kSourcePrefix) + std::string(kSourceWords[s]));
    from += kNameToCount;
    from += std::to_string(d);
  }
  return Text(w, texts::kRunDamageFrom, {std::to_string(total), from});
}

std::string BossLine(const engine::World& w, const RunStats& s, bool victory) {
  if (s.boss < 0) return Text(w, texts::kRunBossNone);
  const std::string name = NamedOr(w, std::string(texts::kBossPrefix) + std::to_string(s.boss), texts::kKindOther);
  return Text(w, victory && s.bossEnded ? texts::kRunBossBeaten : texts::kRunBossLasted, {name, ClockText(s.bossSeconds)});
}

std::string KillerLine(const engine::World& w, const RunStats& s) {
  if (s.killerSource < 0) return {};
  const auto source = static_cast<DamageSource>(s.killerSource);
  const std::string what = source == DamageSource::Zombies
                               ? KindName(w, s.killerKind)
                               : Text(w, std::string(texts::kKillerPrefix) + std::string(kSourceWords[s.killerSource]));
  return Text(w, texts::kRunKiller, {what});
}

// Lines, one under the other: one text, so that a small screen or a large text size shrinks them
// all alike.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) {
    if (!out.empty()) out += '\n';
    out += l;
  }
  return out;
}

}  // namespace

void HordeManagerScript::ShowWaveCard() {
  const RunStats* stats = RunStats::Instance(world());
  if (!stats || !WaveCard.Get()) return;
  const engine::World& w = world();
  const Tally& t = stats->wave;
  SetText(WaveCardTitle, Text(w, texts::kCardTitle, {std::to_string(stats->lastWaveCleared)}));
  SetText(WaveCardBody, Joined({KillsLine(w, t), AccuracyLine(w, t), DamageLine(w, t),
                                Text(w, texts::kCardCash, {std::to_string(t.cashEarned)}),
                                Text(w, texts::kRunTime, {ClockText(t.seconds)}),
                                Text(w, texts::kRunStreak, {std::to_string(t.bestStreak)})}));
  PlaceWaveCard();
  Show(WaveCard, true);
  _wave_cards += 1;
  StartRoutine(FoldWaveCardAfter(_wave_cards));
}

void HordeManagerScript::FoldWaveCard() { Show(WaveCard, false); }

engine::Routine HordeManagerScript::FoldWaveCardAfter(int card) {
  co_await engine::Wait(WaveCardSeconds);
  if (card == _wave_cards) FoldWaveCard();
}

void HordeManagerScript::PlaceWaveCard() {
  // The scene places the card on the left; it goes to the right when the shop lies to the left
  // of the player on the screen, so it never stands between the player and the shop.
  engine::Object* card = WaveCard.Get();
  engine::RectTransform* r = card ? card->Get<engine::RectTransform>() : nullptr;
  engine::Object* shop = ShopLocation.Get();
  engine::Object* player = Player.Get();
  if (!r || !shop || !player) return;
  const bool shopLeft = shop->position().x < player->position().x;
  const bool onRight = r->anchorMin.x > 0.5f;
  if (shopLeft == onRight) return;
  r->anchorMin.x = 1 - r->anchorMin.x;
  r->anchorMax.x = 1 - r->anchorMax.x;
  r->pivot.x = 1 - r->pivot.x;
  r->anchoredPosition.x = -r->anchoredPosition.x;
}

void HordeManagerScript::ShowSummary(bool victory) {
  FoldWaveCard();
  RunStats* stats = RunStats::Instance(world());
  if (!stats) return;
  stats->Ended(victory);
  const engine::World& w = world();
  const Tally& t = stats->run;
  const std::string weapons =
      stats->weapons.names.empty()
          ? Text(w, texts::kRunWeaponsNone)
          : Text(w, texts::kRunWeapons, {CountList(stats->weapons, [&](const std::string& c) { return CreditName(w, c); })});
  SetText(victory ? WinSummary : DeathSummary,
          Joined({Text(w, texts::kRunWaves, {std::to_string(stats->wavesReached), std::to_string(_max_waves),
                                             std::to_string(stats->wavesCleared)}),
                  Text(w, texts::kRunTime, {ClockText(t.seconds)}), KillsLine(w, t), AccuracyLine(w, t), weapons,
                  Text(w, texts::kRunCash, {std::to_string(t.cashEarned), std::to_string(stats->cashSpent)}),
                  Text(w, texts::kRunXp, {RealText(total_xp_gained_game)}), BossLine(w, *stats, victory)}));
  if (!victory) SetText(DeathKiller, KillerLine(w, *stats));
  // A video doubles what the panel paid: after a death the experience and the kill money, after
  // a victory the prize; with nothing to double it is not offered.
  const bool pays = victory ? HasPrize() : (total_xp_gained_game > 0 || _money_earned > 0);
  Show(victory ? WinVideo : DeathVideo, pays);
}

}  // namespace game
