#pragma once
// Declares the "Cards" screen on the screens layer (hidden).
//
//   economy::CardsScreen cards = economy::BuildCardsScreen(ui, world, {&goldView});
//   cards.controller->Refresh();   // after a pack was awarded over the open screen
#include <vector>

#include "economy/cards/CardsViewController.h"
#include "engine/scene/World.h"
#include "ui/framework/UICanvas.h"
#include "ui/framework/UIController.h"

namespace economy {

struct CardsScreenOptions {
  ui::UIAttachedCanvas* goldView = nullptr;  // listed when given
  // The calendar's pack positions, one per 30-day cycle; the catalogue's daily-reward
  // packs in order when empty.
  std::vector<int> deckSequence;
  CardsViewController::Setup setup;  // its uiController is the one building
};

struct CardsScreen {
  CardsViewController* controller = nullptr;
  CardFaceView* faces = nullptr;
  CardBackView* backs = nullptr;
  CardBackgroundView* backgrounds = nullptr;
  engine::GameObject* facesButton = nullptr;
  engine::GameObject* backsButton = nullptr;
  engine::GameObject* backgroundsButton = nullptr;
  engine::GameObject* backButton = nullptr;
};

CardsScreen BuildCardsScreen(ui::UIController& ui, engine::World& world, const CardsScreenOptions& options = {});

}  // namespace economy
