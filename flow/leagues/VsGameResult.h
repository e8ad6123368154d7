#pragma once

namespace flow {

// The outcome of a versus battle against the score to beat.
enum class VsGameResult { Lose = 0, Draw = 1, Win = 2 };

}  // namespace flow
