/*
 * Builds content entries, assets and files for the tests, so that each test spells out only the
 * values it cares about.
 */
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/platform/ImageIO.h"
#include "sdk/content/ContentAsset.h"
#include "sdk/content/ContentCacheFormat.h"

namespace sdktest {

// The file stamp comes before the metadata stamp. Both are plain integers, so swapping them
// compiles without complaint.
inline velmor::ContentEntry Entry(std::string name, velmor::ContentType type, std::string file, std::int64_t fileTs,
                                  std::int64_t metaTs, std::string url = "http://127.0.0.1/target", int limit = 3,
                                  std::int64_t validTo = 0) {
  velmor::ContentEntry e;
  e.Name = std::move(name);
  e.Type = type;
  e.FilePath = std::move(file);
  e.FileTimestamp = fileTs;
  e.MetaTimestamp = metaTs;
  e.Url = std::move(url);
  e.Limit = limit;
  e.ValidTo = validTo;
  return e;
}

// Leaving out bytes gives an asset that is listed but has no data, which differs from one with an
// empty string.
inline velmor::ContentAsset Asset(const velmor::ContentEntry& e, std::optional<std::string> bytes = std::nullopt) {
  return velmor::CreateContentAsset(e, std::move(bytes));
}

// Binary mode keeps newline bytes unchanged, and an existing file is replaced.
inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A real PNG of the given size, as bytes.
inline std::string PngBytes(const std::filesystem::path& scratch, int w = 4, int h = 3) {
  engine::PixelImage img;
  img.width = w;
  img.height = h;
  // Four bytes per pixel, all 0x80: an 8 by 5 image takes 160 bytes. The cast makes the product a
  // size_t from the first factor on.
  img.rgba.assign(static_cast<std::size_t>(w) * h * 4, 0x80);
  engine::SavePng(img, scratch);
  return engine::ReadFileText(scratch).value_or("");
}

}  // namespace sdktest
