#pragma once
// One offer of hints or undos for gold. The offer dresses itself from GameHelper each time
// it becomes visible; a press spends the cost and adds the quantity to the player's stock.
//
//   auto& offer = obj->AddComponent<economy::UIPowerUpBuy>();
//   offer._type = settings::PowerUp::Undo;
//   offer._gameHelper = &helper;  offer._gameSettings = &settings;   // else from the world
//   button.OnClick += [&] { offer.OnClick(); };
#include <functional>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "settings/GameHelper.h"
#include "settings/GameSettings.h"
#include "settings/SettingsEnums.h"

namespace economy {

class UIPowerUpBuy : public engine::Component {
 public:
  // Why a press bought nothing (or Bought).
  enum class Outcome { Bought, NotEnoughGold, Unlimited, BadOffer, NoSettings };

  settings::PowerUp _type = settings::PowerUp::Hint;
  engine::Text* _priceText = nullptr;
  engine::Text* _valueText = nullptr;
  engine::Image* _image = nullptr;
  bool _showMostPopularLabel = false;
  bool _showBestValueLabel = false;
  engine::Image* _labelImage = nullptr;  // the ribbon; its object is shown or hidden
  engine::Text* _labelText = nullptr;

  // Collaborators; unset ones are taken from the world's services.
  const settings::GameHelper* _gameHelper = nullptr;
  settings::GameSettings* _gameSettings = nullptr;
  // The "buy_power_up" event (default: the analytics component).
  std::function<void(settings::PowerUp, int cost)> logBuyPowerUp;

  // The button handler. Refuses, changing nothing, with too little gold, for a stock that
  // is already unlimited (a negative count), and for an offer whose design gives a
  // negative cost or no quantity.
  Outcome OnClick();

  const settings::GameHelper::PowerUpData& Data() const { return _data; }
  bool RibbonShown() const;
  // Re-reads the offer from GameHelper and redraws it (runs whenever it becomes visible).
  void Refresh();

 protected:
  void Awake() override;
  void OnEnable() override { Refresh(); }

 private:
  bool Resolve();
  std::vector<engine::ContentSizeFitter*> _sizeFitters;
  settings::GameHelper::PowerUpData _data;
};

const char* PowerUpName(settings::PowerUp type);

}  // namespace economy
