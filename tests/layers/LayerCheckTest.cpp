// Every include against the module order the build declares (build/<preset>/layers.txt,
// written by klondike_module): a module's files may include their own module and the
// modules it names; its tests and benchmarks also what those bring with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestEnvironment.h"

namespace {
namespace fs = std::filesystem;

using Layers = std::vector<std::pair<std::string, std::vector<std::string>>>;  // in build order

// Takes one module per line, such as "table: engine rules", which gives {"table", {"engine",
// "rules"}}. A name with nothing after its colon gets an empty list, and a line without a colon is
// skipped. The order of the lines is kept, because Closure and OrderFaults read it as the build
// order. A stream that could not be opened gives an empty result.
Layers ParseLayers(std::istream& in) {
  Layers layers;
  std::string line;
  while (std::getline(in, line)) {
    auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::istringstream deps(line.substr(colon + 1));
    std::vector<std::string> list;
    for (std::string d; deps >> d;) list.push_back(d);
    layers.emplace_back(line.substr(0, colon), std::move(list));
  }
  return layers;
}

// Direct and indirect dependencies of each module, in a single pass. That is enough only when each
// dependency stands before its user, since its own set is then complete. With "rules: engine"
// followed by "table: rules", table picks up rules and, through it, engine. A dependency declared
// later adds just its own name.
std::map<std::string, std::set<std::string>> Closure(const Layers& layers) {
  std::map<std::string, std::set<std::string>> all;
  for (const auto& [mod, deps] : layers) {
    // The reference stays good while all[d] below may add entries, because inserting into a
    // std::map moves no existing element.
    std::set<std::string>& mine = all[mod];
    for (const std::string& d : deps) {
      mine.insert(d);
      mine.insert(all[d].begin(), all[d].end());
    }
  }
  return all;
}

// A module named before it is declared is a dependency running upwards.
std::vector<std::string> OrderFaults(const Layers& layers) {
  std::vector<std::string> faults;
  std::set<std::string> seen;
  for (const auto& [mod, deps] : layers) {
    for (const std::string& d : deps)
      if (!seen.count(d)) faults.push_back(mod + " depends on " + d + ", which is not below it");
    // Added after its own dependencies are checked, so a module that names itself is reported too.
    seen.insert(mod);
  }
  return faults;
}

// Every project include ("module/…") in the sources under dir, in file order:
// visit(file, line number, the included module, the include as written).
void ForEachInclude(const fs::path& dir,
                    const std::function<void(const fs::path&, int, const std::string&, const std::string&)>& visit) {
  // Group 1 is the include with its quotes, group 2 the part before the first slash:
  // "engine/core/Log.h" gives engine. Includes in angle brackets and quoted names without a slash
  // do not match, so they are never visited.
  static const std::regex kInclude(R"(^\s*#\s*include\s*("([^"/]+)/[^"]*"))");
  // A module need not have a tests or bench folder, and a missing one counts as having no
  // includes.
  if (!fs::is_directory(dir)) return;
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const auto ext = e.path().extension();
    if (e.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(e.path());
  }
  // Directory iteration has no fixed order; sorting makes the fault lists come out the same on
  // each run, which the tests that compare them rely on.
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    std::ifstream in(f);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      std::smatch m;
      if (std::regex_search(line, m, kInclude)) visit(f, n, m[2], m[1]);
    }
  }
}

// "table/Deal.cpp:12 includes ui/framework/UIController.h (table may use: engine rules settings)"
std::vector<std::string> IncludeFaults(const fs::path& root, const Layers& layers) {
  // Holds a key for each declared module, even one without dependencies, so direct.count(name)
  // also answers whether a name is a module at all.
  std::map<std::string, std::set<std::string>> direct;
  for (const auto& [mod, deps] : layers) direct[mod] = {deps.begin(), deps.end()};
  const auto closure = Closure(layers);
  std::vector<std::string> faults;
  // The allowed set is taken by value because the module itself is added to it. The text for the
  // message leaves that module out again and is alphabetical, as the set is sorted.
  auto scan = [&](const fs::path& dir, const std::string& mod, std::set<std::string> allowed) {
    allowed.insert(mod);
    std::string may;
    for (const std::string& a : allowed)
      if (a != mod && direct.count(a)) may += " " + a;
    ForEachInclude(dir, [&](const fs::path& f, int n, const std::string& target, const std::string& written) {
      // A first folder that is no declared module, such as tests in "tests/support/X.h", is not
      // judged here.
      if (!direct.count(target) || allowed.count(target)) return;
      faults.push_back(fs::relative(f, root).string() + ":" + std::to_string(n) + " includes " + written + " (" +
                       mod + " may use:" + may + ")");
    });
  };
  for (const auto& [mod, deps] : layers) {
    // Sources get only the modules named on their own line. If flow names just table, and table
    // names rules, then flow/ may not include rules but tests/flow/ and bench/flow/ may.
    scan(root / mod, mod, direct[mod]);
    const std::set<std::string>& reach = closure.at(mod);
    scan(root / "tests" / mod, mod, reach);
    scan(root / "bench" / mod, mod, reach);
  }
  return faults;
}

// "services depends on sdk, which none of its files includes": a dependency kept only by
// habit widens what the module may reach.
std::vector<std::string> UnusedDependencies(const fs::path& root, const Layers& layers) {
  // Only the files in the module's own folder count as use. A dependency that just its tests or
  // benchmarks include is still reported, as those would reach a module through the closure or
  // need it elsewhere.
  std::vector<std::string> faults;
  for (const auto& [mod, deps] : layers) {
    std::set<std::string> used;
    ForEachInclude(root / mod, [&](const fs::path&, int, const std::string& target, const std::string&) {
      used.insert(target);
    });
    for (const std::string& d : deps)
      if (!used.count(d)) faults.push_back(mod + " depends on " + d + ", which none of its files includes");
  }
  return faults;
}

// The module list of the build these tests belong to.
Layers BuiltLayers() {
  std::ifstream in(KLONDIKE_LAYERS_FILE);
  return ParseLayers(in);
}

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += "  " + x + "\n";
  return s;
}

TEST(Layers, EveryIncludeStaysWithinTheDeclaredModules) {
  // Without the file the list would be empty, and the checks below would pass over no modules at
  // all.
  ASSERT_TRUE(fs::exists(KLONDIKE_LAYERS_FILE)) << "no layer list at " << KLONDIKE_LAYERS_FILE;
  const Layers layers = BuiltLayers();
  // A floor against a cut-off list or one whose lines ParseLayers cannot read.
  ASSERT_GE(layers.size(), 10u) << "the build declares fewer modules than the tree holds";
  // The closure used for tests and benchmarks is complete only if this order holds. A failure here
  // does not end the test, so include faults are shown in the same run.
  EXPECT_EQ(OrderFaults(layers), std::vector<std::string>{});
  const auto faults = IncludeFaults(KLONDIKE_SOURCE_DIR, layers);
  EXPECT_TRUE(faults.empty()) << "includes across undeclared modules:\n" << Join(faults);
}

TEST(Layers, EveryDeclaredDependencyIsUsed) {
  const Layers layers = BuiltLayers();
  const auto faults = UnusedDependencies(KLONDIKE_SOURCE_DIR, layers);
  EXPECT_TRUE(faults.empty()) << Join(faults);
}

// Covers what IncludeFaults cannot see: it walks declared modules only and ignores includes of
// unknown folders, so an undeclared folder would escape both ways.
TEST(Layers, EveryModuleFolderIsDeclared) {
  const Layers layers = BuiltLayers();
  std::set<std::string> declared;
  for (const auto& l : layers) declared.insert(l.first);
  // Folders of code that are not modules: the generators, the tests, the benchmarks, the
  // fuzz targets, and the browser build's toolchain shims and page.
  const std::set<std::string> notModules = {"tools", "tests", "bench", "fuzz", "build", "assets", "scripts", "out",
                                            "cmake", "web"};
  for (const auto& e : fs::directory_iterator(KLONDIKE_SOURCE_DIR)) {
    const std::string name = e.path().filename().string();
    if (!e.is_directory() || name.starts_with(".") || notModules.count(name)) continue;
    // Searched at any depth, so a folder with only documents or data needs no declaration.
    bool hasCode = false;
    for (const auto& f : fs::recursive_directory_iterator(e.path()))
      if (f.path().extension() == ".cpp" || f.path().extension() == ".h") hasCode = true;
    if (hasCode) {
      EXPECT_TRUE(declared.count(name)) << name << "/ holds code but is no module of the build";
    }
  }
}

// The README's module map is the one a newcomer reads first: it must say what the build says.
TEST(Layers, TheReadmeModuleMapMatchesTheBuild) {
  const Layers layers = BuiltLayers();
  std::ifstream readme(fs::path(KLONDIKE_SOURCE_DIR) / "README.md");
  ASSERT_TRUE(readme);
  // Matches a whole row of three cells, such as "| `table/` | the game table | engine, rules |",
  // taking the name and the last cell. Heading and separator rows have no backquoted name and fall
  // through.
  static const std::regex kRow(R"(^\| `([a-z]+)/` \|[^|]*\| ([^|]*) \|\s*$)");
  std::map<std::string, std::set<std::string>> documented;
  std::string line;
  while (std::getline(readme, line)) {
    std::smatch m;
    if (!std::regex_match(line, m, kRow)) continue;
    // Creates the entry before any name is read, so a module documented without dependencies still
    // matches its empty set in the built map.
    std::set<std::string>& deps = documented[m[1]];
    const std::string may = m[2];
    // Expanded to each declared module but the row's own, to compare equal with a build line that
    // lists them one by one.
    if (may == "all") {
      for (const auto& [mod, d] : layers)
        if (mod != m[1].str()) deps.insert(mod);
      continue;
    }
    // Takes runs of lower-case letters, so commas and backquotes between names drop out. The three
    // words skipped below are prose in the cell; one reading "third party only" therefore
    // documents an empty set.
    static const std::regex kName("[a-z]+");
    for (auto it = std::sregex_iterator(may.begin(), may.end(), kName); it != std::sregex_iterator(); ++it)
      if (it->str() != "third" && it->str() != "party" && it->str() != "only") deps.insert(it->str());
  }
  std::map<std::string, std::set<std::string>> built;
  // As sets, the two sides may list dependencies in different orders; map equality still needs the
  // same modules on both.
  for (const auto& [mod, deps] : layers) built[mod] = {deps.begin(), deps.end()};
  EXPECT_EQ(documented, built) << "README.md's module map and the build's klondike_module lines disagree";
}

// The check itself, on a small tree with one include planted where it does not belong.
struct PlantedTree : ::testing::Test {
  testsupport::TempDir dir;
  Layers layers = {{"engine", {}}, {"rules", {"engine"}}, {"ui", {"engine"}}, {"table", {"engine", "rules"}}};
  // The unnamed stream closes at the end of its statement, so the text is on disk before a check
  // reads the tree.
  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories((dir.Path() / rel).parent_path());
    std::ofstream(dir.Path() / rel) << text;
  }
};

TEST_F(PlantedTree, AWrongIncludeIsNamedWithItsLine) {
  Write("engine/Core.h", "#pragma once\n");
  Write("rules/Board.h", "#include \"engine/Core.h\"\n");
  Write("table/Deal.cpp", "#include \"table/Deal.h\"\n#include <vector>\n#include \"rules/Board.h\"\n#include \"ui/Screen.h\"\n");
  const auto faults = IncludeFaults(dir.Path(), layers);
  ASSERT_EQ(faults.size(), 1u) << Join(faults);
  EXPECT_EQ(faults[0], "table/Deal.cpp:4 includes \"ui/Screen.h\" (table may use: engine rules)");
}

TEST_F(PlantedTree, AnUpwardIncludeFromALowerLayerIsCaught) {
  Write("rules/Board.cpp", "#include \"table/Deal.h\"\n");
  const auto faults = IncludeFaults(dir.Path(), layers);
  ASSERT_EQ(faults.size(), 1u) << Join(faults);
  EXPECT_NE(faults[0].find("rules/Board.cpp:1"), std::string::npos);
}

TEST_F(PlantedTree, TestsMayUseWhatTheirModuleBringsButNotMore) {
  layers.push_back({"flow", {"table"}});
  Write("tests/flow/FlowTest.cpp", "#include \"rules/Board.h\"\n#include \"tests/support/X.h\"\n#include \"ui/Screen.h\"\n");
  const auto faults = IncludeFaults(dir.Path(), layers);
  ASSERT_EQ(faults.size(), 1u) << Join(faults);
  EXPECT_NE(faults[0].find("tests/flow/FlowTest.cpp:3"), std::string::npos);
}

TEST_F(PlantedTree, ADependencyThatNoFileUsesIsNamed) {
  Write("rules/Board.h", "#include \"engine/Core.h\"\n");
  Write("ui/Screen.h", "#include <string>\n");
  Write("table/Deal.h", "#include \"rules/Board.h\"\n");
  // Table reaches engine through rules/Board.h, but only its own include lines count, so engine is
  // reported for it. The faults follow the declared order, ui before table.
  EXPECT_EQ(UnusedDependencies(dir.Path(), layers),
            (std::vector<std::string>{"ui depends on engine, which none of its files includes",
                                      "table depends on engine, which none of its files includes"}));
}

TEST(LayerOrder, ADependencyOnAModuleDeclaredLaterIsAFault) {
  std::istringstream in("engine: \ntable: engine rules\nrules: engine\n");
  EXPECT_EQ(OrderFaults(ParseLayers(in)), std::vector<std::string>{"table depends on rules, which is not below it"});
}

}  // namespace
