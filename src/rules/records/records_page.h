#pragma once
// The menu's Records page: what the records file of the profile folder holds, in the device's
// language, read afresh each time the page opens. Over every game: the games, kills and time
// played, the favourite weapon and the bosses beaten by kind; then a table, a row for each map
// played: its best result, the waves cleared there, its fastest win and its most kills in a game.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"

namespace engine {
class Text;
}

namespace game {

struct Records;

class RecordsPage : public engine::Component {
 public:
  engine::Ref<engine::Text> Lifetime;  // the lines over every game
  // The table's cells row by row, five to a row (a map played each, in the order of the maps):
  // its name, best result, waves cleared, fastest win, most kills.
  std::vector<engine::Ref<engine::Text>> Cells;
  engine::ObjectRef Table;  // the table with its headings, hidden before the first game

  void OnEnable() override;
  void Show(const Records& r);
};

void RegisterRecordsPage();

}  // namespace game
