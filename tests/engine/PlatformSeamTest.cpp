#include <gtest/gtest.h>

#include "engine/platform/SdlRenderer.h"

using namespace engine;

namespace {
// A solid white 8x8 picture, drawn as pieces the way a 9-slice panel draws it.
PixelImage White8() { return PixelImage{8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 255)}; }

void Quad(float x0, float y0, float x1, float y1, Vec2 out[4]) {
  out[0] = {x0, y0};
  out[1] = {x1, y0};
  out[2] = {x1, y1};
  out[3] = {x0, y1};
}
}  // namespace

// Pieces of one picture placed edge to edge at fractional positions must meet: a piece
// whose size were rounded on its own would leave a dark column between two pieces.
class PieceSeamTest : public ::testing::TestWithParam<float> {};
TEST_P(PieceSeamTest, NeighbouringPiecesLeaveNoGap) {
  auto r = SdlRenderer::CreateHeadless(64, 16);
  ASSERT_NE(r, nullptr);
  r->Clear(Color::Black());
  auto tex = r->CreateTexture(White8());
  const float start = GetParam();
  // A fixed-size corner (its native 3 px, drawn at 3.4) then a stretched middle.
  const float edges[] = {start, start + 3.4f, start + 30.9f, start + 34.3f};
  const Rect uvs[] = {{0, 0, 3, 8}, {3, 0, 2, 8}, {5, 0, 3, 8}};
  for (int i = 0; i < 3; ++i) {
    Vec2 c[4];
    Quad(edges[i], 2, edges[i + 1], 10, c);
    r->DrawQuad(*tex, uvs[i], c, Color::White());
  }
  PixelImage img = r->ReadPixels();
  const int from = static_cast<int>(std::lround(start)), to = static_cast<int>(std::lround(start + 34.3f));
  for (int x = from; x < to; ++x) EXPECT_GT(img.rgba[(5 * img.width + x) * 4], 200) << "gap at column " << x;
}
INSTANTIATE_TEST_SUITE_P(FractionalStarts, PieceSeamTest, ::testing::Values(4.0f, 4.3f, 4.5f, 4.7f),
                         [](const auto& i) { return "Start" + std::to_string(i.index); });
