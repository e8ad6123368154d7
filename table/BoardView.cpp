#include "table/BoardView.h"

#include <algorithm>
#include <string>

#include "engine/ui/Graphic.h"
#include "table/TableLayout.h"
#include "table/effects/SpecialCards.h"

namespace table {

using engine::Vec2;

namespace {
// Board units (the scale turns them into canvas units).
constexpr float kCardW = CardDisplay::kWidth;
constexpr float kCardH = CardDisplay::kHeight;
constexpr float kPitch = 144;     // between two piles
constexpr float kSideGap = 48;    // between the tableau and a side column
constexpr float kRowPitch = 200;  // between two foundations, and the stock column's steps
constexpr float kFan = 45;        // the draw-three waste fan
// Canvas units.
constexpr float kEdge = 20;       // kept clear at the screen's edges
constexpr float kToolsGap = 16;   // between the board and its tools
constexpr float kMinScale = 0.5f, kMaxScale = 2.0f;

engine::GameObject* Layer(engine::World& w, engine::GameObject* parent, const char* name) {
  engine::GameObject* o = w.CreateObject(name, parent);
  o->rect().Stretch();
  return o;
}
}  // namespace

BoardLayout BoardLayout::Compute(Vec2 canvas, bool rightSide) {
  BoardLayout l;
  l.pitch = kPitch;
  const float side = 3 * kPitch + kCardW + kSideGap;  // from the centre to a side column
  const float halfWidth = side + kCardW / 2;
  // Below the top row's centre the foundation column reaches furthest; a pile's longest
  // run (a King to an Ace over six face-down cards) and the stock column end above it.
  const float below = std::max(3 * kRowPitch, kPileFanHeight) + kCardH / 2;
  const float height = kCardH / 2 + below;
  const float room = canvas.y - kTopBarHeight - 2 * kEdge;
  // The tools beside the foundations take width, under them height: the board takes
  // whichever leaves it larger.
  const float beside = std::min((canvas.x / 2 - kEdge - kToolsGap - kToolsShort) / halfWidth, room / height);
  const float under = std::min((canvas.x / 2 - kEdge) / halfWidth, (room - kToolsGap - kToolsShort) / height);
  l.toolsInRow = under > beside;
  l.scale = std::clamp(l.toolsInRow ? under : beside, kMinScale, kMaxScale);
  const float s = l.scale;
  const float top = (canvas.y / 2 - kTopBarHeight - kEdge) / s - kCardH / 2;
  for (int p = 0; p < 7; ++p) l.pots[static_cast<std::size_t>(p)] = {(static_cast<float>(p) - 3) * l.pitch, top};
  const float stockX = rightSide ? side : -side;
  const float aceX = -stockX;
  for (int a = 0; a < 4; ++a) l.acePots[static_cast<std::size_t>(a)] = {aceX, top - kRowPitch * static_cast<float>(a)};
  l.stock = {stockX, top};
  l.singleFirst = {stockX, top - kRowPitch};
  l.triple = {Vec2{stockX, top - kRowPitch - 2 * kFan}, Vec2{stockX, top - kRowPitch - kFan},
              Vec2{stockX, top - kRowPitch}};
  // The found special cards: the last slot level with the last foundation.
  constexpr float kRise = SpecialCardsContainer::kSlotSpacing * (SpecialCardsContainer::kSlotCount - 1.0f);
  l.specials = {stockX, top - 3 * kRowPitch + kRise};
  l.contentMin = {-halfWidth, top - below};
  l.contentMax = {halfWidth, top + kCardH / 2};
  if (l.toolsInRow) {
    const float half = kToolsLong / 2;
    const float x = std::clamp(aceX * s, -canvas.x / 2 + kEdge + half, canvas.x / 2 - kEdge - half);
    l.tools = {x, l.contentMin.y * s - kToolsGap - kToolsShort / 2};
  } else {
    const float toward = aceX < 0 ? -1.0f : 1.0f;
    l.tools = {toward * (halfWidth * s + kToolsGap + kToolsShort / 2), -canvas.y / 2 + kEdge + kToolsLong / 2};
  }
  return l;
}

BoardView BoardView::Build(engine::World& world, engine::GameObject* parent, bool rightSide, const CardArt* art) {
  BoardView v;
  v.root = Layer(world, parent, "Board");
  engine::GameObject* table = Layer(world, v.root, "Table");
  v.background = &table->AddComponent<engine::Image>();
  v.background->color = engine::Color{0.09f, 0.42f, 0.24f, 1};
  v.background->raycastTarget = false;
  if (art && art->background) v.background->SetSprite(art->background);

  engine::GameObject* piles = Layer(world, v.root, "Piles");
  for (int p = 0; p < 7; ++p) {
    auto* o = world.CreateObject("Pot" + std::to_string(p), piles);
    v.pots[static_cast<std::size_t>(p)] = &o->AddComponent<Pot>();
  }
  for (int a = 0; a < 4; ++a) {
    auto* o = world.CreateObject("AcePot" + std::to_string(a), piles);
    auto& ace = o->AddComponent<AcePot>();
    ace.Build({kCardW + kDropAreaMargin, kCardH + kDropAreaMargin});
    v.acePots[static_cast<std::size_t>(a)] = &ace;
  }
  auto* stock = world.CreateObject("ExtraCards", piles);
  v.extra = &stock->AddComponent<ExtraCards>();
  v.extra->Build({kCardW, kCardH});

  v.cardsLayer = Layer(world, v.root, "Cards");
  v.infoParent = Layer(world, v.root, "Info");
  v.deal = &world.CreateObject("Deal", v.root)->AddComponent<Deal>();

  v.layout = BoardLayout::Compute(world.CanvasSize(), rightSide);
  for (Pot* p : v.pots) p->Build(std::min(v.layout.pitch, kCardW + kDropAreaMargin));
  if (art) {
    for (Pot* p : v.pots) p->SetTheme(art->potMarker);
    for (AcePot* a : v.acePots) a->SetTheme(art->acePotMarker);
    v.extra->SetTheme(art->stockMarker);
    v.extra->SetEmptyTheme(art->potMarker);
  }
  v.ApplyLayout(rightSide);
  return v;
}

void BoardView::ApplyLayout(bool rightSide) {
  layout = BoardLayout::Compute(root->world().CanvasSize(), rightSide);
  root->rect().localScale = {layout.scale, layout.scale};
  // The table picture keeps filling the screen whatever the board's scale.
  if (background) background->gameObject().rect().localScale = {1 / layout.scale, 1 / layout.scale};
  for (int p = 0; p < 7; ++p) pots[static_cast<std::size_t>(p)]->rect().anchoredPosition = layout.pots[static_cast<std::size_t>(p)];
  for (int a = 0; a < 4; ++a) acePots[static_cast<std::size_t>(a)]->rect().anchoredPosition = layout.acePots[static_cast<std::size_t>(a)];
  extra->rect().anchoredPosition = layout.stock;
  extra->SetPositions(layout.singleFirst, layout.triple);
  if (deal && Deal::LiveIn(deal->world()) == deal) {
    // The row of found special cards moves with its side, keeping what it holds.
    if (SpecialCardsContainer* row = deal->GetSpecialCardsContainer()) {
      auto parked = row->Cards();
      row->gameObject().rect().anchoredPosition = layout.specials;
      row->Clear();
      for (const auto& data : parked) row->AddCard(data);
    }
    deal->UpdateCardsPositionsForce();
  }
  root->world().MarkDirty();
}

void BoardView::CreateCards(int count) {
  for (CardDisplay* c : cards) root->world().Destroy(&c->gameObject());
  cards.clear();
  for (int i = 0; i < count; ++i) {
    auto* o = root->world().CreateObject("Card" + std::to_string(i), cardsLayer);
    auto& c = o->AddComponent<CardDisplay>();
    c.Build();
    c.SetPosition(layout.stock);
    c.Normalize();
    cards.push_back(&c);
  }
}

DealSetup BoardView::MakeSetup(rules::DrawMode mode, const CardArt* art) const {
  DealSetup s;
  s.art = art;
  s.cardDisplays = cards;
  s.pots = pots;
  s.acePots = acePots;
  s.extraCards = extra;
  s.infoParent = infoParent;
  s.drawMode = mode;
  s.specialCardsContainer = layout.specials;
  return s;
}

}  // namespace table
