/*
 * Fills an AudioBinFrame from up to kTransformSize 16-bit samples. It copies them, zero-padded,
 * into two double arrays, reorders them by bit-reversed index, runs the butterfly passes in place,
 * and converts bins 1 to kBinCount-1 with audio::BinValue. Each call rewrites both arrays fully,
 * so results never depend on earlier calls.
 */
#pragma once

#include "audio/AudioBinFrame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <utility>

// The hand-written transform the spectrum was first computed with, kept to
// measure the FFT libraries against: a 1024-point radix-2 transform over
// complex doubles (bit-reversal, then butterflies whose twiddle factor turns
// by a sine recurrence, with 2 pi taken as 6.2831852).
class CReferenceTransform
{
public:
    void Analyse(std::span<const std::int16_t> samples, AudioBinFrame &out)
    {
        constexpr std::size_t n = audio::kTransformSize;
        const std::size_t used = std::min(samples.size(), n);
        for (std::size_t i = 0; i < n; ++i) {
            m_re[i] = i < used ? samples[i] : 0.0;
            m_im[i] = 0.0;
        }
        // j is i with its bits reversed, kept by adding one from the top bit down; for n = 8, i =
        // 1, 2, 3 give j = 4, 2, 6. Swapping only when i < j exchanges each pair once.
        for (std::size_t i = 1, j = 0; i < n; ++i) {
            std::size_t bit = n >> 1;
            for (; j & bit; bit >>= 1)
                j ^= bit;
            j |= bit;
            if (i < j) {
                std::swap(m_re[i], m_re[j]);
                std::swap(m_im[i], m_im[j]);
            }
        }
        for (std::size_t span = 2; span <= n; span <<= 1) {
            const double angle = 6.2831852 / double(span);
            const double s1 = std::sin(angle / 2.0);
            // alpha = 1 - cos(angle) and beta = sin(angle), so the update after each k rotates
            // (wr, wi) by angle without calling cos or sin again.
            const double alpha = 2.0 * s1 * s1;
            const double beta = std::sin(angle);
            double wr = 1.0;
            double wi = 0.0;
            const std::size_t half = span / 2;
            for (std::size_t k = 0; k < half; ++k) {
                for (std::size_t i = k; i < n; i += span) {
                    const std::size_t j = i + half;
                    const double tr = wr * m_re[j] - wi * m_im[j];
                    const double ti = wr * m_im[j] + wi * m_re[j];
                    m_re[j] = m_re[i] - tr;
                    m_im[j] = m_im[i] - ti;
                    m_re[i] += tr;
                    m_im[i] += ti;
                }
                // The old wr is kept because wi's update needs it after wr has changed.
                const double t = wr;
                wr -= alpha * wr + beta * wi;
                wi += beta * t - alpha * wi;
            }
        }
        out[0] = 0;
        for (std::size_t k = 1; k < audio::kBinCount; ++k)
            out[k] = audio::BinValue(m_re[k], m_im[k]);
    }

private:
    std::array<double, audio::kTransformSize> m_re{};
    std::array<double, audio::kTransformSize> m_im{};
};
