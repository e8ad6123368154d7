#pragma once
// Pieces every game screen is built from: the menus, the table's HUD and its popups.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/render/Sprite.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "ui/framework/ScreenBuilder.h"

namespace flow {
namespace screenparts {
// The game's look: deep felt-green panels, bright green main buttons, gold titles.
ui::ScreenTheme Theme();
// Keeps the label in the current language (args fill "{0}", "{1}" …).
engine::Text& Localize(engine::Text& label, std::string key, std::vector<std::string> args = {});
// A generated picture by resource path; null, without a line, when the world has no
// resources (tests without the generated folder), so callers can leave the picture out.
std::shared_ptr<engine::Sprite> LoadPicture(engine::World& world, std::string_view path);
// A symbol drawn with the text font (▶ ⚙ ★ ↶ ∞), for icons the generated art lacks.
engine::Text& Glyph(ui::ScreenBuilder& b, const char* glyph, engine::Vec2 size, engine::Vec2 position,
                    engine::GameObject* parent, float fontSize, engine::Color color);
// A button whose caption is the translation of key.
ui::UIButton& TextButton(ui::ScreenBuilder& b, const std::string& key, engine::Vec2 position,
                         std::function<void()> onClick, engine::GameObject* parent, bool primary = true,
                         engine::Vec2 size = {0, 0});
// Caption label of a built button.
engine::Text* ButtonCaption(ui::UIButton& button);
// A round badge with a play mark: "watch an advertisement first".
engine::CanvasGroup& AdBadge(ui::ScreenBuilder& b, engine::GameObject& host);
// Fades a group's alpha over the screens' tween clock (the previous fade is killed).
engine::TweenHandle FadeGroup(engine::CanvasGroup& group, float to, float seconds);
// The rewarded-ad request of the game's ad component (logs and does nothing without one).
void ShowRewardedThroughAds(std::function<void()> onSuccess);

// The popups' common look.
inline constexpr engine::Color kDanger{0.78f, 0.27f, 0.22f, 1};
inline constexpr engine::Color kGold{1.0f, 0.85f, 0.38f, 1};
// A popup panel with its title and body text (none when textKey is null); returns the panel.
engine::GameObject& Dialog(ui::ScreenBuilder& b, engine::Vec2 size, const char* titleKey, const char* textKey);
// A coloured strip along the top of a panel, so every popup reads as one family.
void Ribbon(ui::ScreenBuilder& b, engine::GameObject& panel, engine::Color color);
void Recolour(ui::UIButton& button, engine::Color c);
}  // namespace screenparts

}  // namespace flow
