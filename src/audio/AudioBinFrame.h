#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

// One spectrum of the audio being played: 500 magnitudes of a 1024-point
// transform of 16-bit mono samples. Element k is the magnitude of bin k
// (k = 1 to 499, about k x 47 Hz at 48 kHz); element 0 is always 0.
namespace audio {

constexpr std::size_t kTransformSize = 1024;
constexpr std::size_t kBinCount = 500;
constexpr std::int32_t kBinCap = 8192;
// The rate the capture asks the sound server for; bin k is k x 46.875 Hz.
constexpr std::uint32_t kSampleRate = 48000;

// The value of a bin whose transform output is re + i im:
// trunc(sqrt((re^2 + im^2) / 1024)), capped at 8192.
inline std::int32_t BinValue(double re, double im)
{
    const double magnitude = std::sqrt((re * re + im * im) / double(kTransformSize));
    return magnitude >= double(kBinCap) ? kBinCap : static_cast<std::int32_t>(magnitude);
}

} // namespace audio

using AudioBinFrame = std::array<std::int32_t, audio::kBinCount>;
