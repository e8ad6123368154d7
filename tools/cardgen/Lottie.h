#pragma once
#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace cardgen {

constexpr int kBackFps = 20;
constexpr int kBackFrames = 60;  // 3 s loop: the band crosses in 1.5 s, then rests

// Lottie text for an animated back: the still back as an embedded image under a
// soft light band that sweeps across once per loop, masked to the card shape.
std::string BackAnimationJson(cairo_surface_t* back, const std::string& name, const std::string& skin);

// Loads the file with rlottie and renders one frame; empty on failure.
std::vector<uint32_t> RenderLottieFrame(const std::filesystem::path& file, int frame, int w, int h);

}  // namespace cardgen
