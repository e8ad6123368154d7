/*
 * Moves pictures between encoded form and tight RGBA8 buffers through SDL_image. LoadImageFile
 * takes a file without size limits, while DecodeImageBytes checks the byte count and the header
 * size from PeekImageSize before it decodes, then checks the decoded size again. Both convert
 * through ToRgba, which leaves its input surface for the caller to free. SavePng goes the other
 * way.
 */
#include "engine/platform/ImageIO.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Rows copied out of SDL's pitch into a tight RGBA buffer; ok is false when SDL cannot convert.
PixelImage ToRgba(SDL_Surface* loaded, bool& ok) {
  PixelImage img;
  // RGBA32 means the bytes lie as R, G, B, A in memory whatever the machine's byte order.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  ok = rgba != nullptr;
  if (!rgba) return img;
  img.width = rgba->w;
  img.height = rgba->h;
  img.rgba.resize(static_cast<std::size_t>(img.width) * img.height * 4);
  SDL_LockSurface(rgba);
  for (int y = 0; y < img.height; ++y)
    std::memcpy(img.rgba.data() + static_cast<std::size_t>(y) * img.width * 4,
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                static_cast<std::size_t>(img.width) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return img;
}
}  // namespace

std::optional<PixelImage> LoadImageFile(const std::filesystem::path& file) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) {
    Log::Warn("Cannot decode image " + file.string() + ": " + IMG_GetError());
    return std::nullopt;
  }
  bool ok = false;
  PixelImage img = ToRgba(loaded, ok);
  SDL_FreeSurface(loaded);
  if (!ok) {
    Log::Warn("Cannot convert image " + file.string() + ": " + SDL_GetError());
    return std::nullopt;
  }
  return img;
}

namespace {

// Reads n bytes as a big-endian number: 04 38 gives 1080. It does not check bounds, so callers
// test the length first.
std::uint32_t Be(std::string_view b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

}  // namespace

std::optional<std::pair<int, int>> PeekImageSize(std::string_view b) {
  static constexpr std::string_view kPng = "\x89PNG\r\n\x1a\n";
  // The 8-byte signature is followed by a 4-byte length and the "IHDR" type, which puts width at
  // 16 and height at 20. The mask keeps both from turning negative as int.
  if (b.size() >= 24 && b.substr(0, 8) == kPng && b.substr(12, 4) == "IHDR")
    return std::pair<int, int>(static_cast<int>(Be(b, 16, 4) & 0x7fffffff), static_cast<int>(Be(b, 20, 4) & 0x7fffffff));
  if (b.size() < 4 || static_cast<std::uint8_t>(b[0]) != 0xFF || static_cast<std::uint8_t>(b[1]) != 0xD8) return std::nullopt;
  // JPEG: walk the segments to the first start-of-frame marker.
  std::size_t at = 2;
  while (at + 4 <= b.size()) {
    if (static_cast<std::uint8_t>(b[at]) != 0xFF) return std::nullopt;
    std::uint8_t marker = static_cast<std::uint8_t>(b[at + 1]);
    // Extra 0xFF bytes may pad the space before a marker.
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    // These markers stand alone, with no length field to skip.
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    std::uint32_t length = Be(b, at + 2, 2);
    // The length counts its own two bytes, so a smaller value is malformed.
    if (length < 2) return std::nullopt;
    // C4, C8 and CC fall inside the range but do not start a frame.
    bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // Height sits at offset 5 and width at 7, after the marker, the length and one precision
      // byte.
      if (at + 9 > b.size()) return std::nullopt;
      return std::pair<int, int>(static_cast<int>(Be(b, at + 7, 2)), static_cast<int>(Be(b, at + 5, 2)));
    }
    at += 2 + length;
  }
  return std::nullopt;
}

std::optional<PixelImage> DecodeImageBytes(std::string_view bytes, const ImageLimits& limits) {
  if (bytes.empty() || bytes.size() > limits.maxBytes) return std::nullopt;
  auto size = PeekImageSize(bytes);
  if (!size || size->first <= 0 || size->second <= 0 || size->first > limits.maxWidth ||
      size->second > limits.maxHeight)
    return std::nullopt;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return std::nullopt;
  // The probes put the read position back, so the loader still starts at the first byte.
  bool png = IMG_isPNG(rw) != 0;
  bool jpg = IMG_isJPG(rw) != 0;
  SDL_Surface* loaded = png ? IMG_LoadPNG_RW(rw) : jpg ? IMG_LoadJPG_RW(rw) : nullptr;
  // The loaders leave the stream open, so it is closed here whether or not decoding worked.
  SDL_RWclose(rw);
  if (!loaded) return std::nullopt;
  // The header might lie about the size it decodes to.
  if (loaded->w != size->first || loaded->h != size->second) {
    SDL_FreeSurface(loaded);
    return std::nullopt;
  }
  bool ok = false;
  PixelImage img = ToRgba(loaded, ok);
  SDL_FreeSurface(loaded);
  if (!ok) return std::nullopt;
  return img;
}

void ReleaseDecoderThreadState() { SDL_TLSCleanup(); }

bool SavePng(const PixelImage& image, const std::filesystem::path& file) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4) {
    Log::Error("Cannot save an empty picture to " + file.string());
    return false;
  }
  std::error_code ec;
  // An error here is not reported by itself; if the directory is missing, the save below fails and
  // logs it.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                                      image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    Log::Error(std::string("Cannot wrap pixels for PNG: ") + SDL_GetError());
    return false;
  }
  int rc = IMG_SavePNG(s, file.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) {
    Log::Error("Cannot save PNG " + file.string() + ": " + IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace engine
