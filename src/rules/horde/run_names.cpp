/*
 * Turns the raw names and seconds of a game's counts into words for the player. Each name lookup
 * tries text keys first and ends in a fallback, so a name without a text still gives something to
 * show.
 */
#include "rules/horde/run_names.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/engine/text_table.h"
#include "platform/engine/world.h"
#include "rules/horde/horde_texts.h"
#include "rules/horde/run_stats.h"
#include "rules/shop/weapon_catalogue.h"

namespace game {

namespace {

namespace texts = horde_texts;

constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

std::string ClockText(float seconds) {
  // Clamping after the floor makes a negative time read 0:00. For 3725.9 the whole is 3725, which
  // gives 1 hour, 125 / 60 = 2 minutes and 5 seconds: 1:02:05.
  const long long whole = static_cast<long long>(std::max(0.0, std::floor(static_cast<double>(seconds))));
  const int s = static_cast<int>(whole % kSecondsPerMinute);
  if (whole < kSecondsPerHour) return std::to_string(whole / kSecondsPerMinute) + ":" + TwoDigits(s);
  const int m = static_cast<int>(whole % kSecondsPerHour / kSecondsPerMinute);
  return std::to_string(whole / kSecondsPerHour) + ":" + TwoDigits(m) + ":" + TwoDigits(s);
}

std::string KindName(const engine::World& w, const std::string& look) {
  const std::string key = std::string(texts::kKindPrefix) + look;
  return engine::Localized(w, w.texts().Has(key) ? std::string_view(key) : texts::kKindOther);
}

std::string CreditName(const engine::World& w, const std::string& credit) {
  if (w.texts().Has(credit)) return engine::Localized(w, credit);
  for (std::string_view word : kSourceWords)
    if (credit == word) return engine::Localized(w, std::string(texts::kSourcePrefix) + credit);
  // Weapon credits are matched against the English text whatever the device's language, then shown
  // in that language. A credit that matches nothing is returned as it came.
  for (int item = 0; item < kCatalogueItems; ++item) {
    const std::string key = "weapon." + std::to_string(item);
    if (w.texts().Has(key) && w.texts().Get(key, "en") == credit) return engine::Localized(w, key);
  }
  return credit;
}

}  // namespace game
