/*
 * Fills the menu's Records page from the records file. Enabling the page loads the file into a
 * local RecordsFile and hands its records to Show, which builds the lifetime lines, then the table
 * cells, and last decides whether the table is visible. Words come from the world's text table,
 * and numbers are passed in as values.
 */
#include "rules/records/records_page.h"

#include <string>
#include <string_view>
#include <utility>

#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/text_table.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"
#include "rules/horde/run_names.h"
#include "rules/records/records.h"
#include "rules/records/records_texts.h"

namespace game {

namespace {

namespace texts = records_texts;

constexpr std::string_view kListSeparator = " · ";
std::string Text(const engine::World& w, std::string_view key, std::initializer_list<std::string_view> values = {}) {
  return engine::Localized(w, key, values);
}

std::string Bosses(const engine::World& w, const Records& r) {
  std::string list;
  for (const auto& [kind, n] : r.bossesBeaten) {
    // Zero counts can come from the file. They are skipped before the separator is added, so the
    // list has no stray one.
    if (n == 0) continue;
    if (!list.empty()) list += kListSeparator;
    list += KindName(w, kind) + " " + std::to_string(n);
  }
  return list.empty() ? Text(w, texts::kBossesNone) : Text(w, texts::kBosses, {list});
}

}  // namespace

// Without a profile folder the file is never opened and get() gives empty records, which Show
// presents as no games yet. Opening a damaged file here also rewrites it.
void RecordsPage::OnEnable() {
  RecordsFile file;
  const std::string folder = ProfileFolder(world());
  if (!folder.empty()) file.Open(folder);
  Show(file.get());
}

void RecordsPage::Show(const Records& r) {
  const engine::World& w = world();
  const std::string favourite = r.FavouriteWeapon();
  std::string lifetime =
      r.games == 0 ? Text(w, texts::kEmpty)
                   : Text(w, texts::kLifetime, {std::to_string(r.games), std::to_string(r.kills),
                                                  ClockText(static_cast<float>(r.secondsPlayed))});
  // FavouriteWeapon returns a key of this same map or "", and at() runs only for the former, so it
  // cannot throw.
  lifetime += "\n" + (favourite.empty() ? Text(w, texts::kFavouriteNone)
                                        : Text(w, texts::kFavourite, {CreditName(w, favourite),
                                                                        std::to_string(r.weaponKills.at(favourite))}));
  lifetime += "\n" + Bosses(w, r);
  if (engine::Text* t = Lifetime.Get()) t->text = lifetime;

  std::size_t cell = 0;
  // Cells are addressed by a running index, five for each map: the second map takes cells 5 to 9.
  // With 15 cells a fourth map has no row and its words are dropped. The loop after the maps
  // blanks the cells left over.
  auto put = [&](std::string words) {
    if (cell < Cells.size())
      if (engine::Text* t = Cells[cell].Get()) t->text = std::move(words);
    // Counts even when the cell's reference is empty. Otherwise later words would shift column,
    // and the blanking loop below would never end.
    ++cell;
  };
  for (const auto& [map, m] : r.maps) {
    const std::string name = "menu.map_" + std::to_string(map);
    put(w.texts().Has(name) ? Text(w, name) : std::to_string(map));
    put(m.wins > 0 ? Text(w, texts::kBestWon, {std::to_string(m.wins)}) : Text(w, texts::kBestWave, {std::to_string(m.bestWave)}));
    put(std::to_string(m.wavesCleared));
    put(m.fastestWin > 0 ? ClockText(m.fastestWin) : Text(w, texts::kNoWin));
    put(std::to_string(m.mostKills));
  }
  while (cell < Cells.size()) put({});
  if (engine::Object* table = Table.Get()) table->SetActive(!r.maps.empty());
}

void RegisterRecordsPage() {
  using P = RecordsPage;
  engine::Registry::Instance()
      .Register<P>("RecordsPage")
      .Field("Lifetime", &P::Lifetime)
      .Field("Cells", &P::Cells)
      .Field("Table", &P::Table);
}

}  // namespace game
