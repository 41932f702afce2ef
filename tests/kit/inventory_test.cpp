// Inventories and pickers: a picker gives only what fits.
#include <string>

#include "kit/kit_fixture.h"
#include "platform/kit/character.h"
#include "platform/kit/inventory.h"
#include "platform/kit/kit.h"
#include "platform/kit/weapons.h"

using namespace kittest;

namespace {

// Builds a small scene for each table row, with one bag and one picker, then picks twice and
// checks what moved. The row's numbers are written into the scene text, so the bag's contents and
// the picker's settings come through the normal load.
class InventoryTest : public KitTest {};

TEST_F(InventoryTest, PickerFillsAnInventoryOnlyWhileItHasRoom) {
  // With 45 of 50 in the only slot, a picker of 30 gives 5 if it may pick when full, otherwise 0;
  // a second, free slot takes the other 25, so all 30 go.
  struct Case {
    const char* what;
    int slots;
    int otherItems;     // slots already taken by something else
    int sameInStack;    // of the picked item already in a slot (0: none)
    int maxStack;
    int quantity;       // the picker's
    bool evenIfFull;
    int firstPick, secondPick;
  } cases[] = {
      {"room for some", 3, 0, 0, 1, 5, false, 3, 0},
      {"full", 2, 2, 0, 1, 1, false, 0, 0},
      {"full, stack has room, picks even if full", 1, 0, 45, 50, 30, true, 5, 0},
      {"full, stack has room, not even if full", 1, 0, 45, 50, 30, false, 0, 0},
      {"a stack and a free slot", 2, 0, 45, 50, 30, false, 30, 0},
      {"one pick empties the picker", 4, 0, 0, 10, 10, false, 10, 0},
  };
  for (const Case& c : cases) {
    std::string items;
    // Each filler gets its own name, Rock0, Rock1 and so on, so that each stands for a different
    // item in its own slot.
    for (int i = 0; i < c.otherItems; ++i) items += std::string(items.empty() ? "" : ",") + R"({"name": "Rock)" + std::to_string(i) + R"("})";
    if (c.sameInStack > 0)
      items += std::string(items.empty() ? "" : ",") + R"({"name": "Shell", "maxStack": )" + std::to_string(c.maxStack) +
               R"(, "quantity": )" + std::to_string(c.sameInStack) + "}";
    LoadText(R"({"objects": [
      {"name": "Bag", "components": {"Inventory": {"slots": )" + std::to_string(c.slots) + R"(, "items": [)" + items + R"(]}}},
      {"name": "Picker", "components": {"ItemPicker": {"quantity": )" + std::to_string(c.quantity) +
             R"(, "pickEvenIfFull": )" + (c.evenIfFull ? "true" : "false") +
             R"(, "item": {"name": "Shell", "targetInventory": "Bag", "maxStack": )" + std::to_string(c.maxStack) + "}}}}]}");
    Frames(1);
    auto* picker = Get<kit::ItemPicker>("Picker");
    auto* bag = Get<kit::Inventory>("Bag");
    picker->Pick();
    EXPECT_EQ(picker->lastPicked(), c.firstPick) << c.what;
    // By now the bag has no room or the picker is empty, so lastPicked must drop to 0, not keep
    // the first amount.
    picker->Pick();
    EXPECT_EQ(picker->lastPicked(), c.secondPick) << c.what;
    // Units are only moved: 45 + 5 makes 50 in the bag and 30 - 5 leaves 25 in the picker.
    EXPECT_EQ(bag->Count("Shell"), c.sameInStack + c.firstPick + c.secondPick) << c.what;
    EXPECT_EQ(picker->quantity, c.quantity - c.firstPick - c.secondPick) << c.what;
  }
}

}  // namespace
