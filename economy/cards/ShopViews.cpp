/*
 * Fills a shop tab with tiles and keeps them in step with the catalogue and the settings. Show
 * leads to Refresh, which spawns the tiles on the first call and initialises all of them on each
 * call. Update then tracks which tiles are in view, polls for files and corrects the layout once
 * after a refresh. Purchases and choices come back through the tiles' callbacks and are stored
 * through the subclass's hooks. Manager must be set before the first Show.
 */
#include "economy/cards/ShopViews.h"

#include <algorithm>

#include "economy/cards/CardsViewController.h"
#include "engine/core/Log.h"
#include "services/analytics/AnalyticsManager.h"

namespace economy {

void ShopViewBase::Show() {
  if (_content) _content->SetActive(true);
  if (_labelContent) _labelContent->SetActive(true);
}

void ShopViewBase::Hide() {
  if (_content) _content->SetActive(false);
  if (_labelContent) _labelContent->SetActive(false);
}

void CardsProductView::Show() {
  ShopViewBase::Show();
  Refresh();
}

void CardsProductView::Spawn(PacksManager& packs) {
  // Raised before the template is tested, so a missing template is reported once and the tiles are
  // never added twice.
  _spawned = true;
  if (!_template) {
    engine::Log::Error(std::string(Name()) + ": no tile template");
    return;
  }
  static constexpr PackType kOrder[] = {PackType::Normal, PackType::DailyReward, PackType::Premium};
  for (int group = 0; group < 3; ++group) {
    // A group without its own container puts its tiles straight into the tab's content object.
    engine::GameObject* container = _productsContainers[group] ? _productsContainers[group] : _content;
    if (!container) return;
    for (const Pack* pack : packs.GetPacks(kOrder[group])) {
      CardProduct& tile = _template(*container, *pack);
      // The tile gets a pointer to the view's own list, not a copy, so the view has to outlive its
      // tiles.
      tile._deckSequence = &_deckSequence;
      _cardProducts.push_back(&tile);
      // Both lists grow together: entry i here is the pack ID of tile i, and Refresh depends on
      // that.
      _productsIndexes.push_back(pack->ID());
    }
  }
}

void CardsProductView::Refresh() {
  PacksManager* packs = Manager ? Manager->Packs() : nullptr;
  settings::GameSettings* settings = Manager ? Manager->Settings() : nullptr;
  if (!packs || !settings) {
    engine::Log::Error(std::string(Name()) + ": no catalogue or settings to show");
    return;
  }
  if (!_spawned) Spawn(*packs);

  // The list starts at its beginning.
  if (engine::GameObject* list = List()) {
    if (_grid) engine::LayoutRebuilder::ForceRebuild(list);
    if (_scroll) _scroll->StopMovement();
    engine::RectTransform& r = list->rect();
    // With a centred pivot, half the width puts the list's left edge on the viewport's: a list
    // 3000 wide goes to 1500, and 1500 - 3000 * 0.5 = 0.
    r.anchoredPosition.x = r.sizeDelta.x * 0.5f;
    relayout_ = true;
  }

  const int chosen = ChosenIndex(*settings);
  // Cleared first, so it stays null when no tile has the chosen index.
  _choosedProduct = nullptr;
  for (std::size_t i = 0; i < _cardProducts.size(); ++i) {
    CardProduct* tile = _cardProducts[i];
    const int p = _productsIndexes[i];
    // Switched on again before Init, because CounterText leaves out inactive tiles.
    tile->gameObject().SetActive(true);
    const bool isChosen = p == chosen;
    if (isChosen) _choosedProduct = tile;
    tile->Init(p, IsUnlocked(*packs, p), isChosen, packs->GetPack(p), _uiController);
    // Assigned rather than added, so repeated refreshes do not stack handlers.
    tile->OnPurchase = [this](CardProduct& t) { HandlePurchase(t); };
    tile->OnChoose = [this](CardProduct& t) { HandleChoose(t); };
  }
  UpdateCounter();
  UpdateInView();
}

void CardsProductView::UpdateInView() {
  engine::GameObject* list = List();
  if (!list || !_contentRect) {
    // With no list or viewport to measure, each tile counts as in view.
    for (CardProduct* tile : _cardProducts) tile->SetInView(true);
    return;
  }
  // From the layout itself: tiles hang from their group's left edge, the groups from the
  // list's, and the list from the viewport's.
  const engine::RectTransform& l = list->rect();
  const float listLeft = l.anchoredPosition.x - l.sizeDelta.x * l.pivot.x;
  const float viewWidth = _contentRect->rect().sizeDelta.x;
  std::vector<std::pair<CardProduct*, bool>> states;
  states.reserve(_cardProducts.size());
  for (CardProduct* tile : _cardProducts) {
    const engine::GameObject* group = tile->gameObject().Parent();
    const float groupX = group && group != list ? group->rect().anchoredPosition.x - group->rect().sizeDelta.x * group->rect().pivot.x : 0;
    const engine::RectTransform& t = tile->gameObject().rect();
    // Example with centred pivots and the list at its start: the group begins at 44 and the second
    // tile has x = 531, so its left edge is 0 + 44 + 531 - 165 = 410. In a view 1920 wide the
    // sixth tile starts at 1874 and is in; the seventh starts at 2240 and is out.
    const float left = listLeft + groupX + t.anchoredPosition.x - t.sizeDelta.x * t.pivot.x;
    const bool in = left < viewWidth && left + t.sizeDelta.x > 0;
    states.emplace_back(tile, in);
  }
  // The positions are settled before a tile is touched. Update repeats both passes every frame, so
  // PrefetchPreview and SetInView have to bear being called again with nothing changed.
  for (auto& [tile, in] : states)
    if (in) tile->PrefetchPreview();
  for (auto& [tile, in] : states) tile->SetInView(in);
}

void CardsProductView::Update() {
  UpdateInView();
  // Designs still arriving: the tiles that wait look again now and then, so the tab
  // shows them as soon as they are there.
  filesPoll_ -= world().Time().DeltaSeconds();
  if (filesPoll_ <= 0) {
    // Restarted in full instead of carrying over the remainder, so a long frame leads to one
    // check, not several.
    filesPoll_ = kFilesPollSeconds;
    for (CardProduct* tile : _cardProducts) tile->CheckFiles();
  }
  // The layout is laid out again one frame after a show, once every tile has its size.
  if (!relayout_) return;
  relayout_ = false;
  engine::GameObject* list = List();
  if (_grid && list) {
    _grid->SetEnabled(false);
    _grid->SetEnabled(true);
    engine::LayoutRebuilder::ForceRebuild(list);
    // The width may have changed in the rebuild. If it grew from 3000 to 3400 and x stayed 1500,
    // the list would start 200 units left of the viewport.
    list->rect().anchoredPosition.x = list->rect().sizeDelta.x * 0.5f;
  }
}

// Counts active tiles only: with 12 tiles, one of them inactive and 5 unlocked, the text is "5 /
// 11".
std::string CardsProductView::CounterText() const {
  int unlocked = 0, active = 0;
  for (const CardProduct* tile : _cardProducts) {
    if (!tile->gameObject().ActiveSelf()) continue;
    ++active;
    if (tile->Unlocked()) ++unlocked;
  }
  return std::to_string(unlocked) + " / " + std::to_string(active);
}

void CardsProductView::UpdateCounter() {
  if (_labelStatusText) _labelStatusText->SetText(CounterText());
}

void CardsProductView::HandlePurchase(CardProduct& tile) {
  PacksManager* packs = Manager ? Manager->Packs() : nullptr;
  if (packs) SetUnlocked(*packs, tile.Index());
  // The count reads each tile's own Unlocked state, not the catalogue, so the tile must have
  // changed it before it calls OnPurchase.
  UpdateCounter();
  if (logBuy) {
    logBuy(Part(), tile.Index(), tile.Price());
  } else {
    services::AnalyticsManager::LogBuyInCardsView(Part(), tile.Index(), tile.Price());
  }
}

void CardsProductView::HandleChoose(CardProduct& tile) {
  // Choosing the current tile again must not clear its mark, hence the second test.
  if (_choosedProduct && _choosedProduct != &tile) _choosedProduct->UnChoose();
  _choosedProduct = &tile;
  if (settings::GameSettings* settings = Manager ? Manager->Settings() : nullptr)
    SetChosenIndex(*settings, tile.Index());
}

engine::GameObject* CardsProductView::List() const {
  if (_grid) return &_grid->gameObject();
  return _scroll && _scroll->content ? _scroll->content : nullptr;
}

void CardsProductView::BringIntoView(const CardProduct& tile) {
  engine::GameObject* list = List();
  if (!list || !_contentRect) return;
  const engine::Vec2 viewSize = _contentRect->rect().sizeDelta;
  const float width = list->rect().sizeDelta.x;
  // A list that fits needs no scrolling. This return also keeps the clamp at the end valid, as its
  // lower bound would otherwise exceed the upper.
  if (width <= viewSize.x) return;
  // The tile's centre in the viewport, with the list's left edge at the viewport's.
  const float tileX = tile.gameObject().WorldPosition().x - _contentRect->WorldPosition().x;
  const float half = viewSize.x * 0.5f;
  // Half the tile plus a margin of 30, so the tile does not end up flush with the edge.
  const float tileHalf = tile.gameObject().rect().sizeDelta.x * 0.5f + 30;
  float shift = 0;
  if (tileX + tileHalf > half) shift = half - (tileX + tileHalf);
  // Here tileX is measured from the viewport's centre. With a view 1920 wide and a reach of 195, a
  // tile at 900 gives a shift of 960 - 1095 = -135, and one at -900 gives 135. If the tile is too
  // wide for both tests, the left edge wins.
  if (tileX - tileHalf < -half) shift = -half - (tileX - tileHalf);
  if (shift == 0) return;
  if (_scroll) _scroll->StopMovement();
  engine::RectTransform& r = list->rect();
  // The list never leaves the viewport's edges.
  const float leftmost = width * 0.5f;
  // For a list 3000 wide in a view of 1920, x may run from 420, where the right edges meet, to
  // 1500, where the left edges meet.
  const float rightmost = viewSize.x - width * 0.5f;
  r.anchoredPosition.x = std::clamp(r.anchoredPosition.x + shift, rightmost, leftmost);
}

}  // namespace economy
