/*
 * Turns board moves into points. ScorePoints supplies the values, PointsFor picks the change for
 * one move, and RunningScore listens to the board and adds it, keeping a stack of the changes that
 * recorded moves really made so that undos can reverse them. Time penalties and fast moves change
 * the same total but leave that stack alone. BestScore separately keeps the best value in the
 * settings store.
 */
#include "rules/model/Scoring.h"

#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "rules/GameConstants.h"

namespace rules::model {

ScorePoints ScorePoints::FromJson(std::string_view text) {
  ScorePoints p;
  // Exceptions are switched off for this parse, so bad text comes back as a discarded value.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::Error("score points: not a JSON object; using the built-in values");
    return p;
  }
  struct Field {
    const char* key;
    int ScorePoints::*member;
  };
  static constexpr Field fields[] = {
      {"ScoreForMovePotToAcePot", &ScorePoints::ScoreForMovePotToAcePot},
      {"ScoreForMoveExtraToAcePot", &ScorePoints::ScoreForMoveExtraToAcePot},
      {"ScoreForMoveExtraToPot", &ScorePoints::ScoreForMoveExtraToPot},
      {"ScoreForExposeCard", &ScorePoints::ScoreForExposeCard},
      {"ScoreForMoveAcePotToPot", &ScorePoints::ScoreForMoveAcePotToPot},
      {"ScoreFor10Seconds", &ScorePoints::ScoreFor10Seconds},
  };
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const Field* field = nullptr;
    for (const auto& f : fields) {
      if (it.key() == f.key) field = &f;
    }
    if (!field) {
      engine::Log::Warn("score points: unknown key \"" + it.key() + "\" ignored");
      continue;
    }
    const auto& v = it.value();
    // The type test must come first, because get on a string would throw. The range makes the
    // later cast to int lossless.
    if (!v.is_number_integer() || v.get<long long>() < -1000000 || v.get<long long>() > 1000000) {
      engine::Log::Warn(std::string("score points: \"") + field->key + "\" is not a sane integer; kept " +
                        std::to_string(p.*(field->member)));
      continue;
    }
    p.*(field->member) = static_cast<int>(v.get<long long>());
  }
  return p;
}

ScorePoints ScorePoints::LoadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    engine::Log::Error("score points: cannot read " + file.string() + "; using the built-in values");
    return {};
  }
  // An empty file reaches FromJson as empty text, fails to parse there and so gives the built-in
  // values too.
  std::ostringstream text;
  text << in.rdbuf();
  return FromJson(text.str());
}

int PointsFor(const MoveData& move, const ScorePoints& p) {
  // A move from a pot to a foundation that uncovers a card earns both parts, 10 + 5 = 15 with the
  // built-in points. Moves from elsewhere ignore ExposedCard.
  int exposed = move.ExposedCard != NoCard ? p.ScoreForExposeCard : 0;
  switch (move.Kind) {
    case MoveKind::PotToPot: return exposed;
    case MoveKind::PotToAcePot: return p.ScoreForMovePotToAcePot + exposed;
    case MoveKind::AcePotToPot: return p.ScoreForMoveAcePotToPot;
    case MoveKind::ExtraToPot: return p.ScoreForMoveExtraToPot;
    case MoveKind::ExtraToAcePot: return p.ScoreForMoveExtraToAcePot;
    default: return 0;
  }
}

void RunningScore::Attach(Board& board) {
  // Detaching first keeps a second Attach from counting each move twice.
  Detach();
  board_ = &board;
  recordedId_ = board.OnMoveRecorded.Add([this](const MoveData& m) { OnRecorded(m); });
  undoneId_ = board.OnMoveUndone.Add([this](const MoveData& m) { OnUndone(m); });
  fastId_ = board.OnFastMove.Add([this](const MoveData& m) { OnFast(m); });
}

void RunningScore::Detach() {
  if (!board_) return;
  board_->OnMoveRecorded.Remove(recordedId_);
  board_->OnMoveUndone.Remove(undoneId_);
  board_->OnFastMove.Remove(fastId_);
  board_ = nullptr;
}

int RunningScore::Apply(int delta) {
  // The sum is made in long long so that it cannot overflow before it is clamped. At 10 points a
  // change of -15 gives -5, is raised to 0 and returns -10, so the undo adds 10 and not 15.
  long long next = static_cast<long long>(value_) + delta;
  if (next < 0) next = 0;
  if (next > std::numeric_limits<int>::max()) next = std::numeric_limits<int>::max();
  int applied = static_cast<int>(next - value_);
  value_ = static_cast<int>(next);
  return applied;
}

void RunningScore::OnRecorded(const MoveData& move) { applied_.push_back(Apply(PointsFor(move, points_))); }

void RunningScore::OnUndone(const MoveData& move) {
  if (applied_.empty()) {
    engine::Log::Warn(std::string("running score: undo of ") + MoveKindName(move.Kind) + " without its move; score kept");
    return;
  }
  Apply(-applied_.back());
  applied_.pop_back();
}

void RunningScore::OnFast(const MoveData& move) { Apply(PointsFor(move, points_)); }

void RunningScore::SetPlayTime(double seconds) {
  // timeSteps_ counts the periods already charged, so frequent calls charge each period once. With
  // a 10 s period, 25 s makes 2 steps, and a time that goes back refunds nothing.
  long steps = seconds > 0 ? static_cast<long>(seconds / GameConstants::TimeBetweenDecreaseScore) : 0;
  while (timeSteps_ < steps) {
    ++timeSteps_;
    Apply(points_.ScoreFor10Seconds);
  }
}

void RunningScore::Reset() {
  value_ = 0;
  timeSteps_ = 0;
  applied_.clear();
}

bool BestScore::RegisterScore(int value) {
  int best = Value();
  // A tie is stored too and sets lastAdded_ to 0; a lower value leaves lastAdded_ as it was.
  if (value < best) return false;
  lastAdded_ = value - best;
  store_.SetInt(SCORE_KEY, value);
  engine::Log::Debug("set score to " + std::to_string(value));
  return true;
}

}  // namespace rules::model
