/*
 * Builds the options, how-to-play and privacy popups in code. Each builder opens a ScreenBuilder
 * for its canvas, adds the controller, creates the controls with handlers that call into it,
 * stores the controls the controller has to drive in its fields, and ends with Finish. Captions
 * are given as translation keys, and a LocalizedText on each label turns the key into text.
 * Positions are offsets from the parent's centre, with y growing upwards.
 */
#include "ui/options/OptionsScreens.h"

#include <algorithm>
#include <string>

#include "engine/ui/CanvasGroup.h"
#include "ui/framework/ScreenBuilder.h"
#include "ui/framework/ScreenNames.h"
#include "ui/localization/Localization.h"
#include "ui/points/PointsInfoView.h"

namespace ui {

namespace {

using engine::GameObject;
using engine::Vec2;

// The component gets no setter, so it writes to the Text on the label's own object. It has to be
// added to that object and not to a parent.
engine::Text& Localize(engine::Text& label, const std::string& key) {
  label.gameObject().AddComponent<LocalizedText>(key);
  return label;
}

// Relies on the button's caption being a child named "Label"; without one the result is null and
// callers skip their caption work.
engine::Text* Caption(UIButton& button) {
  GameObject* label = button.gameObject().FindChild("Label");
  return label ? label->GetComponent<engine::Text>() : nullptr;
}

// The key is used twice: the builder gets it as the button's caption, and the LocalizedText then
// replaces that caption with the translation.
UIButton& KeyButton(ScreenBuilder& b, const std::string& key, Vec2 position, std::function<void()> onClick,
                    GameObject* parent, bool primary = true, Vec2 size = {0, 0}) {
  UIButton& button = b.Button(key, position, std::move(onClick), parent, primary, size);
  if (engine::Text* caption = Caption(button)) Localize(*caption, key);
  return button;
}

GameObject& PopupPanel(ScreenBuilder& b, Vec2 size, const std::string& titleKey) {
  b.Backdrop();
  GameObject& panel = b.Panel(size).gameObject();
  Localize(b.Title(titleKey, &panel), titleKey);
  return panel;
}

// A switch row: a caption on the left, a track with a sliding knob and its state text.
template <class S>
S& SwitchRow(ScreenBuilder& b, GameObject& panel, const std::string& labelKey, float y,
             std::function<void()> onClick, std::string onKey, std::string offKey) {
  engine::Text& label = b.Label(labelKey, {420, 80}, {-250, y}, &panel, 0, engine::TextAnchor::MiddleLeft);
  Localize(label, labelKey);
  UIButton& track = b.Button("", {330, y}, std::move(onClick), &panel, false, {200, 88});
  // The button has no caption to be named after, so the name comes from the key: "options.music"
  // gives "options.musicSwitch".
  track.gameObject().SetName(labelKey + "Switch");
  S& sw = track.gameObject().AddComponent<S>();
  sw._labelKey = labelKey;
  engine::Image& knob = b.Picture(b.Theme().buttonSprite, {88, 76}, {0, 0}, &track.gameObject());
  knob.color = b.Theme().title;
  knob.gameObject().SetName("Knob");
  sw._handler = &knob.gameObject();
  // The track is 200 wide and the knob 88, so at x = 50 the knob's right edge is at 94, just
  // inside the track's half width of 100.
  sw._handlerEnabledPosition = {50, 0};
  // The state's caption sits beside the track, clear of the knob.
  engine::Text& caption = b.Label("", {220, 80}, {100, y}, &panel, 0, engine::TextAnchor::MiddleRight);
  caption.gameObject().SetName(labelKey + "Caption");
  sw._text = &caption;
  // The switch gets both state keys along with the caption, which therefore has no LocalizedText
  // of its own here.
  sw._enabledText = std::move(onKey);
  sw._disabledText = std::move(offKey);
  return sw;
}

// The language picker: caption, the language's own name between two arrows.
LanguageChoose& LanguageRow(ScreenBuilder& b, GameObject& panel, float y) {
  Localize(b.Label("options.language", {420, 80}, {-250, y}, &panel, 0, engine::TextAnchor::MiddleLeft),
           "options.language");
  // The name covers x from 175 to 425. The arrows, 88 wide at 130 and 470, end at 174 and begin at
  // 426, so a wider name box would run into them.
  engine::Text& name = b.Label("", {250, 80}, {300, y}, &panel, 0);
  name.gameObject().SetName("LanguageName");
  name.color = b.Theme().title;
  // The picker sits on the name label and has no setters, so it writes the language name into this
  // Text and shows no flag.
  auto& picker = name.gameObject().AddComponent<LanguageChoose>();
  LanguageChoose* p = &picker;
  UIButton& previous =
      b.Button("\u25C0", {130, y}, [p] { p->OnPreviousLanguageClick(); }, &panel, false, {88, 88});
  previous.gameObject().SetName("PreviousLanguageButton");
  UIButton& next = b.Button("\u25B6", {470, y}, [p] { p->OnNextLanguageClick(); }, &panel, false, {88, 88});
  next.gameObject().SetName("NextLanguageButton");
  return picker;
}

// Opens the address on a tap and says in a line near the link whether it went to the
// browser, so a tap never goes unanswered.
void LinkTo(ScreenBuilder& b, UIButton& link, GameObject& parent, Vec2 noticePosition,
            const OptionsScreensSetup& setup) {
  // With a null setup.Browser the component looks up the world's browser at the tap. The pointer
  // is kept as it is, so the browser has to outlive the screen.
  auto& url = link.gameObject().AddComponent<OpenURL>(setup.PrivacyPolicyUrl, setup.Browser);
  engine::Text& notice = b.Label("", {900, 50}, noticePosition, &parent, 30);
  notice.gameObject().SetName("LinkNotice");
  // The notice lies close to the link and must not take taps meant for a control under it.
  notice.raycastTarget = false;
  notice.color = b.Theme().title;
  // The key stays empty until the first tap, when OpenURL sets the opened or failed text.
  notice.gameObject().AddComponent<LocalizedText>();
  notice.gameObject().SetActive(false);
  url._notice = &notice.gameObject();
  // The captured reference stays good after this function returns, because the component lives on
  // the same object as the button.
  link.OnClick += [&url] { url.OpenLink(); };
}

}  // namespace

OptionsViewController& BuildOptionsScreen(UIController& ui, const OptionsScreensSetup& setup) {
  ScreenBuilder b(ui, UILayer::Popups, ScreenNames::kOptions);
  GameObject& panel = PopupPanel(b, {1120, 1060}, "options.title");
  // The handlers below capture c by reference. That names the controller itself and not a local of
  // this function, so they still work after the return.
  auto& c = b.AddController<OptionsViewController>();
  c._uiController = &ui;
  c._initIdPopup = setup.InitIdPopup;
  // Rows 88 apart, each a touch target (88) tall, so none reaches its neighbour.
  c._sideSwitch = &SwitchRow<SideSwitch>(
      b, panel, "options.side", 348, [&c] { c.HandleSideButton(); }, "options.side_right",
      "options.side_left");
  c._drawSwitch = &SwitchRow<DrawSwitch>(
      b, panel, "options.draw", 260, [&c] { c.HandleDrawButton(); }, "options.draw_three",
      "options.draw_one");
  c._winnableSwitch = &SwitchRow<WinnableSwitch>(
      b, panel, "options.winnable", 172, [&c] { c.HandleWinnableButton(); }, "ui_on", "ui_off");
  c._musicSwitch = &SwitchRow<MusicSwitch>(
      b, panel, "options.music", 84, [&c] { c.HandleMusicButton(); }, "ui_on", "ui_off");
  c._sfxSwitch = &SwitchRow<SfxSwitch>(
      b, panel, "options.sound", -4, [&c] { c.HandleSfxButton(); }, "ui_on", "ui_off");
  c._readAloudSwitch = &SwitchRow<ReadAloudSwitch>(
      b, panel, "options.read_aloud", -92, [&c] { c.HandleReadAloudButton(); }, "ui_on", "ui_off");
  c._languageChoose = &LanguageRow(b, panel, -188);
  // Two columns: 480 wide at x = -255 and 255, the buttons cover -495 to -15 and 15 to 495, a gap
  // of 30 within the panel's half width of 560.
  KeyButton(b, "options.statistics", {-255, -280}, [&c] { c.HandleStatisticButton(); }, &panel, false,
            {480, 88});
  KeyButton(b, "options.profile", {255, -280}, [&c] { c.HandleIdButton(); }, &panel, false, {480, 88});
  KeyButton(b, "options.how_to_play", {-255, -370}, [&c] { c.HandleHowToPlayButton(); }, &panel, false,
            {480, 88});
  KeyButton(b, "options.privacy", {255, -370}, [&c] { c.HandlePrivacyButton(); }, &panel, false, {480, 88});
  c._firstSelected = &c._musicSwitch->gameObject();

  // The policy link runs along the bottom, as wide as the panel once the popup is in.
  GameObject* linkRow = panel.CreateChild("PrivacyLinkRow");
  linkRow->rect().sizeDelta = {1040, b.Theme().minTouchHeight};
  linkRow->rect().anchoredPosition = {0, -460};
  // The click action is null because LinkTo adds it below.
  UIButton& link = KeyButton(b, "privacy.policy_link", {0, 0}, nullptr, linkRow, false, {400, 60});
  if (engine::Text* t = Caption(link)) {
    // The caption follows the link's width when the popup widens it.
    t->gameObject().rect().Stretch();
    // On a stretched rectangle these are margins and not a size: a link of 400 by 60 gives a
    // caption of 376 by 52.
    t->gameObject().rect().sizeDelta = {-24, -8};
  }
  // The notice is 50 tall, so at y = -504 it reaches down to -529, just inside the panel's lower
  // edge at -530.
  LinkTo(b, link, panel, {0, -504}, setup);
  c._privacyLink = &link.gameObject();
  KeyButton(b, "common.back", {430, 450}, [&c] { c.HandleBackButton(); }, &panel, true, {220, 88});

  GameObject* debug = panel.CreateChild("Debug");
  debug->SetActive(false);
  c._debugGroup = debug;
  b.Finish();
  return c;
}

HowToPlayViewController& BuildHowToPlayScreen(UIController& ui, const OptionsScreensSetup& setup) {
  ScreenBuilder b(ui, UILayer::OverPopups, ScreenNames::kHowToPlay);
  // Narrow canvases keep 30 free on each side: a canvas 1280 wide gives a panel of 1220, pages of
  // 1120 and text lines of 1060.
  const float width = std::min(1500.0f, b.Root().world().CanvasSize().x - 60);
  GameObject& panel = PopupPanel(b, {width, 940}, "howto.title");
  auto& c = b.AddController<HowToPlayViewController>();
  c._uiController = &ui;
  c._pointsInfoView = setup.InitPointsInfo;
  UIButton& rulesTab =
      KeyButton(b, "howto.rules_tab", {-200, 300}, [&c] { c.HandleRulesButton(); }, &panel, false, {360, 88});
  UIButton& pointsTab = KeyButton(b, "howto.points_tab", {200, 300}, [&c] { c.HandlePointsButton(); }, &panel,
                                  false, {360, 88});
  c._rulesTab = rulesTab.gameObject().GetComponent<engine::Image>();
  c._pointsTab = pointsTab.gameObject().GetComponent<engine::Image>();
  c._tabOpenColor = b.Theme().primary;
  c._tabClosedColor = b.Theme().secondary;

  auto page = [&](const char* name, const char* prefix, int count) {
    GameObject* p = panel.CreateChild(name);
    p->rect().sizeDelta = {width - 100, 600};
    // The page covers y from -360 to 240. The tabs above end at 256 and the back button below
    // begins at -376, so a taller page would reach them.
    p->rect().anchoredPosition = {0, -60};
    auto& group = p->AddComponent<engine::CanvasGroup>();
    // Shares 560 of the page's 600 among the lines. With 8 lines each gets 70, the labels are 62
    // tall, and their centres run from 280 - 35 = 245 down to -245.
    float lineHeight = 560.0f / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
      // Keys count from 1, so the rules page uses "howto.rules.page1" to "howto.rules.page8".
      std::string key = std::string(prefix) + std::to_string(i + 1);
      engine::Text& t =
          b.Label(key, {width - 160, lineHeight - 8}, {0, 280 - lineHeight * (static_cast<float>(i) + 0.5f)},
                  p, 30, engine::TextAnchor::MiddleLeft);
      Localize(t, key);
    }
    return &group;
  };
  c._rulesContent = page("Rules", "howto.rules.page", 8);
  {
    // The points tab pages through the same explanation the first versus battle shows.
    GameObject* p = panel.CreateChild("Points");
    // The same rectangle as the rules page, so the two cross-fade in place. Change both together.
    p->rect().sizeDelta = {width - 100, 600};
    p->rect().anchoredPosition = {0, -60};
    // Both groups keep their initial alpha here; the controller's OnEnable shows the rules page
    // and hides this one.
    c._pointsContent = &p->AddComponent<engine::CanvasGroup>();
    PointsInfoView& view = BuildPointsInfoView(b, *p, {width - 100, 600}, DefaultPointsInfoPages());
    PointsInfoView* shown = &view;
    // An Init given in the setup wins; only without one does the tab drive the view built here.
    if (!c._pointsInfoView) c._pointsInfoView = [shown](int index) { shown->Init(index); };
  }
  c._firstSelected =
      &KeyButton(b, "common.back", {0, -420}, [&c] { c.HandleBackButton(); }, &panel, true, {300, 88})
           .gameObject();
  b.Finish();
  return c;
}

PrivacyPolicyViewController& BuildPrivacyPolicyScreen(UIController& ui, const OptionsScreensSetup& setup) {
  ScreenBuilder b(ui, UILayer::OverPopups, ScreenNames::kPrivacyPolicy);
  engine::Image& backdrop = b.Backdrop();
  auto& c = b.AddController<PrivacyPolicyViewController>();
  c._uiController = &ui;
  c._background = &backdrop.gameObject();
  GameObject& panel = b.Panel({1200, 820}).gameObject();
  Localize(b.Title("privacy.title", &panel), "privacy.title");
  c._switchOnSprite = b.Theme().buttonSprite;
  c._switchOffSprite = b.Theme().buttonSprite;

  // The index ties a page together: its keys ("privacy.page0.text"), its place in _views and its
  // first selected button. The yes and no handlers get no page number, so the same two serve every
  // page.
  for (int i = 0; i < PrivacyPolicyViewController::kPageCount; ++i) {
    std::string prefix = "privacy.page" + std::to_string(i);
    GameObject* p = panel.CreateChild("Page" + std::to_string(i));
    p->rect().sizeDelta = {1140, 680};
    p->rect().anchoredPosition = {0, -50};
    // Page 2 needs room for its switches, so its text is 120 tall and covers y from 140 to 260,
    // above the first row's top edge at 84. Other pages get 380, from -100 to 280.
    float textTop = i == 2 ? 200 : 90;
    Localize(b.Label(prefix + ".text", {1060, i == 2 ? 120.0f : 380.0f}, {0, textTop}, p, 34),
             prefix + ".text");
    KeyButton(b, prefix + ".no", {-260, -250}, [&c] { c.HandleNoButton(); }, p, false, {420, 96});
    c._pageFirstSelected[static_cast<std::size_t>(i)] =
        &KeyButton(b, prefix + ".yes", {260, -250}, [&c] { c.HandleYesButton(); }, p, true, {420, 96})
             .gameObject();
    if (i == 1) {
      UIButton& link = KeyButton(b, "privacy.policy_link", {0, -130}, nullptr, p, false, {420, 70});
      LinkTo(b, link, *p, {0, -335}, setup);
    }
    if (i == 2) {
      // The last two parameters are references to pointers: the row writes the knob and caption it
      // made straight into the controller's fields.
      auto row = [&](const char* key, float y, std::function<void()> onClick, engine::Image*& check,
                     engine::Text*& caption) {
        Localize(b.Label(key, {600, 80}, {-230, y}, p, 0, engine::TextAnchor::MiddleLeft), key);
        UIButton& track = b.Button("", {330, y}, std::move(onClick), p, false, {240, 88});
        track.gameObject().SetName(std::string(key) + "Switch");
        // At x = 70 the knob covers 26 to 114 of a track whose half width is 120.
        engine::Image& knob = b.Picture(c._switchOnSprite, {88, 76}, {70, 0}, &track.gameObject());
        knob.color = b.Theme().title;
        check = &knob;
        caption = Caption(track);
        if (caption) {
          caption->gameObject().rect().sizeDelta = {140, 70};
          // The caption covers -120 to 20, left of the knob's edge at 26. Moving the knob left
          // from here would cover the text.
          caption->gameObject().rect().anchoredPosition = {-50, 0};
          caption->fontSize = caption->maxSize = 30;
        }
      };
      row(
          "privacy.analytics", 40, [&c] { c.HandleAnalyticsSwitch(); }, c._analyticsAgreeCheck,
          c._analyticsAgreeText);
      row(
          "privacy.ads", -80, [&c] { c.HandleAdsSwitch(); }, c._adsAgreeCheck, c._adsAgreeText);
    }
    // No page is left active, so nothing of a page is drawn until one is activated through _views.
    p->SetActive(false);
    c._views[static_cast<std::size_t>(i)] = p;
  }
  b.Finish();
  return c;
}

// The builders share only ui and setup, so none depends on another having run first.
void BuildOptionsScreens(UIController& ui, const OptionsScreensSetup& setup) {
  BuildOptionsScreen(ui, setup);
  BuildHowToPlayScreen(ui, setup);
  BuildPrivacyPolicyScreen(ui, setup);
}

}  // namespace ui
