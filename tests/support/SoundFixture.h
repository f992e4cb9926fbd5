#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/Console.h"
#include "runtime/Runtime.h"
#include "zelk/sound/SoundGroup.h"

namespace soundtest {

// Writes a 16-bit mono WAV of a quiet tone lasting `ms`, so a test knows a sound's exact length.
inline void writeWav(const std::filesystem::path& file, double ms, int rate = 44100) {
    std::uint32_t frames = std::uint32_t(std::llround(ms * rate / 1000.0));
    std::vector<std::int16_t> samples(frames);
    for (std::uint32_t i = 0; i < frames; ++i)
        samples[i] = std::int16_t(3000 * std::sin(2 * M_PI * 440.0 * i / rate));
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    std::uint32_t bytes = frames * 2;
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(std::uint32_t(rate));
    u32(std::uint32_t(rate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

// A headless runtime with its mixer on the dummy driver, sound files of known lengths in a folder of the
// test's own, and a fresh group registry.
class SoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        runtime::console::setEcho(false);
        runtime::console::clear();
        dir = std::filesystem::temp_directory_path() / ("delvora_sound_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        writeWav(dir / "one_second.wav", 1000);
        writeWav(dir / "two_seconds.wav", 2000);
        writeWav(dir / "short.wav", 80);
        writeWav(dir / "long.wav", 8000);
    }
    void TearDown() override {
        zelk::SoundGroup::reset();
        std::filesystem::remove_all(dir);
    }
    std::string file(const std::string& name) const { return (dir / name).string(); }

    // Advances virtual time to `ms` after the start of the run.
    void at(double ms) { rt.advance(ms - rt.wallTime()); }

    std::filesystem::path dir;
    runtime::Runtime rt{runtime::Runtime::Options{}};
};

}  // namespace soundtest
