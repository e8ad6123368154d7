/*
 * Shows a series of explanation pages, one picture and one text at a time, with arrows to step
 * through them and a back button that appears on the last page. BuildPointsInfoView creates the
 * objects and fills the page lists, and Init must then be called to show a page. A scroll clamps
 * the index, refreshes header, picture and arrows, and then cross-fades from the old page. The
 * animations hold raw pointers guarded by a weak reference to the view's object, and they are
 * registered under their targets so that a new scroll or Init can stop them.
 */
#include "ui/points/PointsInfoView.h"

#include <algorithm>

#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "ui/localization/Localization.h"
#include "ui/localization/TextCase.h"

namespace ui {

using engine::GameObject;
using engine::Vec2;

namespace {
// Ties clicking to visibility: a group that is not interactable also lets raycasts through, so an
// invisible button does not block what lies under it.
void SetGroup(engine::CanvasGroup* g, float alpha, bool interactable) {
  if (!g) return;
  g->SetAlpha(alpha);
  g->interactable = interactable;
  g->blocksRaycasts = interactable;
}
}  // namespace

// Loads a picture the first time its page needs it and keeps it in its slot. An index out of
// range, an empty path or missing Resources gives null, and Refresh then hides the image. A slot
// left null is tried again on the next call.
std::shared_ptr<engine::Sprite> PointsInfoView::SpriteAt(int index) {
  if (index < 0 || index >= static_cast<int>(_sprites.size())) return nullptr;
  auto& sprite = _sprites[static_cast<std::size_t>(index)];
  const std::size_t i = static_cast<std::size_t>(index);
  if (!sprite && i < _pictures.size() && !_pictures[i].empty())
    if (engine::Resources* resources = world().Resolve<engine::Resources>()) sprite = resources->LoadSprite(_pictures[i]);
  return sprite;
}

void PointsInfoView::OnDisable() {
  // The pictures showing stay with their images; the other pages' go back to the cache.
  for (auto& s : _sprites) s.reset();
}

void PointsInfoView::KillTweens() {
  engine::TweenManager& tweens = world().Tweens();
  if (_prevImage) tweens.KillTweens(_prevImage);
  if (_text) tweens.KillTweens(_text);
  if (_backButton) tweens.KillTweens(_backButton);
}

// Resets the view before choosing the page, so it can be called again on a view already in use.
// The tweens are stopped first, since a fade still running would go on changing the alpha values
// set here. With no pages, OnNoPages is called instead and the back button stays hidden.
void PointsInfoView::Init(int index) {
  KillTweens();
  focusBackWhenReady_ = false;
  _backButtonVisible = false;
  SetGroup(_backButton, 0, false);
  if (_prevImage) _prevImage->gameObject().SetActive(false);
  if (_text) _text->color.a = 1;
  if (PageCount() == 0) {
    if (OnNoPages) OnNoPages();
    return;
  }
  SetPage(index);
  Refresh();
  // A view that starts on its last page (or has one page) must still let the player out.
  if (_currentIndex == PageCount() - 1) ShowBackButton(false);
}

// Clamps instead of failing: with five pages, 7 becomes 4 and -1 becomes 0. The inner max keeps
// the upper bound at 0 when there are no pages, because std::clamp needs bounds in order.
void PointsInfoView::SetPage(int index) { _currentIndex = std::clamp(index, 0, std::max(0, PageCount() - 1)); }

// The index counts from 0 and the header from 1, so index 2 of five pages ends in "3/5".
std::string PointsInfoView::HeaderText() const {
  return UpperInvariant(Localization::Translate(kHeaderKey)) + " " + std::to_string(_currentIndex + 1) + "/" +
         std::to_string(PageCount());
}

void PointsInfoView::Refresh() {
  const int n = PageCount();
  if (_headerText) _headerText->SetText(HeaderText());
  if (n > 0 && _text) _text->SetText(Localization::Translate(_texts[static_cast<std::size_t>(_currentIndex)]));
  if (_image) {
    auto sprite = SpriteAt(_currentIndex);
    _image->SetSprite(sprite);
    _image->gameObject().SetActive(sprite != nullptr);
  }
  // The selection is read before the arrows are switched, so the check below still knows which
  // arrow the player stood on.
  engine::EventSystem* es = engine::EventSystem::ForWorld(world());
  GameObject* selected = es ? es->CurrentSelectedGameObject() : nullptr;
  if (_arrowL) _arrowL->SetActive(_currentIndex > 0);
  if (_arrowR) _arrowR->SetActive(_currentIndex < n - 1);
  // A keyboard player whose arrow just went keeps a place to stand: the other arrow,
  // and the way out once it can be pressed.
  if (selected && (selected == _arrowL || selected == _arrowR) && !selected->ActiveSelf()) {
    // es needs no check of its own here: selected can be non-null only if the event system was
    // found.
    GameObject* other = selected == _arrowR ? _arrowL : _arrowR;
    if (other && other->ActiveInHierarchy()) es->SetSelectedGameObject(other);
    // True when the right arrow vanished, which happens on reaching the last page. The end of the
    // back button's fade reads it to move the focus on.
    focusBackWhenReady_ = selected == _arrowR;
  }
}

void PointsInfoView::ScrollRight() { Scroll(+1); }
void PointsInfoView::ScrollLeft() { Scroll(-1); }

// A step past either end is clamped back to the same index and returns before anything is redrawn
// or animated. Refresh runs before AnimateChange, which puts the old text back for its fade-out,
// and before ShowBackButton, whose completion uses the focus flag that Refresh sets.
void PointsInfoView::Scroll(int step) {
  if (PageCount() == 0) return;
  const int old = _currentIndex;
  SetPage(old + step);
  if (_currentIndex == old) return;
  Refresh();
  AnimateChange(old);
  if (_currentIndex == PageCount() - 1) ShowBackButton(true);
}

// Lets the old picture fade and turn away while the new one, already set by Refresh, stands in its
// place. The text has a single object, so it fades out with the old words and then in with the new
// ones, taking twice kFade in all.
void PointsInfoView::AnimateChange(int oldIndex) {
  engine::TweenManager& tweens = world().Tweens();
  std::weak_ptr<GameObject> alive = gameObject().WeakRef();
  if (_prevImage) {
    engine::Image* prev = _prevImage;
    tweens.KillTweens(prev);
    auto sprite = SpriteAt(oldIndex);
    prev->SetSprite(sprite);
    // An earlier animation may have been stopped halfway, so colour and rotation go back to their
    // starting values.
    prev->color = engine::Color::White();
    prev->rect().localRotation = 0;
    prev->gameObject().SetActive(sprite != nullptr);
    tweens.Float(1, 0, kFade, [prev, alive](float a) {
           if (!alive.expired()) prev->color.a = a;
         })
        .SetTarget(prev, engine::TweenProperty::Alpha)
        .SetEase(engine::Ease::Linear)
        .OnComplete([prev, alive] {
          if (!alive.expired()) prev->gameObject().SetActive(false);
        });
    tweens.Float(0, kTurnDegrees, kFade, [prev, alive](float r) {
           if (!alive.expired()) prev->rect().localRotation = r;
         })
        .SetTarget(prev, engine::TweenProperty::Rotation)
        .SetEase(engine::Ease::Linear);
  }
  if (_text) {
    engine::Text* text = _text;
    tweens.KillTweens(text);
    const std::string oldText = Localization::Translate(_texts[static_cast<std::size_t>(oldIndex)]);
    const std::string newText = Localization::Translate(_texts[static_cast<std::size_t>(_currentIndex)]);
    // Refresh has already written the new text; the old one returns here so that it can be seen
    // fading out.
    text->SetText(oldText);
    text->color.a = 1;
    tweens.Float(1, 0, kFade, [text, alive](float a) {
           if (!alive.expired()) text->color.a = a;
         })
        .SetTarget(text, engine::TweenProperty::Alpha)
        .SetEase(engine::Ease::Linear)
        .OnComplete([text, alive, newText] {
          // The words are swapped when the first fade ends, while the text is invisible.
          if (!alive.expired()) text->SetText(newText);
        });
    // The delay equals the length of the fade-out, so the two tweens on the same alpha follow one
    // another instead of competing.
    tweens.Float(0, 1, kFade, [text, alive](float a) {
           if (!alive.expired()) text->color.a = a;
         })
        .SetTarget(text, engine::TweenProperty::Alpha)
        .SetDelay(kFade)
        .SetEase(engine::Ease::Linear);
  }
}

// Reveals the button once per Init; going back a page and forward again does not hide it or
// restart the fade. Init shows it at once, while a scroll onto the last page fades it in.
void PointsInfoView::ShowBackButton(bool fade) {
  if (_backButtonVisible) return;
  // Set even when there is no button, because BackButtonReady then rests on this flag alone.
  _backButtonVisible = true;
  if (!_backButton) return;
  engine::CanvasGroup* group = _backButton;
  if (!fade) {
    SetGroup(group, 1, true);
    return;
  }
  std::weak_ptr<GameObject> alive = gameObject().WeakRef();
  world().Tweens().KillTweens(group);
  world()
      .Tweens()
      .Float(group->alpha, 1, kFade, [group, alive](float a) {
        if (!alive.expired()) group->SetAlpha(a);
      })
      .SetTarget(group, engine::TweenProperty::Alpha)
      .SetEase(engine::Ease::Linear)
      .OnComplete([this, group, alive] {
        if (alive.expired()) return;
        SetGroup(group, 1, true);
        engine::EventSystem* es = engine::EventSystem::ForWorld(world());
        // The focus moves to the button only if the player is still on the left arrow, where
        // Refresh put them; someone who has moved elsewhere in the meantime is left there.
        if (focusBackWhenReady_ && es && es->CurrentSelectedGameObject() == _arrowL)
          es->SetSelectedGameObject(&group->gameObject());
        focusBackWhenReady_ = false;
      });
}

// With a button, it must have finished fading in and accept clicks. Without one, having reached
// the last page since Init is enough.
bool PointsInfoView::BackButtonReady() const {
  return _backButtonVisible && (!_backButton || (_backButton->interactable && _backButton->alpha >= 1));
}

// ---- Building ------------------------------------------------------------------------

std::vector<PointsInfoPage> DefaultPointsInfoPages() {
  // Numbers run from 1 to 5, and picture and text share them: the first page pairs
  // "ui/points/page1" with the key "points.page1".
  std::vector<PointsInfoPage> pages;
  for (int i = 1; i <= 5; ++i)
    pages.push_back({"ui/points/page" + std::to_string(i), "points.page" + std::to_string(i)});
  return pages;
}

namespace {
// The button is made with an empty caption, and the glyph goes on a label of its own, where its
// size and offset can be set.
UIButton& Arrow(ScreenBuilder& b, GameObject& parent, const char* name, const char* glyph, Vec2 at,
                std::function<void()> onClick) {
  UIButton& button = b.Button("", at, std::move(onClick), &parent, false, {110, 110});
  button.gameObject().SetName(name);
  engine::Text& mark = b.Label(glyph, {100, 100}, {0, 4}, &button.gameObject(), 60);
  mark.bold = true;
  return button;
}
}  // namespace

// Builds the view under parent and leaves it without a current page's content until Init is
// called. An empty onBack means no back button is made.
PointsInfoView& BuildPointsInfoView(ScreenBuilder& b, GameObject& parent, Vec2 size,
                                    const std::vector<PointsInfoPage>& pages, std::function<void()> onBack,
                                    const std::string& backKey) {
  GameObject* root = parent.CreateChild("PointsInfoView");
  root->rect().sizeDelta = size;
  auto& view = root->AddComponent<PointsInfoView>();
  // The three lists run in parallel and share the page index. Sprites start as null so that
  // SpriteAt loads them when needed.
  for (const PointsInfoPage& p : pages) {
    view._pictures.push_back(p.picture);
    view._sprites.push_back(nullptr);
    view._texts.push_back(p.textKey);
  }
  const float top = size.y * 0.5f;
  engine::Text& header = b.Label("", {size.x - 300, 70}, {0, top - 45}, root, 48);
  header.bold = true;
  header.color = b.Theme().title;
  header.gameObject().SetName("Header");
  view._headerText = &header;

  // Picture on the left, text on the right, both between the arrows.
  const float bodyY = onBack ? 10.0f : -20.0f;
  // For a size of 1400 by 800 the picture is 588 by 420 and centred at x -266, so its left edge is
  // at -560. The text then runs from 68 to 560, 492 wide, and the arrows sit at -630 and 630. From
  // a width of about 1429 the picture stays at 600.
  const Vec2 picture{std::min(size.x * 0.42f, 600.0f), std::min(size.y - 260, 420.0f)};
  const float pictureX = -size.x * 0.5f + 140 + picture.x * 0.5f;
  GameObject* frame = root->CreateChild("PictureFrame");
  frame->rect().sizeDelta = picture;
  frame->rect().anchoredPosition = {pictureX, bodyY};
  view._image = &b.Picture(nullptr, picture, {0, 0}, frame);
  view._image->preserveAspect = true;
  view._image->gameObject().SetName("Picture");
  // Shares the frame, size and position of the current picture, so the outgoing one starts exactly
  // over its successor.
  view._prevImage = &b.Picture(nullptr, picture, {0, 0}, frame);
  view._prevImage->preserveAspect = true;
  view._prevImage->gameObject().SetName("PreviousPicture");
  view._prevImage->gameObject().SetActive(false);

  const float textLeft = pictureX + picture.x * 0.5f + 40;
  const float textRight = size.x * 0.5f - 140;
  engine::Text& text = b.Label("", {textRight - textLeft, picture.y}, {(textLeft + textRight) * 0.5f, bodyY}, root,
                               40, engine::TextAnchor::MiddleLeft);
  text.gameObject().SetName("Text");
  view._text = &text;

  // The arrow callbacks keep this raw pointer; the arrows are children of the view's own object.
  PointsInfoView* self = &view;
  const float arrowX = size.x * 0.5f - 70;
  view._arrowL = &Arrow(b, *root, "ArrowLeft", "\u25C0", {-arrowX, bodyY}, [self] { self->ScrollLeft(); }).gameObject();
  view._arrowR = &Arrow(b, *root, "ArrowRight", "\u25B6", {arrowX, bodyY}, [self] { self->ScrollRight(); }).gameObject();

  if (onBack) {
    UIButton& back = b.Button("", {0, -top + 70}, std::move(onBack), root, true, {380, 100});
    back.gameObject().SetName("BackButton");
    // The button was created with an empty caption; LocalizedText is added to that caption with
    // backKey as its key.
    if (auto* caption = back.gameObject().GetComponentInChildren<engine::Text>(true))
      caption->gameObject().AddComponent<LocalizedText>(backKey);
    view._backButton = &back.gameObject().AddComponent<engine::CanvasGroup>();
    // The button fades by itself; a pose animation would fight its alpha.
    back.EnableAnimationsIn = back.EnableAnimationsOut = false;
    // Starts invisible and not clickable; ShowBackButton reveals it when the last page is reached.
    SetGroup(view._backButton, 0, false);
  }
  return view;
}

}  // namespace ui
