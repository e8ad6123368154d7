#pragma once
// The three tabs of the "Cards" screen. Each is a horizontal list with one tile per
// design pack: the Normal packs first, then the daily-reward packs, then the Premium
// ones, each group in catalogue order. Tiles are made on the tab's first display and
// initialised again from the stored state every time it is shown.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "economy/cards/CardProduct.h"
#include "economy/packs/PacksManager.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "settings/GameSettings.h"
#include "ui/framework/UIController.h"

namespace economy {

class CardsViewController;

// One tab: something the screen shows and hides by name.
class ShopViewBase : public engine::Component {
 public:
  CardsViewController* Manager = nullptr;
  virtual const char* Name() const = 0;
  // Activates the list and the counter group (and, on a concrete tab, fills them).
  virtual void Show();
  // Deactivates both.
  virtual void Hide();

  engine::GameObject* _content = nullptr;
  std::array<engine::GameObject*, 3> _productsContainers{};  // Normal, DailyReward, Premium
  engine::GameObject* _labelContent = nullptr;
  ui::UIController* _uiController = nullptr;
};

class CardsProductView : public ShopViewBase {
 public:
  // Makes one tile for a pack under a container (the tab's tile template).
  using TileTemplate = std::function<CardProduct&(engine::GameObject& container, const Pack& pack)>;
  // The "buy_in_cards_view" event (default: the analytics component).
  using LogBuy = std::function<void(settings::PackPart part, int packId, int cost)>;

  TileTemplate _template;
  LogBuy logBuy;
  engine::Text* _labelStatusText = nullptr;
  engine::HorizontalLayoutGroup* _grid = nullptr;  // on the scrolled list
  engine::ScrollRect* _scroll = nullptr;
  engine::GameObject* _contentRect = nullptr;  // the viewport the list scrolls in
  // The calendar's pack positions, one per 30-day cycle.
  std::vector<int> _deckSequence;

  // How often tiles whose design files are not there yet look for them.
  static constexpr float kFilesPollSeconds = 0.5f;

  void Show() override;
  // Initialises every tile again from the stored state (a purchase or an award made
  // elsewhere while the tab is open).
  void Refresh();

  const std::vector<CardProduct*>& Products() const { return _cardProducts; }
  const std::vector<int>& ProductsIndexes() const { return _productsIndexes; }
  bool Spawned() const { return _spawned; }
  CardProduct* Choosed() const { return _choosedProduct; }
  // The counter text, "{unlocked} / {tiles}".
  std::string CounterText() const;
  // Scrolls the list so the tile is in view (keyboard and pad focus).
  void BringIntoView(const CardProduct& tile);

  // The row of tiles that scrolls (the object of _grid).
  engine::GameObject* List() const;

  // Which part of the packs this tab sells, and its store entries.
  virtual settings::PackPart Part() const = 0;

 protected:
  void Update() override;
  virtual bool IsUnlocked(const PacksManager& packs, int index) const = 0;
  virtual void SetUnlocked(PacksManager& packs, int index) const = 0;
  virtual int ChosenIndex(settings::GameSettings& settings) const = 0;
  virtual void SetChosenIndex(settings::GameSettings& settings, int index) const = 0;

 private:
  void Spawn(PacksManager& packs);
  void UpdateCounter();
  // Tells every tile whether it lies in the viewport, prefetching the newly visible ones.
  void UpdateInView();
  void HandlePurchase(CardProduct& tile);
  void HandleChoose(CardProduct& tile);

  std::vector<CardProduct*> _cardProducts;
  std::vector<int> _productsIndexes;
  CardProduct* _choosedProduct = nullptr;
  bool _spawned = false;
  bool relayout_ = false;
  float filesPoll_ = 0;
};

class CardFaceView : public CardsProductView {
 public:
  const char* Name() const override { return "CardFaceView"; }
  settings::PackPart Part() const override { return settings::PackPart::Front; }

 protected:
  bool IsUnlocked(const PacksManager& p, int i) const override { return p.IsCardFaceUnlocked(i); }
  void SetUnlocked(PacksManager& p, int i) const override { p.SetUnlockedCardFace(i, true); }
  int ChosenIndex(settings::GameSettings& s) const override { return s.CardFaceIndex(); }
  void SetChosenIndex(settings::GameSettings& s, int i) const override { s.SetCardFaceIndex(i); }
};

class CardBackView : public CardsProductView {
 public:
  const char* Name() const override { return "CardBackView"; }
  settings::PackPart Part() const override { return settings::PackPart::Back; }

 protected:
  bool IsUnlocked(const PacksManager& p, int i) const override { return p.IsCardBackUnlocked(i); }
  void SetUnlocked(PacksManager& p, int i) const override { p.SetUnlockedCardBack(i, true); }
  int ChosenIndex(settings::GameSettings& s) const override { return s.CardBackIndex(); }
  void SetChosenIndex(settings::GameSettings& s, int i) const override { s.SetCardBackIndex(i); }
};

class CardBackgroundView : public CardsProductView {
 public:
  const char* Name() const override { return "CardBackgroundView"; }
  settings::PackPart Part() const override { return settings::PackPart::Background; }

 protected:
  bool IsUnlocked(const PacksManager& p, int i) const override { return p.IsBackgroundUnlocked(i); }
  void SetUnlocked(PacksManager& p, int i) const override { p.SetUnlockedBackground(i, true); }
  int ChosenIndex(settings::GameSettings& s) const override { return s.BackgroundIndex(); }
  void SetChosenIndex(settings::GameSettings& s, int i) const override { s.SetBackgroundIndex(i); }
};

}  // namespace economy
