// cardgen: draws every card design of the catalogue, the shared pictures and the
// sounds into the resource folder the game loads by path.
//
//   cardgen --catalogue assets/packs/catalogue.json --out build/res [--trophies assets/trophies/trophies.json]
//           [--people assets/leagues/people.json] [--leagues assets/leagues/leagues.json]
//           [--fonts /usr/share/fonts/truetype/dejavu] [--stamp file] [--jobs n] [--check-only]
//           [--sheets dir]
//   cardgen --icons dir [--fonts dir]
// --icons writes the application icon as dir/klondike-<size>.png at every size the desktop
// and the browser ask for; with no catalogue it writes nothing else.
// The contact sheets (every design on one picture, for people to look at) go to --sheets,
// by default "contact-sheets" beside the output: the game never reads them, so they stay
// out of the folder it ships and loads from.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/cardgen/Art.h"
#include "tools/cardgen/Catalogue.h"
#include "tools/cardgen/Characters.h"
#include "tools/cardgen/Leagues.h"
#include "tools/cardgen/Lottie.h"
#include "tools/cardgen/Points.h"
#include "tools/cardgen/Sounds.h"
#include "tools/cardgen/Trophies.h"

namespace fs = std::filesystem;
using namespace cardgen;

namespace {

// Turns one catalogue, plus optional trophy, flag and league descriptions, into a folder of
// pictures, animations and sounds. The inputs are parsed one after another before the resource
// folder is touched, and the first one refused ends the run. Drawing is then split into numbered
// jobs that a pool of threads takes from an atomic counter. Each pack job fills its own PackArt,
// which outlives the pool because the overview sheet is composed from all of them after the join.
// Problems met while drawing do not stop the work: they gather in one locked list, which decides
// the exit code and whether the stamp is written.
struct Options {
  fs::path catalogue, out, stamp, trophies, people, leagues, sheets, icons;
  fs::path fonts = "/usr/share/fonts/truetype/dejavu";
  unsigned jobs = 0;
  bool checkOnly = false;
};

// Guards g_errors while the workers run. main reads the list without the lock, which holds only
// because it has joined every worker by then.
std::mutex g_errorMutex;
std::vector<std::string> g_errors;

// Records a problem and returns, so the caller carries on and one run reports every problem it
// meets. Any entry here makes main return 1 and leave the stamp unwritten.
void Fail(const std::string& text) {
  std::lock_guard<std::mutex> lock(g_errorMutex);
  g_errors.push_back(text);
}

// Borrows the surface; the caller still has to destroy it.
void Save(cairo_surface_t* s, const fs::path& file) {
  // Cairo reports a failed drawing through the status of the surface and not through a null
  // pointer, so the status is tested before anything is written.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS || !WritePng(s, file))
    Fail("cannot write " + file.string());
}

// Draws a picture into a sheet at (x, y) scaled to width w.
void Place(cairo_t* cr, cairo_surface_t* s, double x, double y, double w) {
  // One factor serves both axes, so the height follows from the picture's own proportions: a
  // picture 400 wide placed at w = 100 gets k = 0.25 and a quarter of its height.
  double k = w / cairo_image_surface_get_width(s);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, k, k);
  cairo_set_source_surface(cr, s, 0, 0);
  // The filter belongs to the source pattern, which the call above has just created, so it has to
  // be set again for each picture and after the source.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
}

// Soft drop shadow under a card placed with Place.
void Shadow(cairo_t* cr, double x, double y, double w) {
  // The height and corner radius are scaled from the full card size, so the shadow matches a card
  // that Place draws at the same x, y and w. Call it before Place, or the shadow lies on top of
  // the card. Unlike Place it leaves its own source colour set on cr.
  double h = w * kCardH / kCardW;
  RoundedRect(cr, x + 2, y + 4, w, h, kCardRadius * w / kCardW);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
  cairo_fill(cr);
}

// The surface uses the vector's memory and does not copy it: px must neither be resized nor die
// before the surface is destroyed. The row length of w * 4 bytes means px holds w * h pixels with
// no padding.
cairo_surface_t* FromArgb(std::vector<uint32_t>& px, int w, int h) {
  return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(px.data()),
                                             CAIRO_FORMAT_ARGB32, w, h, w * 4);
}

// Counts pixels of a rendered animation frame that are not fully transparent.
size_t Opaque(const std::vector<uint32_t>& px) {
  size_t n = 0;
  // ARGB32 keeps alpha in the top byte, so 0x01000000 counts and 0x00000000 does not.
  for (uint32_t p : px) n += (p >> 24) != 0;
  return n;
}

// Owns the surfaces of one pack and destroys them with itself. The null defaults let a pack that
// was never drawn, or only partly, be destroyed too. A copy would release the same surfaces twice,
// so main sizes the vector once and passes elements by reference.
struct PackArt {
  cairo_surface_t* fronts[4][13] = {};
  cairo_surface_t* back = nullptr;
  cairo_surface_t* thumb = nullptr;
  ~PackArt() {
    for (auto& suit : fronts)
      for (cairo_surface_t* s : suit)
        if (s) cairo_surface_destroy(s);
    if (back) cairo_surface_destroy(back);
    if (thumb) cairo_surface_destroy(thumb);
  }
};

// Writes the back animation and checks that rlottie plays it; returns a mid-sweep frame.
std::vector<std::vector<uint32_t>> WriteBackAnimation(cairo_surface_t* back, const fs::path& file,
                                         const std::string& name, const std::string& skin) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  {
    // The inner scope closes the stream, which flushes the file before RenderLottieFrame opens it
    // by path.
    std::ofstream f(file, std::ios::binary);
    f << BackAnimationJson(back, name, skin);
    if (!f) {
      Fail("cannot write " + file.string());
      return {};
    }
  }
  std::vector<std::vector<uint32_t>> frames;
  // Samples the animation at an eighth, a quarter and three eighths of its length. With 80 frames,
  // for example, those would be frames 10, 20 and 30.
  for (int f : {kBackFrames / 8, kBackFrames / 4, kBackFrames * 3 / 8}) {
    frames.push_back(RenderLottieFrame(file, f, kCardW, kCardH));
    // A frame with fewer than half of the card's pixels visible counts as not played, since the
    // back should cover the card. The empty result makes ContactSheet leave out the animation
    // frames, while the failure is already recorded.
    if (Opaque(frames.back()) < static_cast<size_t>(kCardW * kCardH / 2)) {
      Fail("rlottie cannot play " + file.string());
      return {};
    }
  }
  return frames;
}

void ContactSheet(const Fonts& fonts, const PackEntry& p, const PackArt& art,
                  cairo_surface_t* table, const std::vector<cairo_surface_t*>& markers,
                  std::vector<std::vector<uint32_t>>& animFrames, const fs::path& file) {
  // The sheet has the size of a table background, so the table is painted unscaled and the cards
  // appear on it as a background for judging contrast.
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kTableW, kTableH);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_surface(cr, table, 0, 0);
  cairo_paint(cr);
  const double cw = 138, step = 144, x0 = 24;
  // Draws all thirteen ranks of one suit. Rows are 210 apart, so rowIndex 0 starts at y = 20 and
  // rowIndex 1 at y = 230; the mixed row below continues the pattern at 440.
  auto row = [&](int suit, int rowIndex) {
    for (int r = 0; r < 13; ++r) {
      double x = x0 + r * step, y = 20 + rowIndex * 210;
      Shadow(cr, x, y, cw);
      Place(cr, art.fronts[suit][r], x, y, cw);
    }
  };
  row(0, 0);
  row(2, 1);
  // Pairs of suit and rank index, both counted from 0. The two suits without a full row share this
  // one, six cards each.
  const int mixed[12][2] = {{1, 0}, {1, 4}, {1, 9}, {1, 10}, {1, 11}, {1, 12},
                            {3, 0}, {3, 6}, {3, 9}, {3, 10}, {3, 11}, {3, 12}};
  for (int i = 0; i < 12; ++i) {
    double x = x0 + i * step, y = 440;
    Shadow(cr, x, y, cw);
    Place(cr, art.fronts[mixed[i][0]][mixed[i][1]], x, y, cw);
  }
  // Markers, the still back, a frame of the animated back, then a fanned tableau
  // column at phone scale to judge the corner indices.
  double y = 680;
  // The three markers from BuildPack fill columns 0 to 2, and the still back takes column 3. A
  // fourth marker would be covered by the back.
  for (size_t i = 0; i < markers.size(); ++i) Place(cr, markers[i], x0 + i * step, y, cw);
  Shadow(cr, x0 + 3 * step, y, cw);
  Place(cr, art.back, x0 + 3 * step, y, cw);
  for (size_t i = 0; i < animFrames.size(); ++i) {
    // Wraps the pixels of animFrames in place, which is why that parameter is not const. The
    // surface is destroyed inside the loop, while the pixels still exist.
    cairo_surface_t* a = FromArgb(animFrames[i], kCardW, kCardH);
    double ax = x0 + i * 110.0, ay = y + 205;
    Shadow(cr, ax, ay, 100);
    Place(cr, a, ax, ay, 100);
    cairo_surface_destroy(a);
  }
  const int fan[6][2] = {{2, 12}, {0, 11}, {3, 10}, {1, 9}, {2, 8}, {0, 6}};
  const double fw = 126;  // the reference size a phone shows
  for (int i = 0; i < 6; ++i) {
    // Each card starts 44 below the one before and is painted over it, so only the top strip of
    // the covered cards stays visible.
    double fx = x0 + 5 * step + 20, fy = 660 + i * 44;
    Shadow(cr, fx, fy, fw);
    Place(cr, art.fronts[fan[i][0]][fan[i][1]], fx, fy, fw);
  }
  // A second fan, sideways: one card per suit with ranks 0, 3, 6 and 9, shifted by 34 so that the
  // left edge of each covered card shows.
  for (int i = 0; i < 4; ++i) {
    double fx = x0 + 6 * step + 40 + i * 34, fy = 680;
    Shadow(cr, fx, fy, fw);
    Place(cr, art.fronts[i][i * 3], fx, fy, fw);
  }
  Place(cr, art.thumb, x0 + 9 * step, 700, 384);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.92);
  cairo_set_font_face(cr, fonts.SansBold());
  cairo_set_font_size(cr, 30);
  cairo_move_to(cr, x0 + 9 * step, 960);
  cairo_show_text(cr, (p.name + "  (pack_" + std::to_string(p.id) + ", " + p.type + ")").c_str());
  cairo_set_font_size(cr, 22);
  cairo_move_to(cr, x0 + 9 * step, 1000);
  cairo_show_text(cr, (p.face.style + " faces · " + p.back.pattern + " back · " + p.table.kind + " table").c_str());
  cairo_destroy(cr);
  Save(sheet, file);
  cairo_surface_destroy(sheet);
}

void BuildPack(const Fonts& fonts, const PackEntry& p, const fs::path& res, const fs::path& sheets, PackArt& art) {
  const fs::path dir = res / "cards" / ("pack_" + std::to_string(p.id));
  for (int s = 0; s < 4; ++s)
    for (int r = 0; r < 13; ++r) {
      // The fronts stay in art after saving, because the contact sheet, the points pictures and
      // the overview sheet all draw from them again.
      art.fronts[s][r] = DrawFront(fonts, p.face, s, r);
      Save(art.fronts[s][r], dir / "cards" / kSuitNames[s] / (std::to_string(r) + ".png"));
    }
  art.back = DrawBack(fonts, p.back);
  Save(art.back, dir / "back" / "back.png");
  auto frame = WriteBackAnimation(art.back, dir / "back" / "animation" / "skeleton_SkeletonData.json",
                                  p.animation, p.skin);

  // The second argument depends on the pack's id alone, so a pack gets the same value in every run
  // and on whichever thread draws it. Id 0 gives the base number, id 2 adds 15838; unsigned
  // arithmetic wraps instead of overflowing.
  cairo_surface_t* table = DrawTable(p.table, 0x51ed270bu + 7919u * static_cast<uint32_t>(p.id));
  Save(table, dir / "background" / "bg.png");
  // Only the thumbnail is kept in art. The full table is released at the end of this function, so
  // finished packs do not hold a full-size background each until the overview is drawn.
  art.thumb = Scaled(table, kThumbW, kThumbH);
  Save(art.thumb, dir / "background" / "bg_small.png");
  std::vector<cairo_surface_t*> markers;
  for (const char* kind : {"ace", "reload", "frame"}) {
    markers.push_back(DrawMarker(fonts, p.table, kind));
    Save(markers.back(), dir / "background" / (std::string(kind) + ".png"));
  }
  ContactSheet(fonts, p, art, table, markers, frame,
               sheets / ("pack_" + std::to_string(p.id) + ".png"));
  // The points explanation is drawn with the classic pack's cards.
  if (p.id == 0)
    for (const std::string& problem : WritePointsPictures(fonts, art.fronts, art.back, res)) Fail(problem);
  // The markers and the table are local to this function and not owned by art, so they are
  // released here, after the contact sheet has used them.
  for (cairo_surface_t* m : markers) cairo_surface_destroy(m);
  cairo_surface_destroy(table);
}

// Draws what does not depend on a pack. Nothing here is needed again after saving, so each surface
// is destroyed at once.
void BuildShared(const Fonts& fonts, const fs::path& res) {
  for (int s = 0; s < 4; ++s) {
    cairo_surface_t* icon = DrawSuitIcon(s, 96);
    Save(icon, res / "cards" / "icons" / (std::string(kSuitNames[s]) + ".png"));
    cairo_surface_destroy(icon);
  }
  const char* special[3] = {"gold", "hint", "undo"};
  for (int t = 0; t < 3; ++t) {
    cairo_surface_t* f = DrawSpecialFront(fonts, t);
    Save(f, res / "cards" / "special" / ("front_" + std::string(special[t]) + ".png"));
    cairo_surface_destroy(f);
  }
  BackDesign gold;
  gold.pattern = "sunburst";
  gold.base = {0.82, 0.55, 0.08};
  gold.ink = {0.95, 0.7, 0.18};
  gold.frame = {1, 0.97, 0.88};
  gold.emblem = {1, 0.95, 0.7};
  cairo_surface_t* back = DrawBack(fonts, gold);
  Save(back, res / "cards" / "special" / "back.png");
  // The returned frames are dropped since no sheet shows them; a file that cannot be written or
  // played has already been recorded by the call.
  WriteBackAnimation(back, res / "cards" / "special" / "animation" / "skeleton_SkeletonData.json",
                     "animation", "default");
  cairo_surface_destroy(back);
  for (const char* kind : {"gold", "hint", "undo", "pack"}) {
    cairo_surface_t* icon = DrawRewardIcon(fonts, kind, 160);
    Save(icon, res / "ui" / "rewards" / (std::string(kind) + ".png"));
    cairo_surface_destroy(icon);
  }
  for (const char* kind : {"gold", "hint", "undo"}) {
    cairo_surface_t* icon = DrawDailyIcon(fonts, kind, 192);
    Save(icon, res / "ui" / "daily" / (std::string(kind) + ".png"));
    cairo_surface_destroy(icon);
  }
  cairo_surface_t* hidden = DrawHidden(fonts);
  Save(hidden, res / "ui" / "shop" / "hidden.png");
  cairo_surface_destroy(hidden);
  for (const std::string& problem : WriteCharacters(res)) Fail(problem);
}

void BuildSounds(const fs::path& res) {
  for (const Sound& s : SynthesiseSounds())
    if (!WriteWav(res / "sounds" / (s.name + ".wav"), s.samples)) Fail("cannot write sound " + s.name);
}

// Needs arts[i] to belong to cat.packs[i] and every pack job to have finished, as it reads the
// surfaces without a lock.
void Overview(const Fonts& fonts, const Catalogue& cat, std::vector<PackArt>& arts, const fs::path& file) {
  const int cols = 4, tileW = 480, tileH = 300;
  // Rounds up so that a partly filled last row still gets its space: 9 packs give (9 + 3) / 4 = 3
  // rows, 8 packs give 2.
  const int rows = static_cast<int>((cat.packs.size() + cols - 1) / cols);
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cols * tileW, rows * tileH);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.12);
  cairo_paint(cr);
  for (size_t i = 0; i < cat.packs.size(); ++i) {
    // Tiles fill from left to right, then downwards: pack index 5 lands in column 1, row 1, at
    // (480, 300).
    double x = (i % cols) * tileW, y = (i / cols) * tileH;
    Place(cr, arts[i].thumb, x + 8, y + 8, tileW - 16);
    const int show[3][2] = {{0, 12}, {2, 11}, {1, 0}};
    // The cards are 110 wide but only 70 apart, so each overlaps the one before by 40; the third
    // ends at x + 280, clear of the back at x + 330.
    for (int k = 0; k < 3; ++k) {
      Shadow(cr, x + 30 + k * 70, y + 40, 110);
      Place(cr, arts[i].fronts[show[k][0]][show[k][1]], x + 30 + k * 70, y + 40, 110);
    }
    Shadow(cr, x + 330, y + 40, 110);
    Place(cr, arts[i].back, x + 330, y + 40, 110);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_set_font_face(cr, fonts.SansBold());
    cairo_set_font_size(cr, 22);
    cairo_move_to(cr, x + 24, y + tileH - 22);
    std::string label = std::to_string(cat.packs[i].id) + "  " + cat.packs[i].name + "  · " + cat.packs[i].type;
    cairo_show_text(cr, label.c_str());
  }
  cairo_destroy(cr);
  Save(sheet, file);
  cairo_surface_destroy(sheet);
}

// Returns false when the arguments are incomplete or unknown, and main then prints the usage and
// returns 64. The value lambda advances the loop's own i, so the argument it takes is not read
// again as an option. A --jobs in last place, with no number after it, ends up in the unknown
// branch.
bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](fs::path& target) {
      if (i + 1 >= argc) return false;
      target = argv[++i];
      return true;
    };
    if (a == "--catalogue") { if (!value(o.catalogue)) return false; }
    else if (a == "--out") { if (!value(o.out)) return false; }
    else if (a == "--stamp") { if (!value(o.stamp)) return false; }
    else if (a == "--sheets") { if (!value(o.sheets)) return false; }
    else if (a == "--trophies") { if (!value(o.trophies)) return false; }
    else if (a == "--people") { if (!value(o.people)) return false; }
    else if (a == "--leagues") { if (!value(o.leagues)) return false; }
    else if (a == "--fonts") { if (!value(o.fonts)) return false; }
    else if (a == "--icons") { if (!value(o.icons)) return false; }
    else if (a == "--check-only") o.checkOnly = true;
    else if (a == "--jobs" && i + 1 < argc) o.jobs = static_cast<unsigned>(std::atoi(argv[++i]));
    else {
      std::fprintf(stderr, "cardgen: unknown argument %s\n", a.c_str());
      return false;
    }
  }
  // Without a catalogue only --icons makes sense, and there is nothing to check. With one, an
  // output folder is required unless the run only checks.
  if (o.catalogue.empty()) return !o.icons.empty() && !o.checkOnly;
  return o.checkOnly || !o.out.empty();
}

bool WriteAppIcons(const fs::path& fontDir, const fs::path& dir) {
  Fonts fonts(fontDir);
  if (!fonts.Ok()) return false;
  bool ok = true;
  for (int size : kAppIconSizes) {
    cairo_surface_t* icon = DrawAppIcon(fonts, size);
    // The write stands before "&& ok", so a failure at one size does not skip the sizes after it,
    // while ok stays false once it has become false.
    ok = cairo_surface_status(icon) == CAIRO_STATUS_SUCCESS &&
         WritePng(icon, dir / ("klondike-" + std::to_string(size) + ".png")) && ok;
    cairo_surface_destroy(icon);
  }
  return ok;
}

}  // namespace

// Returns 64 for bad arguments, 2 for an input that cannot be read or is refused, 3 when the fonts
// or the application icons fail, 1 when anything went wrong while drawing, and 0 otherwise.
int main(int argc, char** argv) {
  Options opt;
  if (!ParseArgs(argc, argv, opt)) {
    std::fprintf(stderr,
                 "usage: cardgen --catalogue file --out dir [--trophies file] [--people file] [--leagues file] [--fonts dir] [--stamp file] [--jobs n] "
                 "[--check-only] [--sheets dir] [--icons dir]\n");
    return 64;
  }
  // Done before the catalogue is read, so a catalogue refused later does not undo the icons.
  if (!opt.icons.empty()) {
    if (!WriteAppIcons(opt.fonts, opt.icons)) return 3;
    if (opt.catalogue.empty()) {
      std::printf("cardgen: application icons written to %s\n", opt.icons.c_str());
      return 0;
    }
  }
  std::ifstream in(opt.catalogue, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cardgen: catalogue refused: cannot read %s\n", opt.catalogue.c_str());
    return 2;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  auto cat = ParseCatalogue(text, error);
  if (!cat) {
    std::fprintf(stderr, "cardgen: catalogue refused: %s\n", error.c_str());
    return 2;
  }
  // The trophy set's pictures come from the same run; a refused set stops it too.
  std::vector<TrophyArt> trophies;
  if (!opt.trophies.empty()) {
    std::ifstream tin(opt.trophies, std::ios::binary);
    std::string ttext((std::istreambuf_iterator<char>(tin)), std::istreambuf_iterator<char>());
    auto parsed = tin ? ParseTrophyArt(ttext, error) : std::nullopt;
    // Reading through streambuf iterators does not change the stream's state, so tin still tells
    // here whether the file could be opened. In that case the parser was not called and the reason
    // has to be set by hand.
    if (!tin) error = "cannot read " + opt.trophies.string();
    if (!parsed) {
      std::fprintf(stderr, "cardgen: trophy set refused: %s\n", error.c_str());
      return 2;
    }
    trophies = std::move(*parsed);
  }
  // The flags and league cups: a description the generator cannot draw stops the run.
  auto readAll = [&error](const fs::path& file, std::string& into) {
    std::ifstream f(file, std::ios::binary);
    if (!f) {
      error = "cannot read " + file.string();
      return false;
    }
    into.assign((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return true;
  };
  std::vector<FlagArt> flags;
  if (!opt.people.empty()) {
    std::string ptext;
    // The parser runs only if the file could be read, so error holds either the reason from
    // readAll or the one from the parser.
    auto parsed = readAll(opt.people, ptext) ? ParseFlagArt(ptext, error) : std::nullopt;
    if (!parsed) {
      std::fprintf(stderr, "cardgen: flags refused: %s\n", error.c_str());
      return 2;
    }
    flags = std::move(*parsed);
  }
  std::vector<TrophyArt> leagueCups;
  if (!opt.leagues.empty()) {
    std::string ltext;
    auto parsed = readAll(opt.leagues, ltext) ? ParseLeagueCupArt(ltext, error) : std::nullopt;
    if (!parsed) {
      std::fprintf(stderr, "cardgen: league cups refused: %s\n", error.c_str());
      return 2;
    }
    leagueCups = std::move(*parsed);
  }
  // Placed after every parser and before the first change to the output folder, so a check covers
  // the trophies, flags and cups as well when they are given.
  if (opt.checkOnly) {
    std::printf("cardgen: catalogue of %zu packs is valid\n", cat->packs.size());
    return 0;
  }
  {
    // Tries the fonts once before the stamp and the old sheets are removed. The workers open the
    // same folder without testing Ok themselves.
    Fonts probe(opt.fonts);
    if (!probe.Ok()) return 3;
  }
  // The stamp goes first so a failed run is re-run by the build.
  std::error_code ec;
  if (!opt.stamp.empty()) fs::remove(opt.stamp, ec);
  // An output of build/res puts the sheets in build/contact-sheets.
  if (opt.sheets.empty()) opt.sheets = opt.out.parent_path() / "contact-sheets";
  // Sheets an older run left inside the resource folder.
  fs::remove_all(opt.out / "contact", ec);

  // Sized once before the threads start: each pack job writes only its own element, so no lock is
  // needed, and the references stay valid because the vector does not grow.
  std::vector<PackArt> arts(cat->packs.size());
  // Jobs 0 to 3 are the fixed ones and job j draws pack j - 4. With 10 packs there are 14 jobs,
  // the last of them pack index 9. Another fixed job needs this sum and both offsets in the last
  // branch changed together.
  const size_t jobs = cat->packs.size() + 4;  // packs, shared pictures, sounds, trophies, league art
  std::atomic<size_t> next{0};
  // hardware_concurrency may return 0 when the number is unknown, hence the lower bound of one
  // worker.
  unsigned workers = opt.jobs ? opt.jobs : std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> pool;
  for (unsigned w = 0; w < std::min<size_t>(workers, jobs); ++w)
    pool.emplace_back([&] {
      // Each worker has its own Fonts, so no font object is shared between threads.
      Fonts fonts(opt.fonts);
      // fetch_add hands every number to exactly one worker, and a worker stuck on a long job does
      // not hold up the others. The counter runs past jobs by one for each worker, which is how
      // each learns that it is done.
      for (size_t j; (j = next.fetch_add(1)) < jobs;) {
        if (j == 0) BuildSounds(opt.out);
        else if (j == 1) BuildShared(fonts, opt.out);
        else if (j == 2) {
          for (const std::string& problem : WriteTrophies(fonts, trophies, opt.out, opt.sheets)) Fail(problem);
        } else if (j == 3) {
          for (const std::string& problem : WriteLeagueArt(fonts, flags, leagueCups, opt.out, opt.sheets)) Fail(problem);
        } else BuildPack(fonts, cat->packs[j - 4], opt.out, opt.sheets, arts[j - 4]);
      }
    });
  // From here on main is alone again: arts is complete and g_errors can be read without its lock.
  for (auto& t : pool) t.join();
  {
    Fonts fonts(opt.fonts);
    Overview(fonts, *cat, arts, opt.sheets / "overview.png");
  }
  // The game reads the same catalogue from the resource folder.
  fs::create_directories(opt.out / "cards", ec);
  fs::copy_file(opt.catalogue, opt.out / "cards" / "catalogue.json", fs::copy_options::overwrite_existing, ec);
  // copy_file sets ec anew, so this tests the copy alone; a folder that could not be created shows
  // up here as a failed copy.
  if (ec) Fail("cannot copy the catalogue: " + ec.message());

  if (!g_errors.empty()) {
    for (const auto& e : g_errors) std::fprintf(stderr, "cardgen: %s\n", e.c_str());
    return 1;
  }
  // Written last and only when no problem was recorded, so a stamp that exists stands for a
  // complete run.
  if (!opt.stamp.empty()) std::ofstream(opt.stamp) << cat->packs.size() << " packs\n";
  std::printf("cardgen: %zu packs written to %s\n", cat->packs.size(), opt.out.c_str());
  return 0;
}
