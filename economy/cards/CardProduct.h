#pragma once
// One tile of the "Cards" screen: a design pack's face, back or background, its frame,
// its ribbon (how the pack is obtained), its price or calendar day, and the check mark of
// the design in use. A tap buys a locked Normal design when the gold suffices and puts
// an unlocked one in use; a locked daily-reward design leads to the daily calendar.
//
//   auto& tile = obj->AddComponent<economy::CardFaceDisplay>();   // elements wired by the builder
//   tile.OnPurchase = [&](CardProduct& t) { ... };  tile.OnChoose = ...;
//   tile.Init(p, unlocked, chosen, packs.GetPack(p), &ui);
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "economy/packs/Pack.h"
#include "engine/anim2d/VectorAnimation.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "settings/SettingsEnums.h"
#include "ui/framework/UIController.h"

namespace economy {

class CardProduct : public engine::Component {
 public:
  // What a tap did.
  enum class Outcome { Bought, Chosen, NotEnoughGold, DailyRewards, AlreadyChosen, Nothing, Loading };

  static constexpr engine::Color kFrameBlue{0.28f, 0.62f, 1.0f, 1};
  static constexpr engine::Color kFrameGreen{0.53f, 1.0f, 0.0f, 1};
  static constexpr engine::Color kFrameYellow{1.0f, 0.9f, 0.0f, 1};
  static constexpr engine::Color kRibbonYellow{1.0f, 0.922f, 0.016f, 1};
  static constexpr engine::Color kRibbonWhite{1.0f, 1.0f, 1.0f, 1};
  static constexpr engine::Color kRibbonGrey{0.5f, 0.5f, 0.5f, 1};
  static constexpr float kMarkSeconds = 0.2f;
  static constexpr int kDaysPerDeck = 30;

  std::function<void(CardProduct&)> OnPurchase;
  std::function<void(CardProduct&)> OnChoose;

  // Display elements (any may be null).
  engine::Text* _priceText = nullptr;
  engine::GameObject* _priceTextContainer = nullptr;
  engine::Text* _otherText = nullptr;
  engine::GameObject* _otherTextContainer = nullptr;
  engine::GameObject* _buyButton = nullptr;
  engine::GameObject* _choosedMark = nullptr;
  // Over the preview while the design's files are not there yet.
  engine::GameObject* _loadingLabel = nullptr;
  std::shared_ptr<engine::Sprite> _dailyRewardHiddenSprite;
  engine::Image* _ribbon = nullptr;
  engine::Text* _ribbonText = nullptr;
  std::array<std::shared_ptr<engine::Sprite>, 3> _ribbons{};  // standard, daily reward, premium
  std::array<engine::Image*, 2> _frames{};                     // locked, unlocked
  // The calendar's pack positions, one per 30-day cycle (for the day caption).
  const std::vector<int>* _deckSequence = nullptr;

  virtual void Init(int index, bool unlocked, bool chosen, const Pack* pack, ui::UIController* uiController);
  Outcome HandleButton();
  void UnChoose();

  // False while the design's files are still on their way: the tile says so and a tap
  // does nothing (Outcome::Loading). CheckFiles looks again and, once they are there,
  // draws the preview; it returns whether they are.
  bool FilesPresent() const { return present_; }
  bool CheckFiles();

  bool Unlocked() const { return _unlocked; }
  bool Chosen() const { return _chosen; }
  int Index() const { return _index; }
  int Price() const { return Price_; }
  PackType Type() const { return _type; }
  virtual settings::PackPart Part() const = 0;

  // The frame colour and which frame shows, from the current flags.
  void ActiveRightFrame();
  engine::Color FrameColor() const;
  // The day a calendar pack is awarded on, 0 when the calendar never awards it.
  static int DayOf(int packId, const std::vector<int>& deckSequence);
  // Whether the preview shows the design (false: the hidden picture).
  bool Revealed() const { return revealed_; }
  // The list tells each tile whether it lies in view: the preview's pictures are loaded
  // when it first does. PrefetchPreview starts making a costly one ahead, so several
  // come side by side.
  void SetInView(bool inView);
  bool PreviewPending() const { return previewPending_; }
  virtual void PrefetchPreview() {}

 protected:
  // Puts the pack's design (revealed) or the hidden picture in the preview.
  virtual void SetPreview(const Pack& pack, bool revealed) = 0;
  virtual int PriceOf(const Pack& pack) const = 0;

  bool _unlocked = false;
  bool _chosen = false;
  int _index = -1;
  int Price_ = 0;
  PackType _type = PackType::Normal;
  ui::UIController* _uiController = nullptr;

 protected:
  // The pack whose preview waits for the tile to come into view.
  const Pack* PendingPack() const { return previewPending_ ? previewPack_ : nullptr; }

 private:
  void ShowMark(bool animated);
  void HideMark(bool animated);
  void RequestPreview(const Pack& pack, bool revealed);
  void ShowPresence();
  bool initialised_ = false;
  bool present_ = true;
  bool revealed_ = false;
  bool inView_ = false;
  bool previewPending_ = false;
  bool previewRevealed_ = false;
  const Pack* previewPack_ = nullptr;
};

// Four fronts of the pack (King, Queen, Jack and Ace of Hearts).
class CardFaceDisplay : public CardProduct {
 public:
  std::array<engine::Image*, 4> _cards{};
  settings::PackPart Part() const override { return settings::PackPart::Front; }

 protected:
  void SetPreview(const Pack& pack, bool revealed) override;
  int PriceOf(const Pack& pack) const override { return pack.CardFacePrice(); }
};

// The pack's animated back, playing; a still hidden picture while locked.
class CardBackDisplay : public CardProduct {
 public:
  engine::VectorAnimationPlayer* _animation = nullptr;
  engine::Image* _still = nullptr;
  settings::PackPart Part() const override { return settings::PackPart::Back; }
  void PrefetchPreview() override;
  // True while the still back stands in for an animation still being rendered.
  bool AwaitingAnimation() const { return awaiting_ != nullptr; }

 protected:
  void Update() override;
  void SetPreview(const Pack& pack, bool revealed) override;
  int PriceOf(const Pack& pack) const override { return pack.CardBackPrice(); }

 private:
  const Pack* awaiting_ = nullptr;
};

// The pack's table thumbnail.
class CardBackgroundDisplay : public CardProduct {
 public:
  engine::Image* _thumbnail = nullptr;
  settings::PackPart Part() const override { return settings::PackPart::Background; }

 protected:
  void SetPreview(const Pack& pack, bool revealed) override;
  int PriceOf(const Pack& pack) const override { return pack.BackgroundPrice(); }
};

}  // namespace economy
