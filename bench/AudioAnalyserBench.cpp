// The spectrum of one captured packet (1024 samples) with each transform the
// capture could use: the FFTW-based CAudioAnalyser the program uses, KissFFT's
// real transform and the hand-written radix-2 transform.
//   build/bin/bench_audio_analyser
#include "ReferenceTransform.h"
#include "audio/AudioAnalyser.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <kissfft/kiss_fftr.h>
#include <vector>

namespace {

// KissFFT's real transform (single precision, as Debian builds it).
class CKissTransform
{
public:
    CKissTransform() : m_cfg(kiss_fftr_alloc(int(audio::kTransformSize), 0, nullptr, nullptr)) {}
    ~CKissTransform() { kiss_fftr_free(m_cfg); }
    void Analyse(std::span<const std::int16_t> samples, AudioBinFrame &out)
    {
        const std::size_t used = std::min(samples.size(), audio::kTransformSize);
        for (std::size_t i = 0; i < audio::kTransformSize; ++i)
            m_in[i] = i < used ? float(samples[i]) : 0.0f;
        kiss_fftr(m_cfg, m_in.data(), m_out.data());
        out[0] = 0;
        for (std::size_t k = 1; k < audio::kBinCount; ++k)
            out[k] = audio::BinValue(m_out[k].r, m_out[k].i);
    }

private:
    kiss_fftr_cfg m_cfg;
    std::array<float, audio::kTransformSize> m_in{};
    std::array<kiss_fft_cpx, audio::kTransformSize / 2 + 1> m_out{};
};

// Music-like input: a few tones and some noise at moderate level.
std::vector<std::int16_t> Packet()
{
    std::vector<std::int16_t> samples(audio::kTransformSize);
    unsigned noise = 12345;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        noise = noise * 1103515245u + 12345u;
        const double t = double(i) / audio::kSampleRate;
        const double v = 3000 * std::sin(2 * M_PI * 440 * t) +
                         2000 * std::sin(2 * M_PI * 1250 * t) +
                         800 * std::sin(2 * M_PI * 5300 * t) + double((noise >> 16) % 600) - 300;
        samples[i] = std::int16_t(v);
    }
    return samples;
}

template <class Spectrum> void SpectrumPerPacket(benchmark::State &state)
{
    Spectrum spectrum;
    const std::vector<std::int16_t> packet = Packet();
    AudioBinFrame frame{};
    for (auto _ : state) {
        spectrum.Analyse(packet, frame);
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK_TEMPLATE(SpectrumPerPacket, CAudioAnalyser)->Name("spectrum_per_packet/fftw");
BENCHMARK_TEMPLATE(SpectrumPerPacket, CKissTransform)->Name("spectrum_per_packet/kissfft");
BENCHMARK_TEMPLATE(SpectrumPerPacket, CReferenceTransform)
    ->Name("spectrum_per_packet/hand_written");

BENCHMARK_MAIN();
