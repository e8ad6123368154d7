#pragma once
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/render/Renderer.h"

namespace engine {

// Decodes a PNG, JPEG or SVG file into RGBA8; nullopt (with a log line) when it cannot.
std::optional<PixelImage> LoadImageFile(const std::filesystem::path& file);
// Bounds on a picture that came from outside, checked from its header before decoding.
struct ImageLimits {
  std::size_t maxBytes = 8u << 20;
  int maxWidth = 4096;
  int maxHeight = 4096;
};
// Decodes PNG or JPEG bytes into RGBA8. Nullopt, with no log line, when the bytes are
// neither, are larger than the limits, or do not decode.
std::optional<PixelImage> DecodeImageBytes(std::string_view bytes, const ImageLimits& limits = {});
// Width and height read from a PNG or JPEG header; nullopt when there is none.
std::optional<std::pair<int, int>> PeekImageSize(std::string_view bytes);

// A worker thread that decoded pictures calls this before it ends: the decoder keeps
// per-thread state (its error text) that only threads it started would free.
void ReleaseDecoderThreadState();
// Writes RGBA8 pixels as a PNG; false (with a log line) on failure.
bool SavePng(const PixelImage& image, const std::filesystem::path& file);

}  // namespace engine
