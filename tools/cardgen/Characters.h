#pragma once
// The characters of the result screens and the win banner: court-card mascots drawn
// with Lottie shapes. Each file holds one timeline whose markers name the segments the
// game plays ("cheer" after a win, "sigh" after a loss); the document's "nm" is the
// character's name.
#include <filesystem>
#include <string>
#include <vector>

namespace cardgen {

constexpr int kCharacterW = 240;
constexpr int kCharacterH = 300;
constexpr int kCharacterFps = 30;

struct CharacterSegment {
  const char* name;
  int frames;  // at kCharacterFps
};
// In timeline order; each segment loops on its own.
constexpr CharacterSegment kCharacterSegments[] = {{"cheer", 60}, {"sigh", 72}};

// "king", "queen".
std::vector<std::string> CharacterNames();
// Empty for an unknown name.
std::string CharacterJson(const std::string& name);

// Writes res/characters/{name}.json for every character and checks that rlottie draws
// each segment; returns the problems found (empty when all is well).
std::vector<std::string> WriteCharacters(const std::filesystem::path& res);

}  // namespace cardgen
