/*
 * Builds the popup where the player picks single player or versus, and gives the controller
 * pointers to the parts it changes later. The controller is created before the buttons, so that
 * their callbacks can capture it. Pictures are optional: missing card art gives way to a glyph,
 * and a missing button sprite leaves a plain image. The lit draw mode and the versus tile's
 * offline look get only a starting value here; the controller sets both again in OnEnable.
 */
#include "flow/screens/PlayChoiceScreen.h"

#include "engine/ui/Selectable.h"
#include "flow/screens/ScreenParts.h"
#include "flow/versus/ChoiceOption.h"
#include "ui/framework/ScreenNames.h"

namespace flow {
using engine::Color;
using engine::GameObject;
using engine::Vec2;
using ui::ScreenBuilder;

namespace {

// Positions are offsets from the panel's centre. Tiles centred at x -270 and 270 span -520 to -20
// and 20 to 520, which leaves 40 between them and 80 at each side of the 1200 wide panel. Check
// these sums again when changing either size.
constexpr Vec2 kTile{500, 440};
constexpr Vec2 kPanel{1200, 720};

// A choice tile: the whole tile is the button; picture, name and a line of description.
ui::UIButton& Tile(ScreenBuilder& b, GameObject& panel, float x, const char* nameKey, const char* descKey,
                   std::function<void()> onClick) {
  ui::UIButton& tile = b.Button("", {x, -50}, std::move(onClick), &panel, false, kTile);
  tile.gameObject().SetName(std::string(nameKey) + "Tile");
  if (auto* img = tile.gameObject().GetComponent<engine::Image>()) img->color = Color{0.10f, 0.33f, 0.24f, 1};
  // The caption is looked up by the child name Label, so this tile depends on b.Button creating a
  // child of that name.
  engine::Text* name = screenparts::ButtonCaption(tile);
  name->gameObject().rect().sizeDelta = {460, 60};
  name->gameObject().rect().anchoredPosition = {0, -40};
  name->fontSize = name->maxSize = 46;
  name->color = b.Theme().title;
  name->SetLayoutDirty();
  screenparts::Localize(*name, nameKey);
  engine::Text& desc = b.Label(descKey, {440, 110}, {0, -135}, &tile.gameObject(), 30);
  desc.color = Color{0.82f, 0.92f, 0.86f, 1};
  screenparts::Localize(desc, descKey);
  return tile;
}

// Two cards, one slightly turned: the single-player picture.
void CardPair(ScreenBuilder& b, engine::World& world, GameObject& tile) {
  // Both pictures are needed: if either is missing, a spade glyph takes the place of the pair, so
  // the tile never shows half a picture.
  auto back = screenparts::LoadPicture(world, "cards/pack_0/back/back");
  auto ace = screenparts::LoadPicture(world, "cards/pack_0/cards/Spades/0");
  if (!back || !ace) {
    screenparts::Glyph(b, "\u2660", {200, 170}, {0, 95}, &tile, 150, Color::White());
    return;
  }
  engine::Image& under = b.Picture(back, {105, 150}, {-38, 95}, &tile);
  under.rect().localRotation = 12;
  // Created second, so it is drawn over the back; turned to -8 against 12, the cards stand 20
  // degrees apart.
  engine::Image& over = b.Picture(ace, {105, 150}, {30, 88}, &tile);
  over.rect().localRotation = -8;
}

// The two draw modes under the single-player tile, the one in use lit: what the deal
// will be, not a control (the options change it).
ChoiceOptionGroup& DrawOptions(ScreenBuilder& b, GameObject& panel, Vec2 at) {
  GameObject* row = panel.CreateChild("DrawOptions");
  row->rect().sizeDelta = {kTile.x, 56};
  row->rect().anchoredPosition = at;
  auto& group = row->AddComponent<ChoiceOptionGroup>();
  group._type = ChoiceOptionGroup::ChoiceOptionType::Draw;
  const char* keys[] = {"options.draw_one", "options.draw_three"};
  // A tile's index in _options stands for a draw mode: OnEnable passes DrawMode() cast to int to
  // ForceHighlight, so the order of keys must follow that enum. The tiles, 200 wide at x -110 and
  // 110, leave 20 between them.
  for (int i = 0; i < 2; ++i) {
    GameObject* tile = row->CreateChild(std::string("Draw") + (i == 0 ? "One" : "Three"));
    tile->rect().sizeDelta = {200, 52};
    tile->rect().anchoredPosition = {(i == 0 ? -1.0f : 1.0f) * 110, 0};
    auto& face = tile->AddComponent<engine::Image>();
    face.color = Color{0.10f, 0.33f, 0.24f, 1};
    face.raycastTarget = false;
    if (b.Theme().buttonSprite) {
      face.SetSprite(b.Theme().buttonSprite);
      face.type = engine::Image::Type::Sliced;
    }
    engine::Text& label = b.Label(keys[i], {184, 44}, {0, 0}, tile, 28);
    label.bold = true;
    label.bestFit = true;
    label.minSize = 14;
    label.maxSize = 28;
    screenparts::Localize(label, keys[i]);
    GameObject* frame = tile->CreateChild("Frame");
    frame->rect().Stretch();
    // With stretched anchors the size is an addition to the parent's, so the ring measures 208 x
    // 60 and stands out 4 on each side of the tile.
    frame->rect().sizeDelta = {8, 8};
    auto& ring = frame->AddComponent<engine::Image>();
    ring.color = screenparts::kGold;
    ring.raycastTarget = false;
    if (auto* renderer = panel.world().Resolve<engine::IRenderer>()) {
      ring.SetSprite(ScreenBuilder::RoundedSprite(*renderer, 22, 4));
      ring.type = engine::Image::Type::Sliced;
    }
    auto& option = tile->AddComponent<ChoiceOption>();
    option._frame = frame;
    option._graphic = &label;
    group._options.push_back(&option);
  }
  group.ForceHighlight(0);
  return group;
}

}  // namespace

PlayChoiceViewController& BuildPlayChoiceScreen(ui::UIController& ui, engine::World& world,
                                                const ui::ScreenTheme& theme) {
  ScreenBuilder b(ui, ui::UILayer::Popups, ui::ScreenNames::kPlayChoice, theme);
  auto& c = b.AddController<PlayChoiceViewController>();
  c.Init({&ui});
  auto* me = &c;

  engine::Image& backdrop = b.Backdrop();
  backdrop.gameObject().AddComponent<engine::Button>().OnClick.Add([me] { me->HandleBackground(); });

  engine::Image& panel = b.Panel(kPanel);
  GameObject& p = panel.gameObject();
  // The title is narrowed below to 640 (1200 - 560), so when centred it ends at x 320, while the
  // back button, 220 wide at x 460, starts at 350.
  engine::Text& title = b.Title("playchoice.title", &p);
  // Clear of the back button in the corner.
  title.rect().sizeDelta.x = kPanel.x - 2 * 280;
  screenparts::Localize(title, "playchoice.title");

  ui::UIButton& single = Tile(b, p, -270, "playchoice.single", "playchoice.single_desc",
                              [me] { me->HandleSingleplayerButton(); });
  if (auto* img = single.gameObject().GetComponent<engine::Image>())
    img->color = Color{0.16f, 0.52f, 0.31f, 1};
  CardPair(b, world, single.gameObject());
  c._singleButton = &single.gameObject();
  // The row's centre lies at y -312: the tile ends at -270 and the 56 high row runs from -284 to
  // -340, inside the panel's lower edge at -360.
  c._drawOptions = &DrawOptions(b, p, {-270, -50 - kTile.y * 0.5f - 42});

  ui::UIButton& versus =
      Tile(b, p, 270, "playchoice.versus", "playchoice.versus_desc", [me] { me->HandleVsButton(); });
  screenparts::Glyph(b, "\u2694", {200, 170}, {0, 95}, &versus.gameObject(), 140,
                     Color{0.95f, 0.95f, 0.90f, 1});
  if (auto* img = versus.gameObject().GetComponent<engine::Image>()) img->color = Color{0.58f, 0.25f, 0.20f, 1};
  c._vsButton = versus.gameObject().GetComponent<engine::Selectable>();
  // Without a network the tile stays in its place, dimmed, with the reason under it.
  GameObject* shade = versus.gameObject().CreateChild("OfflineShade");
  // The shade is created after the name, description and glyph, so it is drawn over them and dims
  // them all.
  shade->rect().Stretch();
  auto& veil = shade->AddComponent<engine::Image>();
  veil.color = Color{0.02f, 0.06f, 0.05f, 0.55f};
  veil.raycastTarget = false;
  if (b.Theme().buttonSprite) {
    veil.SetSprite(b.Theme().buttonSprite);
    veil.type = engine::Image::Type::Sliced;
  }
  c._vsShade = shade;
  // The notice belongs to the panel and not to the tile, so the shade does not darken it. It sits
  // level with the draw options under the other tile.
  GameObject* notice = p.CreateChild("NoInternetInfo");
  notice->rect().sizeDelta = {kTile.x, 64};
  notice->rect().anchoredPosition = {270, -50 - kTile.y * 0.5f - 42};
  auto& noticeBack = notice->AddComponent<engine::Image>();
  noticeBack.color = Color{0.55f, 0.18f, 0.14f, 0.92f};
  noticeBack.raycastTarget = false;
  if (b.Theme().buttonSprite) {
    noticeBack.SetSprite(b.Theme().buttonSprite);
    noticeBack.type = engine::Image::Type::Sliced;
  }
  engine::Text& noticeText = b.Label("playchoice.no_internet", {kTile.x - 30, 60}, {0, 0}, notice, 28);
  noticeText.bestFit = true;
  noticeText.minSize = 14;
  noticeText.maxSize = 28;
  screenparts::Localize(noticeText, "playchoice.no_internet");
  c._noInternetInfo = notice;
  // Init was given no network, so this starts versus as offline until OnEnable resolves one. It
  // must follow the pointer assignments above, because RefreshVersus skips a part that is still
  // null.
  c.RefreshVersus();

  // A way out for a player without a pointer; Escape and pad B do the same.
  ui::UIButton& back =
      screenparts::TextButton(b, "common.back", {kPanel.x * 0.5f - 140, kPanel.y * 0.5f - 70},
                              [me] { me->HandleBackground(); }, &p, false, {220, 88});
  back.gameObject().SetName("BackButton");
  c._backButton = &back.gameObject();

  b.Finish();
  return c;
}

}  // namespace flow
