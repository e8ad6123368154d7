#pragma once
// The player's standing on other screens: rank and cups, the league's cup, and the
// "RankingView" panel that joins them with the flag and the nickname; a click on it
// opens the identity screen.
#include <string>

#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "ui/framework/UICanvas.h"
#include "ui/framework/UIController.h"

namespace flow {

class LeaderboardManager;

// "{ranking}.{cups}" of the current leaderboard.
class RankingDisplay : public engine::Component {
 public:
  engine::Text* _text = nullptr;  // the Text on its object when not set
  LeaderboardManager* _manager = nullptr;  // the world's when not set

  void Refresh();
  static std::string Format(int ranking, int cups) { return std::to_string(ranking) + "." + std::to_string(cups); }

 protected:
  void OnEnable() override { Refresh(); }
};

// The cup picture of the player's league.
class LeagueCupDisplay : public engine::Component {
 public:
  engine::Image* _image = nullptr;  // the Image on its object when not set
  LeaderboardManager* _manager = nullptr;

  void Refresh();
  const std::string& ShownSprite() const { return shown_; }

 protected:
  void OnEnable() override { Refresh(); }

 private:
  std::string shown_;
};

// The panel's click: the identity screen, opened as from the settings.
class RankingView : public engine::Component {
 public:
  ui::UIController* _uiController = nullptr;
  void HandleClick();
};

// The "RankingView" side panel of the screens layer: the one already declared, or a new
// one in the top-left corner.
ui::UIAttachedCanvas& EnsureRankingView(ui::UIController& ui, engine::World& world);

}  // namespace flow
