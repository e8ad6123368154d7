// respack: copies a resource folder for the browser, where every byte is downloaded on a
// first start. A picture with no transparent pixel is written as JPEG (the table
// backgrounds: a PNG of a 1080p felt is most of the download); everything else is copied
// as it is. Files already up to date are left alone.
//
//   respack IN_DIR OUT_DIR [--quality 1..100]
// jpeglib.h needs FILE declared first.
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <cairo.h>
#include <jpeglib.h>

namespace fs = std::filesystem;

namespace {

// Every pixel fully opaque (cairo's ARGB32 keeps alpha in the top byte).
bool Opaque(cairo_surface_t* s) {
  if (cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24) return true;
  if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) return false;
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x)
      if ((row[x] >> 24) != 0xFF) return false;
  }
  return true;
}

bool WriteJpeg(cairo_surface_t* s, const fs::path& file, int quality) {
  FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) return false;
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, out);
  c.image_width = static_cast<JDIMENSION>(cairo_image_surface_get_width(s));
  c.image_height = static_cast<JDIMENSION>(cairo_image_surface_get_height(s));
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  // Full-resolution colour: halved chroma smears the thin coloured lines of a table.
  c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 1;
  c.optimize_coding = TRUE;
  jpeg_start_compress(&c, TRUE);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  std::vector<unsigned char> rgb(c.image_width * 3);
  while (c.next_scanline < c.image_height) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(c.next_scanline) * stride);
    for (JDIMENSION x = 0; x < c.image_width; ++x) {
      rgb[x * 3] = static_cast<unsigned char>(row[x] >> 16);
      rgb[x * 3 + 1] = static_cast<unsigned char>(row[x] >> 8);
      rgb[x * 3 + 2] = static_cast<unsigned char>(row[x]);
    }
    JSAMPROW line = rgb.data();
    jpeg_write_scanlines(&c, &line, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  return std::fclose(out) == 0;
}

// Mean difference per channel between the picture and the JPEG written of it, read back:
// the copy must look as the picture does (a swapped channel or a smeared line shows here).
double MeanDifference(cairo_surface_t* s, const fs::path& file) {
  FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) return 255.0;
  jpeg_decompress_struct d{};
  jpeg_error_mgr err{};
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_stdio_src(&d, in);
  jpeg_read_header(&d, TRUE);
  d.out_color_space = JCS_RGB;
  jpeg_start_decompress(&d);
  double sum = 0;
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const bool sameSize = static_cast<int>(d.output_width) == w && static_cast<int>(d.output_height) == h;
  std::vector<unsigned char> rgb(static_cast<size_t>(d.output_width) * 3);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  while (d.output_scanline < d.output_height) {
    const int y = static_cast<int>(d.output_scanline);
    JSAMPROW line = rgb.data();
    jpeg_read_scanlines(&d, &line, 1);
    if (!sameSize) continue;
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x)
      sum += std::abs(int(rgb[x * 3]) - int((row[x] >> 16) & 0xFF)) + std::abs(int(rgb[x * 3 + 1]) - int((row[x] >> 8) & 0xFF)) +
             std::abs(int(rgb[x * 3 + 2]) - int(row[x] & 0xFF));
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  std::fclose(in);
  return sameSize ? sum / (3.0 * w * h) : 255.0;
}

// A JPEG that strays further than this from its picture is not used.
constexpr double kMostMeanDifference = 2.0;

bool UpToDate(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  auto t = fs::last_write_time(to, ec);
  return !ec && t >= fs::last_write_time(from);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: respack IN_DIR OUT_DIR [--quality 1..100]\n");
    return 2;
  }
  const fs::path in = argv[1], out = argv[2];
  int quality = 90;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quality") == 0 && i + 1 < argc) {
      quality = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "respack: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  if (quality < 1 || quality > 100) {
    std::fprintf(stderr, "respack: --quality must be 1..100\n");
    return 2;
  }
  if (!fs::is_directory(in)) {
    std::fprintf(stderr, "respack: %s is not a folder\n", in.c_str());
    return 1;
  }
  int failures = 0, jpegs = 0, copies = 0;
  for (const auto& e : fs::recursive_directory_iterator(in)) {
    const fs::path rel = fs::relative(e.path(), in);
    const fs::path target = out / rel;
    std::error_code ec;
    if (e.is_directory()) {
      fs::create_directories(target, ec);
      continue;
    }
    fs::create_directories(target.parent_path(), ec);
    if (e.path().extension() == ".png") {
      fs::path jpg = fs::path(target).replace_extension(".jpg");
      if (UpToDate(e.path(), jpg)) {
        ++jpegs;
        continue;
      }
      cairo_surface_t* s = cairo_image_surface_create_from_png(e.path().c_str());
      const bool opaque = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS && Opaque(s);
      if (opaque) {
        // Only one of the two may exist: the loader takes the PNG first.
        fs::remove(target, ec);
        if (!WriteJpeg(s, jpg, quality)) {
          std::fprintf(stderr, "respack: cannot write %s\n", jpg.c_str());
          ++failures;
        } else if (double diff = MeanDifference(s, jpg); diff > kMostMeanDifference) {
          std::fprintf(stderr, "respack: %s differs from its picture by %.2f a channel; kept as PNG\n", jpg.c_str(), diff);
          fs::remove(jpg, ec);
          fs::copy_file(e.path(), target, fs::copy_options::overwrite_existing, ec);
          if (ec) ++failures;
        } else {
          ++jpegs;
        }
        cairo_surface_destroy(s);
        continue;
      }
      cairo_surface_destroy(s);
      fs::remove(jpg, ec);
    }
    if (UpToDate(e.path(), target)) {
      ++copies;
      continue;
    }
    fs::copy_file(e.path(), target, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      std::fprintf(stderr, "respack: cannot copy %s: %s\n", e.path().c_str(), ec.message().c_str());
      ++failures;
    } else {
      ++copies;
    }
  }
  std::printf("respack: %d pictures as JPEG, %d files copied into %s\n", jpegs, copies, out.c_str());
  return failures ? 1 : 0;
}
