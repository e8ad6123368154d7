#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace cardgen {

constexpr int kSampleRate = 44100;

struct Sound {
  std::string name;  // file stem under sounds/
  std::vector<float> samples;
};

// Every effect and the looping music track, synthesised from fixed seeds.
std::vector<Sound> SynthesiseSounds();

// 16-bit PCM mono WAV; samples are clamped to [-1, 1].
bool WriteWav(const std::filesystem::path& file, const std::vector<float>& samples);

}  // namespace cardgen
