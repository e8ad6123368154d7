/*
 * Checks which tile of a three-tile row is lit after a forced index and after steps to the next.
 * Row wires the tiles into the group by hand, the tests move the highlight through the group, and
 * Lit reads the outcome back from the frames' active flags.
 */
#include "flow/versus/ChoiceOption.h"

#include <gtest/gtest.h>

#include "engine/scene/World.h"

namespace {

// A row of three tiles, each an icon (first child) and a frame found by name.
struct Row {
  engine::World world;
  flow::ChoiceOptionGroup* group = nullptr;
  std::vector<engine::Image*> icons;
  std::vector<engine::GameObject*> frames;

  Row() {
    engine::GameObject* obj = world.CreateObject("Draw");
    group = &obj->AddComponent<flow::ChoiceOptionGroup>();
    // One pass fills icons, frames and _options, so an index means the same tile in all three.
    for (int i = 0; i < 3; ++i) {
      engine::GameObject* tile = obj->CreateChild("Tile" + std::to_string(i));
      icons.push_back(&tile->CreateChild("Icon")->AddComponent<engine::Image>());
      frames.push_back(tile->CreateChild("Frame"));
      group->_options.push_back(&tile->AddComponent<flow::ChoiceOption>());
    }
  }
  // Gives the tile's index when exactly one frame is active, otherwise -1 minus the number lit:
  // none gives -1, two give -3.
  int Lit() const {
    int lit = -1, count = 0;
    for (int i = 0; i < 3; ++i)
      if (frames[static_cast<std::size_t>(i)]->ActiveSelf()) {
        lit = i;
        ++count;
      }
    return count == 1 ? lit : -1 - count;
  }
};

TEST(ChoiceOptionGroup, OneTileLitAtATimeGoingRoundTheRow) {
  Row row;
  row.group->ForceHighlight(1);
  EXPECT_EQ(row.Lit(), 1);
  EXPECT_EQ(row.icons[1]->color, engine::Color::White());
  EXPECT_EQ(row.icons[0]->color, flow::ChoiceOption::kDimmed);
  EXPECT_EQ(row.icons[2]->color, flow::ChoiceOption::kDimmed);
  row.group->HighlightNext();
  EXPECT_EQ(row.Lit(), 2);
  row.group->HighlightNext();
  EXPECT_EQ(row.Lit(), 0) << "after the last comes the first";
  EXPECT_EQ(row.group->CurrentIndex(), 0);
  EXPECT_EQ(row.icons[2]->color, flow::ChoiceOption::kDimmed);
}

TEST(ChoiceOptionGroup, AnIndexOutsideTheRowDimsEveryTileAndNextStartsAgain) {
  Row row;
  // The group keeps 7 although it lights nothing; a reset to 0 would make the next step light tile
  // 1, not 2.
  row.group->ForceHighlight(7);
  EXPECT_EQ(row.Lit(), -1) << "no tile lit";
  row.group->HighlightNext();
  EXPECT_EQ(row.Lit(), 2);  // (7 + 1) mod 3
}

}  // namespace
