/*
 * Draws one power-up offer and sells it. Refresh and OnClick both start with Resolve and then copy
 * the offer's design data into _data, so a sale uses current figures even if the labels were drawn
 * earlier. OnClick makes all its checks before it touches gold or stock, which is why a refusal
 * changes neither. It leaves redrawing the player's stock to the caller, which gets the outcome.
 */
#include "economy/screens/UIPowerUpBuy.h"

#include <string>

#include "economy/gold/Gold.h"
#include "economy/screens/OfferParts.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "services/analytics/AnalyticsManager.h"
#include "ui/localization/Localization.h"

namespace economy {

const char* PowerUpName(settings::PowerUp type) { return type == settings::PowerUp::Undo ? "Undo" : "Hint"; }

// Refresh lays out only the fitters gathered here, so one added later is left out. Clearing first
// keeps a repeated call from listing them twice.
void UIPowerUpBuy::Awake() {
  _sizeFitters.clear();
  gameObject().GetComponentsInChildren(_sizeFitters, true);
}

// Collaborators set beforehand are kept. A missing one is looked up again on the next call, so a
// service registered late is still found.
bool UIPowerUpBuy::Resolve() {
  if (!_gameHelper) _gameHelper = world().Resolve<settings::GameHelper>();
  if (!_gameSettings) _gameSettings = world().Resolve<settings::GameSettings>();
  return _gameHelper && _gameSettings;
}

bool UIPowerUpBuy::RibbonShown() const {
  return _labelImage && _labelImage->gameObject().ActiveSelf();
}

void UIPowerUpBuy::Refresh() {
  if (!Resolve()) {
    engine::Log::Warn("UIPowerUpBuy: no GameHelper or GameSettings; the offer stays empty");
    return;
  }
  _data = _type == settings::PowerUp::Hint ? _gameHelper->HintData : _gameHelper->UndoData;
  if (_priceText) _priceText->SetText(std::to_string(_data.Cost));
  if (_valueText) _valueText->SetText(std::to_string(_data.Value));
  if (_image) {
    // When the picture cannot be found, the image keeps whatever it showed before.
    if (auto sprite = offerparts::LoadDesignPicture(world(), _data.Sprite)) {
      _image->SetSprite(sprite);
      _image->SetNativeSize();
    }
  }

  // With both flags set, "most popular" wins for the art, the fallback colour and the text alike;
  // these three choices must stay in step.
  const bool ribbon = _showMostPopularLabel || _showBestValueLabel;
  if (_labelImage) {
    _labelImage->gameObject().SetActive(ribbon);
    if (ribbon) {
      const std::string& path = _showMostPopularLabel ? _gameHelper->InAppRedLabel : _gameHelper->InAppBlueLabel;
      if (auto sprite = offerparts::LoadDesignPicture(world(), path)) {
        _labelImage->SetSprite(sprite);
      } else {
        // No ribbon art: a red or blue band says the same.
        _labelImage->color = _showMostPopularLabel ? engine::Color{0.86f, 0.22f, 0.24f, 1}
                                                   : engine::Color{0.20f, 0.45f, 0.90f, 1};
      }
    }
  }
  if (_labelText && ribbon)
    _labelText->SetText(ui::Localization::Translate(_showMostPopularLabel ? "ui_most_popular" : "ui_best_value"));

  // Horizontal first: the vertical size of a text depends on its width.
  for (engine::ContentSizeFitter* f : _sizeFitters) f->SetLayout(0);
  for (engine::ContentSizeFitter* f : _sizeFitters) f->SetLayout(1);
}

UIPowerUpBuy::Outcome UIPowerUpBuy::OnClick() {
  if (!Resolve()) {
    engine::Log::Error("UIPowerUpBuy: no GameHelper or GameSettings; nothing is bought");
    return Outcome::NoSettings;
  }
  // The offer as the designer has it now, not as last drawn.
  _data = _type == settings::PowerUp::Hint ? _gameHelper->HintData : _gameHelper->UndoData;
  const char* name = PowerUpName(_type);
  // A negative cost would hand out gold, and a quantity of zero would take gold for nothing. A
  // cost of 0 is allowed and makes the offer free.
  if (_data.Cost < 0 || _data.Value <= 0) {
    engine::Log::Error(std::string("UIPowerUpBuy: the ") + name + " offer has cost " + std::to_string(_data.Cost) +
                       " and quantity " + std::to_string(_data.Value) + "; nothing is sold");
    return Outcome::BadOffer;
  }
  const int stock = _type == settings::PowerUp::Hint ? _gameSettings->HintsLeft() : _gameSettings->UndoLeft();
  if (stock < 0) {
    // Unlimited already: adding would turn it into a small finite stock, for gold.
    engine::Log::Info(std::string("UIPowerUpBuy: ") + name + " stock is unlimited; nothing to buy");
    return Outcome::Unlimited;
  }
  Gold& gold = Gold::Instance();
  // Having exactly the cost is enough. With 250 gold, a cost of 100, a stock of 3 and a quantity
  // of 5, the player ends with 150 gold and a stock of 8.
  if (gold.Amount() < _data.Cost) return Outcome::NotEnoughGold;

  gold.Add(-_data.Cost, true, 0);
  const int grown = Gold::SaturatingAdd(stock, _data.Value);
  if (_type == settings::PowerUp::Hint) {
    _gameSettings->SetHintsLeft(grown);
  } else {
    _gameSettings->SetUndoLeft(grown);
  }
  // A handler set here replaces the analytics call; the event is not sent twice.
  if (logBuyPowerUp) {
    logBuyPowerUp(_type, _data.Cost);
  } else {
    services::AnalyticsManager::LogBuyPowerUp(_type, _data.Cost);
  }
  return Outcome::Bought;
}

}  // namespace economy
