/*
 * Builds the notice on the extra popups layer: a black full-size background and, over it, a dark
 * red pill with a "!" glyph and a localized message. It has no controller of its own but fills in
 * the one used for the "something went wrong" screen, which needs the background group, the text
 * group and the text object set.
 */
#include "app/SaveNotice.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "flow/screens/GameplayDialogs.h"
#include "flow/screens/ScreenParts.h"
#include "ui/framework/ScreenBuilder.h"

namespace app {

void BuildProgressNotSavedScreen(ui::UIController& ui) {
  namespace parts = flow::screenparts;
  ui::ScreenBuilder b(ui, ui::UILayer::ExtraPopups, kProgressNotSaved, parts::Theme());
  auto& c = b.AddController<flow::SomethingWentWrongViewController>();
  c.Init({&ui});
  engine::GameObject* bg = b.Root().CreateChild("Background");
  bg->rect().Stretch();
  bg->AddComponent<engine::Image>().color = engine::Color::Black();
  c.background = &bg->AddComponent<engine::CanvasGroup>();
  engine::GameObject* text = b.Root().CreateChild("Text");
  text->rect().sizeDelta = {1300, 150};
  c.textGroup = &text->AddComponent<engine::CanvasGroup>();
  auto& pill = text->AddComponent<engine::Image>();
  pill.color = engine::Color{0.55f, 0.14f, 0.12f, 0.97f};
  // The sprite is optional; without it the pill remains a plain coloured image.
  if (b.Theme().buttonSprite) {
    pill.SetSprite(b.Theme().buttonSprite);
    pill.type = engine::Image::Type::Sliced;
  }
  parts::Glyph(b, "!", {90, 90}, {-580, 0}, text, 64, parts::kGold);
  engine::Text& label = b.Label("error.progress_not_saved", {1100, 130}, {40, 0}, text, 36);
  label.bold = true;
  // Uses the same key as the label above; change both together.
  parts::Localize(label, "error.progress_not_saved");
  c.text = text;
  b.Finish();
}

}  // namespace app
