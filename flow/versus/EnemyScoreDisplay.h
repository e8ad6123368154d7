#pragma once
// The opponent of a versus battle as the intro and the table show it: the country's
// flag, the name and the score to beat.
#include <memory>
#include <string>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "ui/framework/ScreenBuilder.h"

namespace flow {

class Score;

class EnemyScoreDisplay : public engine::Component {
 public:
  engine::Image* _countryImage = nullptr;
  engine::GameObject* flagFrame_ = nullptr;  // around the flag; goes with it
  engine::Text* _nameText = nullptr;
  engine::Text* _resultText = nullptr;

  // No flag picture: the flag and its frame are left out.
  void Init(std::shared_ptr<engine::Sprite> countrySprite, const std::string& name, int result);
  // The person's flag (from the world's resources), name and result.
  void Init(const Score& score);
};

enum class EnemyScoreLayout {
  Card,  // the intro: a large flag over the name, the score to beat under them
  Bar,   // the table's top bar: flag, name and score in one row
};

EnemyScoreDisplay& BuildEnemyScoreDisplay(ui::ScreenBuilder& b, engine::GameObject& parent, engine::Vec2 position,
                                          EnemyScoreLayout layout);

}  // namespace flow
