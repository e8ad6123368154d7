#pragma once
#include <filesystem>
#include <optional>

#include "engine/render/Renderer.h"

namespace engine {

// Decodes a PNG, JPEG or SVG file into RGBA8; nullopt (with a log line) when it cannot.
std::optional<PixelImage> LoadImageFile(const std::filesystem::path& file);
// A worker thread that decoded pictures calls this before it ends: the decoder keeps
// per-thread state (its error text) that only threads it started would free.
void ReleaseDecoderThreadState();
// Writes RGBA8 pixels as a PNG; false (with a log line) on failure.
bool SavePng(const PixelImage& image, const std::filesystem::path& file);

}  // namespace engine
