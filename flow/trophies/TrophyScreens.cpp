/*
 * Builds and runs the trophy screen, with its pages of tiles, and the popup that shows one trophy
 * in detail. BuildTrophyScreens creates the objects and wires them to their controllers; each time
 * the trophy screen is enabled it reads the completions afresh and goes back to the first page. A
 * click on a completed tile opens the details, while a locked tile has its text shown in the
 * banner at the top. Movement and fades are tweens tagged with the object they change, so a new
 * animation can first stop the one still running on it. The tiles hold pointers to the manager's
 * trophies, which must outlive them.
 */
#include "flow/trophies/TrophyScreens.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "flow/screens/ScreenParts.h"
#include "flow/trophies/AchievementManager.h"
#include "ui/framework/ScreenBuilder.h"
#include "ui/framework/ScreenNames.h"
#include "ui/framework/UIButton.h"
#include "ui/localization/Localization.h"

namespace flow {
using engine::Color;
using engine::GameObject;
using engine::TweenProperty;
using engine::Vec2;
using ui::ScreenBuilder;
namespace names = ui::ScreenNames;

namespace {
// Three columns by three rows. The placement in BuildTrophyScreens divides by 3 in its own right,
// so changing this number alone would put tiles outside the grid.
constexpr int kPerPage = 9;
constexpr Vec2 kTileSize{280, 220};
constexpr float kColumnStep = 400;
constexpr float kRowStep = 235;
constexpr float kPictureSize = 150;

// The rect is the tween's target, which is how KillTweens on the same rect finds this move. The
// lambdas hold a bare pointer to it, so the object has to outlive the tween.
engine::TweenHandle MoveTo(GameObject& obj, Vec2 to, float seconds) {
  auto& rect = obj.rect();
  auto* r = &rect;
  return obj.world()
      .Tweens()
      .To<Vec2>([r] { return r->anchoredPosition; }, [r](Vec2 v) { r->anchoredPosition = v; }, to, seconds)
      .SetTarget(&rect, TweenProperty::AnchoredPosition)
      .SetEase(engine::Ease::OutQuad);
}

// The target is the text itself, so killing the fades on a label leaves the moves of its parent
// running.
engine::TweenHandle FadeText(engine::Text& text, float to, float seconds) {
  engine::Text* t = &text;
  return text.world()
      .Tweens()
      .To<float>([t] { return t->color.a; }, [t](float a) { t->color.a = a; }, to, seconds)
      .SetTarget(&text, TweenProperty::Alpha);
}

// The details popup is reused for one trophy after another, so a label that already has a
// LocalizedText gets a new key instead of being localized a second time.
void SetLocalizedKey(engine::Text* label, const std::string& key) {
  if (!label) return;
  if (auto* loc = label->gameObject().GetComponent<ui::LocalizedText>())
    loc->SetKey(key);
  else
    screenparts::Localize(*label, key);
}
}  // namespace

// ---- Glints ---------------------------------------------------------------------------

void TrophySparkles::Step(float dt) {
  // Live glints are aged and removed before new ones are made, so a new glint is first drawn at
  // age 0 and a removed one frees its place within the same step.
  if (dt <= 0) return;
  for (Glint& g : glints_) {
    g.age += dt;
    g.position = g.position + g.velocity * dt;
  }
  glints_.erase(std::remove_if(glints_.begin(), glints_.end(), [](const Glint& g) { return g.age >= g.life; }),
                glints_.end());
  // Stands after the ageing on purpose: with emission off, the glints still alive drift on and
  // fade out.
  if (!emitting_) return;
  // The debt carries fractions of a glint from frame to frame. At 5 per second and steps of 0.1 s
  // it grows by 0.5, so one glint appears every second step.
  debt_ += perSecond * dt;
  const Vec2 half = gameObject().rect().sizeDelta * 0.5f;
  while (debt_ >= 1) {
    debt_ -= 1;
    // The debt is paid even when the cap leaves no room; kept, it would burst out as soon as
    // places came free.
    if (static_cast<int>(glints_.size()) >= maxGlints) continue;
    // A ring around the picture, so the glints frame it rather than cover it.
    const float angle = random_.Range(0.0f, 6.2831853f);
    // A share of the half size. In a tile's 260 by 180 area the half size is 130 by 90, so a glint
    // straight to the side starts 78 to 130 units from the centre.
    const float radius = random_.Range(0.6f, 1.0f);
    Glint g;
    g.position = {std::cos(angle) * half.x * radius, std::sin(angle) * half.y * radius};
    // Mostly upward, with a slight drift to either side.
    g.velocity = {random_.Range(-8.0f, 8.0f), random_.Range(18.0f, 42.0f)};
    g.size = random_.Range(8.0f, 20.0f);
    // Must stay above 0, because Render divides by it.
    g.life = random_.Range(0.9f, 1.7f);
    g.phase = random_.Range(0.0f, 6.2831853f);
    glints_.push_back(g);
  }
}

void TrophySparkles::Update() { Step(static_cast<float>(world().Time().DeltaSeconds())); }

void TrophySparkles::Render(engine::RenderContext& ctx) {
  if (glints_.empty()) return;
  const engine::Affine2D toPixels = ctx.CanvasToPixels() * gameObject().LocalToWorld();
  for (const Glint& g : glints_) {
    // Half a sine wave over the lifetime: 0 at birth, 1 at mid-life and 0 again at the end, so
    // glints neither pop in nor vanish abruptly.
    const float life = std::sin(3.14159265f * std::clamp(g.age / g.life, 0.0f, 1.0f));
    // Swings between 0.3 and 1.0 about every 0.7 seconds; the random phase keeps glints from
    // flickering together.
    const float twinkle = 0.65f + 0.35f * std::sin(g.phase + g.age * 9.0f);
    Color c = color;
    c.a *= life * twinkle * ctx.Alpha();
    if (c.a <= 0.01f) continue;
    // The size follows the twinkle only weakly, from 0.79 to 1.0 of g.size. At full twinkle a
    // glint of size 20 has arms 20 long and 4 to each side of the axis.
    const float s = g.size * (0.7f + 0.3f * twinkle), w = s * 0.2f;
    // Two crossed slivers: a four-pointed glint.
    const Vec2 p = g.position;
    // The corners go round the diamond in order (left, top, right, bottom); swapping two of them
    // would fold the quad over itself.
    const Vec2 vertical[4] = {toPixels.Apply(p + Vec2{-w, 0}), toPixels.Apply(p + Vec2{0, s}),
                              toPixels.Apply(p + Vec2{w, 0}), toPixels.Apply(p + Vec2{0, -s})};
    const Vec2 horizontal[4] = {toPixels.Apply(p + Vec2{-s, 0}), toPixels.Apply(p + Vec2{0, w}),
                                toPixels.Apply(p + Vec2{s, 0}), toPixels.Apply(p + Vec2{0, -w})};
    ctx.Renderer().FillQuad(vertical, c);
    ctx.Renderer().FillQuad(horizontal, c);
  }
}

// ---- One trophy -----------------------------------------------------------------------

void TrophyDisplay::Init(TrophyViewController& manager) {
  _manager = &manager;
  // A copy of the stored state, taken when the screen is enabled. HandleButton goes by this copy,
  // so a click matches what the tile shows. A tile without a trophy counts as locked.
  SetCompleted(_achievement && _achievement->Completed());
}

// Changes only the look and the tile's own flag; nothing is written to the store. The lock,
// picture and glints are each optional.
void TrophyDisplay::SetCompleted(bool value) {
  _completed = value;
  if (_lock) _lock->SetActive(!value);
  if (_image) {
    // Grey at half brightness tints the locked picture darker, and the lower alpha lets the tile
    // behind it through.
    const float k = value ? 1.0f : 0.5f;
    _image->color = Color{k, k, k, value ? 1.0f : 0.75f};
  }
  if (_particles) {
    if (value)
      _particles->Play();
    else
      _particles->Stop();
  }
}

void TrophyDisplay::HandleButton() {
  if (!_achievement) return;
  if (_completed) {
    if (!_uiController) return;
    if (auto* details = _uiController->ShowOverPopup<TrophyDetailsViewController>(names::kTrophyDetails,
                                                                                 ui::ShowCanvasMode::SingleSync))
      details->Init(_achievement);
    return;
  }
  // TextKey says how the trophy is earned, which is what the player needs to know while it is
  // locked.
  if (_manager) _manager->SetAchievHeaderActive(true, ui::Localization::Translate(_achievement->TextKey()));
}

// ---- The screen -----------------------------------------------------------------------

void TrophyViewController::OnEnable() {
  // The screen may have been left in the middle of an animation, so each tween is killed before
  // its value is put back; otherwise it could overwrite the reset on the next frame.
  auto& tweens = world().Tweens();
  if (_headerRect) {
    tweens.KillTweens(&_headerRect->rect());
    _headerRect->rect().anchoredPosition = {0, 0};
  }
  if (_achievRect) {
    tweens.KillTweens(&_achievRect->rect());
    _achievRect->rect().anchoredPosition = {0, 0};
  }
  if (_achievGroup) {
    tweens.KillTweens(_achievGroup);
    _achievGroup->SetAlpha(0);
  }
  // The text's alpha needs no reset here: with _achievHeaderActive false, the next
  // SetAchievHeaderActive starts it from 0.
  if (_achievText) tweens.KillTweens(_achievText);
  _achievHeaderActive = false;
  int completed = 0;
  // Trophies earned since the last visit show up through this, and the count in the header is
  // taken from the same states.
  for (TrophyDisplay* t : _trophies) {
    t->Init(*this);
    if (t->Completed()) ++completed;
  }
  if (_headerText)
    _headerText->SetText(std::to_string(completed) + "/" + std::to_string(_trophies.size()));
  if (_content) {
    tweens.KillTweens(&_content->rect());
    _content->rect().anchoredPosition = _contentStart;
  }
  // Must precede ShowArrows, which reads page_.
  ShowPage(0, 0);
  ShowArrows();
}

void TrophyViewController::ShowPage(int page, float seconds) {
  page_ = page;
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    engine::CanvasGroup* p = pages_[i];
    const bool current = static_cast<int>(i) == page;
    // Input switches over at once, even when the fade takes time, so tiles on the page sliding out
    // can no longer be pressed.
    p->interactable = p->blocksRaycasts = current;
    if (seconds <= 0)
      p->SetAlpha(current ? 1.0f : 0.0f);
    else
      screenparts::FadeGroup(*p, current ? 1.0f : 0.0f, seconds);
  }
}

void TrophyViewController::ShowArrows() {
  // The first page has no left arrow and the last no right one; a single page has neither.
  if (_leftArrow) _leftArrow->SetActive(page_ > 0);
  if (_rightArrow) _rightArrow->SetActive(page_ + 1 < PageCount());
}

// Moves evenly from _contentStart at page 0 to x = 0 at the last page. With three pages and a
// start of 2760, the pages sit at 2760, 1380 and 0. A single page returns early, which also avoids
// dividing by 0.
Vec2 TrophyViewController::ContentPositionFor(int page) const {
  const int last = std::max(PageCount() - 1, 0);
  if (last == 0) return _contentStart;
  return {_contentStart.x * static_cast<float>(last - page) / static_cast<float>(last), _contentStart.y};
}

void TrophyViewController::ScrollScreen(bool right) {
  const int target = page_ + (right ? 1 : -1);
  if (!_content || target < 0 || target >= PageCount()) return;
  // Both arrows stay hidden during the move, so they cannot start a second scroll before it ends;
  // the completion callback brings back those that apply.
  if (_rightArrow) _rightArrow->SetActive(false);
  if (_leftArrow) _leftArrow->SetActive(false);
  world().Tweens().KillTweens(&_content->rect());
  GameObject* pressed = right ? _rightArrow : _leftArrow;
  GameObject* other = right ? _leftArrow : _rightArrow;
  MoveTo(*_content, ContentPositionFor(target), kScrollSeconds).OnComplete([this, pressed, other] {
    ShowArrows();
    // The arrow pressed by key went away with the move: the focus goes back to it, or to
    // the other one at the last page.
    if (auto* es = engine::EventSystem::Current()) {
      GameObject* sel = es->CurrentSelectedGameObject();
      // Focus is moved only when it was lost or sits on something hidden, so a selection the
      // player made during the scroll is kept.
      if (!sel || !sel->ActiveInHierarchy()) {
        // After a scroll right onto the last page the right arrow stays hidden, so the focus goes
        // to the left one.
        GameObject* next = pressed && pressed->ActiveSelf() ? pressed : other;
        if (next && next->ActiveSelf()) es->SetSelectedGameObject(next);
      }
    }
  });
  // Sets page_ to the target, which ShowArrows then reads when the move completes.
  ShowPage(target, kScrollSeconds);
}

void TrophyViewController::SetAchievHeaderActive(bool value, const std::string& throphyText) {
  if (!_achievRect || !_achievGroup || !_achievText) return;
  auto& tweens = world().Tweens();
  // When the banner was hidden, its previous text must not flash up while the banner appears; when
  // it is already showing, the old text is left to fade.
  if (!_achievHeaderActive) _achievText->color.a = 0;
  _achievHeaderActive = value;
  // A second locked tile may be pressed mid-animation. Without these kills, the first fade's
  // callback could still put the earlier text in.
  tweens.KillTweens(&_achievRect->rect());
  tweens.KillTweens(_achievGroup);
  tweens.KillTweens(_achievText);
  engine::Text* text = _achievText;
  bannerText_ = throphyText;
  // The text is captured by value because the caller's string may be a temporary that is gone by
  // the time the fade ends.
  FadeText(*text, 0, 0.15f).OnComplete([text, throphyText] { text->SetText(throphyText); });
  FadeText(*text, 1, 0.15f).SetDelay(0.25f);
  screenparts::FadeGroup(*_achievGroup, value ? 1.0f : 0.0f, 0.3f).SetDelay(0.15f);
  MoveTo(*_achievRect, value ? kBannerShown : Vec2{0, 0}, 0.3f).SetDelay(0.1f);
  // Nothing here brings the header back; OnEnable does that on the next visit.
  if (value && _headerRect) MoveTo(*_headerRect, kHeaderAside, 0.3f);
}

void TrophyViewController::HandleBackButton() {
  if (_uiController) _uiController->ShowScreen(names::kMenu, ui::ShowCanvasMode::SingleAsync);
}

// The tiles are stored in screen order, so page 1 starts at index 9. If the page has no tile, the
// very first one is used, and null is returned when there are no trophies at all.
GameObject* TrophyViewController::FirstSelected() const {
  const std::size_t first = static_cast<std::size_t>(page_) * kPerPage;
  if (first < _trophies.size()) return _trophies[first]->_button;
  return _trophies.empty() ? nullptr : _trophies.front()->_button;
}

// ---- Details --------------------------------------------------------------------------

void TrophyDetailsViewController::Init(const Achievement* trophy) {
  // Leaves the popup's earlier content as it was.
  if (!trophy) {
    engine::Log::Warn("TrophyDetails: no trophy to show");
    return;
  }
  trophy_ = trophy;
  if (_trophyImage) {
    _trophyImage->SetSprite(screenparts::LoadPicture(world(), trophy->HiResSprite));
    // Only with a picture is there a native size to take; otherwise the image keeps the size it
    // has.
    if (_trophyImage->sprite) _trophyImage->SetNativeSize();
  }
  SetLocalizedKey(_trophyName, trophy->NameKey());
  SetLocalizedKey(_trophyText, trophy->TextKey());
}

void TrophyDetailsViewController::HandleBackButton() {
  if (_uiController) _uiController->HideOverPopups();
}

// Glints start with the opening animation and stop being made when the closing one begins.
void TrophyDetailsViewController::OnInAnimationStart() {
  if (_particles) _particles->Play();
}
void TrophyDetailsViewController::OnOutAnimationStart() {
  if (_particles) _particles->Stop();
}

// ---- Building -------------------------------------------------------------------------

namespace {

// A tile's picture is held only while the tile shows: two dozen large pictures would
// otherwise stay resident for a screen most sessions never open. Loaded before the
// tile's first frame, so it looks the same.
class PictureWhileShown final : public engine::Component {
 public:
  std::string path;
  engine::Image* image = nullptr;
  void OnEnable() override {
    // The image test covers an enable that comes before BuildTile has filled in the fields. An
    // image that still has its sprite is not loaded again.
    if (image && !image->sprite) image->SetSprite(screenparts::LoadPicture(world(), path));
  }
  // Hidden already: nothing to redraw, and the cache lets the picture go at its next release.
  void OnDisable() override {
    // Clearing the sprite is also what makes the next OnEnable load it again.
    if (image) image->sprite.reset();
  }
};

// Makes the button first and hangs glints, picture, lock and name under it. The display keeps the
// address of the trophy, not a copy, so later completions are seen by its Init.
TrophyDisplay& BuildTile(ScreenBuilder& b, engine::World& world, GameObject* page, Vec2 at,
                         const Achievement& trophy, ui::UIController& ui, std::uint64_t seed) {
  ui::UIButton& tile = b.Button("", at, nullptr, page, false, kTileSize);
  GameObject& t = tile.gameObject();
  t.SetName("trophy_" + std::to_string(trophy.ID_num) + "Button");
  if (auto* img = t.GetComponent<engine::Image>()) img->color = Color{0.03f, 0.16f, 0.10f, 0.78f};
  auto& display = t.AddComponent<TrophyDisplay>();
  display._achievement = &trophy;
  display._uiController = &ui;
  display._button = &t;
  TrophyDisplay* d = &display;
  // Attached here and not in the Button call, because the display is a component of that button
  // and does not exist before it.
  tile.OnClick += [d] { d->HandleButton(); };

  GameObject* glow = t.CreateChild("Particles");
  // TrophySparkles takes its ring from this size, so the area has to be larger than the 150-unit
  // picture it frames.
  glow->rect().sizeDelta = {kTileSize.x - 20, kTileSize.y - 40};
  glow->rect().anchoredPosition = {0, 22};
  auto& sparkles = glow->AddComponent<TrophySparkles>();
  // At 5 a second and at most 1.7 seconds of life, about 9 glints are alive at once, which stays
  // under the cap of 12.
  sparkles.perSecond = 5;
  sparkles.maxGlints = 12;
  sparkles.SetSeed(seed);
  display._particles = &sparkles;

  // Starts without a sprite; PictureWhileShown supplies it when the tile is shown.
  engine::Image& pic = b.Picture(nullptr, {kPictureSize, kPictureSize}, {0, 22}, &t);
  auto& shown = pic.gameObject().AddComponent<PictureWhileShown>();
  shown.path = trophy.HiResSprite;
  shown.image = &pic;
  display._image = &pic;

  // Either branch sets _lock, so SetCompleted has something to hide even when the lock picture
  // cannot be loaded.
  if (auto lock = screenparts::LoadPicture(world, "ui/trophies/lock")) {
    engine::Image& l = b.Picture(lock, {64, 64}, {70, 70}, &t);
    l.gameObject().SetName("Lock");
    display._lock = &l.gameObject();
  } else {
    engine::Text& l = screenparts::Glyph(b, "\u2716", {64, 64}, {70, 70}, &t, 44, Color{0.85f, 0.85f, 0.85f, 1});
    l.gameObject().SetName("Lock");
    display._lock = &l.gameObject();
  }

  engine::Text& name = b.Label(trophy.NameKey(), {kTileSize.x - 16, 48}, {0, -80}, &t, 30);
  // Long translations shrink down to size 16 to stay within the 264-unit box.
  name.bestFit = true;
  name.minSize = 16;
  name.maxSize = 30;
  name.color = Color{0.96f, 0.97f, 1.0f, 1};
  name.gameObject().SetName("Name");
  screenparts::Localize(name, trophy.NameKey());
  return display;
}

}  // namespace

// Builds both screens once and returns their controllers. The tiles are made from the set as it
// stands now, so the manager must have been initialised first, and a later Init with another set
// calls for new screens.
TrophyScreens BuildTrophyScreens(ui::UIController& ui, engine::World& world, const AchievementManager& trophies) {
  TrophyScreens out;
  {
    ScreenBuilder b(ui, ui::UILayer::Screens, names::kTrophy, screenparts::Theme());
    auto& c = b.AddController<TrophyViewController>();
    c._uiController = &ui;
    out.trophy = &c;
    TrophyViewController* me = &c;

    GameObject* bg = b.Root().CreateChild("Table");
    bg->rect().Stretch();
    auto& felt = bg->AddComponent<engine::Image>();
    felt.color = Color{0.05f, 0.30f, 0.17f, 1};
    felt.raycastTarget = false;

    const Vec2 canvas = world.CanvasSize();
    // At least as wide as the canvas, so the neighbouring pages lie out of view. The lower bound
    // is 2 * 400 + 280 + 300 = 1380, which keeps the three columns and room at the sides on a
    // narrow canvas.
    const float pageWidth = std::max(canvas.x, 2 * kColumnStep + kTileSize.x + 300);

    // The top bar: the header with the count, and the banner that names a locked trophy.
    GameObject* top = b.Root().CreateChild("Top");
    top->rect().sizeDelta = {canvas.x, 140};
    // Along the top edge on every aspect (the canvas is taller on tablets).
    top->rect().anchoredPosition = {0, canvas.y / 2 - 110};
    GameObject* banner = top->CreateChild("Banner");
    banner->rect().sizeDelta = {600, 120};
    auto& bannerBack = banner->AddComponent<engine::Image>();
    bannerBack.color = Color{0.02f, 0.10f, 0.06f, 0.85f};
    bannerBack.raycastTarget = false;
    // The rounded corners need a renderer to make their sprite; without one the banner stays a
    // plain rectangle.
    if (auto* renderer = world.Resolve<engine::IRenderer>()) {
      bannerBack.SetSprite(ScreenBuilder::RoundedSprite(*renderer, 30));
      bannerBack.type = engine::Image::Type::Sliced;
    }
    c._achievRect = banner;
    c._achievGroup = &banner->AddComponent<engine::CanvasGroup>();
    // Invisible until a locked tile is pressed.
    c._achievGroup->SetAlpha(0);
    engine::Text& bannerText = b.Label("", {560, 104}, {0, 0}, banner, 32);
    bannerText.bestFit = true;
    bannerText.minSize = 18;
    bannerText.maxSize = 32;
    bannerText.gameObject().SetName("BannerText");
    c._achievText = &bannerText;

    GameObject* header = top->CreateChild("Header");
    header->rect().sizeDelta = {320, 140};
    c._headerRect = header;
    engine::Text& title = b.Label("trophy.title", {320, 80}, {0, 24}, header, 64);
    title.bold = true;
    title.bestFit = true;
    title.minSize = 28;
    title.maxSize = 64;
    title.color = screenparts::kGold;
    title.gameObject().SetName("Title");
    screenparts::Localize(title, "trophy.title");
    engine::Text& count = b.Label("0/0", {320, 50}, {0, -42}, header, 44);
    count.bold = true;
    count.gameObject().SetName("Count");
    c._headerText = &count;

    // The pages side by side; the content starts with the first in view and moves left a
    // page at a time, so the last page sits at the content's origin.
    const auto& all = trophies.All();
    // Rounds up: 9 trophies give 17 / 9 = 1 page and 10 give 2. An empty set still gets one page,
    // so the page list is never empty.
    const int pages = std::max<int>(1, static_cast<int>((all.size() + kPerPage - 1) / kPerPage));
    GameObject* content = b.Root().CreateChild("Content");
    content->rect().sizeDelta = {pages * pageWidth, 800};
    c._content = content;
    c._contentStart = {(pages - 1) * pageWidth, 0};
    content->rect().anchoredPosition = c._contentStart;
    for (int p = 0; p < pages; ++p) {
      GameObject* page = content->CreateChild("Page" + std::to_string(p + 1));
      page->rect().sizeDelta = {pageWidth, 800};
      // Relative to the content, whose start cancels the offset: with three pages of 1380, page 0
      // lies at -2760 and the content at 2760, which puts it in the middle of the screen.
      page->rect().anchoredPosition = {(p - (pages - 1)) * pageWidth, -20};
      c.pages_.push_back(&page->AddComponent<engine::CanvasGroup>());
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
      const int onPage = static_cast<int>(i % kPerPage);
      const std::size_t p = i / kPerPage;
      // Tiles fill rows from the top left. Tile 0 goes to (-400, 235), tile 5 to (400, 0) and tile
      // 8 to (400, -235).
      const Vec2 at{(onPage % 3 - 1) * kColumnStep, (1 - onPage / 3) * kRowStep};
      // Pushed in the set's order, which FirstSelected relies on. The seed differs per tile so
      // that their glints do not run in step.
      c._trophies.push_back(&BuildTile(b, world, &c.pages_[p]->gameObject(), at, *all[i], ui, 0x7209u + 31u * i));
    }

    // The arrow centres keep 80 units from the sides, so half of a 110-unit button still fits on
    // every canvas width.
    const float edge = canvas.x / 2 - 80;
    ui::UIButton& right = b.Button("\u25B6", {edge, -20}, [me] { me->ScrollScreen(true); }, nullptr, true, {110, 110});
    right.gameObject().SetName("RightArrowButton");
    ui::UIButton& left = b.Button("\u25C0", {-edge, -20}, [me] { me->ScrollScreen(false); }, nullptr, true, {110, 110});
    left.gameObject().SetName("LeftArrowButton");
    c._rightArrow = &right.gameObject();
    c._leftArrow = &left.gameObject();

    ui::UIButton& back = screenparts::TextButton(b, "common.back", {-canvas.x / 2 + 200, -canvas.y / 2 + 80},
                                                 [me] { me->HandleBackButton(); }, nullptr, false, {300, 100});
    back.gameObject().SetName("BackButton");
    b.Finish();
  }
  {
    // One popup serves all trophies: name, picture and text are left empty here, and
    // TrophyDetailsViewController::Init fills them each time it is opened.
    ScreenBuilder b(ui, ui::UILayer::OverPopups, names::kTrophyDetails, screenparts::Theme());
    b.Backdrop();
    auto& panel = b.Panel({1000, 900});
    GameObject* p = &panel.gameObject();
    auto& c = b.AddController<TrophyDetailsViewController>();
    c._uiController = &ui;
    out.details = &c;
    screenparts::Ribbon(b, *p, screenparts::kGold);
    engine::Text& name = b.Label("", {900, 90}, {0, 360}, p, 60);
    name.bold = true;
    name.bestFit = true;
    name.minSize = 28;
    name.maxSize = 60;
    name.color = screenparts::kGold;
    name.gameObject().SetName("Name");
    c._trophyName = &name;
    GameObject* glow = p->CreateChild("Particles");
    // Centred on the picture. Half the width is 280, so glints to the side start 168 to 280 units
    // out, just past the 160 of the picture as built.
    glow->rect().sizeDelta = {560, 440};
    glow->rect().anchoredPosition = {0, 80};
    auto& sparkles = glow->AddComponent<TrophySparkles>();
    sparkles.SetSeed(0x51A7);
    c._particles = &sparkles;
    // A provisional size; Init switches to the sprite's native size once one is loaded.
    engine::Image& pic = b.Picture(nullptr, {320, 320}, {0, 80}, p);
    pic.gameObject().SetName("TrophyImage");
    c._trophyImage = &pic;
    engine::Text& text = b.Label("", {860, 100}, {0, -205}, p, 40);
    text.bestFit = true;
    text.minSize = 22;
    text.maxSize = 40;
    text.gameObject().SetName("Text");
    c._trophyText = &text;
    TrophyDetailsViewController* me = &c;
    screenparts::TextButton(b, "common.back", {0, -340}, [me] { me->HandleBackButton(); }, p, false);
    b.Finish();
  }
  return out;
}

}  // namespace flow
