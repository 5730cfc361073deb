#include "audio/AudioAnalyser.h"

#include <algorithm>
#include <fftw3.h>
#include <mutex>

namespace {

// FFTW's planner is not thread-safe; executing a plan is.
std::mutex &PlannerLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

CAudioAnalyser::CAudioAnalyser()
{
    constexpr int n = int(audio::kTransformSize);
    m_in = fftw_alloc_real(n);
    fftw_complex *out = fftw_alloc_complex(n / 2 + 1);
    m_out = out;
    std::lock_guard lock(PlannerLock());
    // An estimated plan: measuring the fastest one costs more start-up time
    // (and memory) than a transform of this size ever takes back.
    m_plan = fftw_plan_dft_r2c_1d(n, m_in, out, FFTW_ESTIMATE);
}

CAudioAnalyser::~CAudioAnalyser()
{
    {
        std::lock_guard lock(PlannerLock());
        fftw_destroy_plan(static_cast<fftw_plan>(m_plan));
    }
    fftw_free(m_in);
    fftw_free(m_out);
}

void CAudioAnalyser::Analyse(std::span<const std::int16_t> samples, AudioBinFrame &out)
{
    const std::size_t used = std::min(samples.size(), audio::kTransformSize);
    std::copy_n(samples.begin(), used, m_in);
    std::fill(m_in + used, m_in + audio::kTransformSize, 0.0);
    fftw_execute(static_cast<fftw_plan>(m_plan));
    const auto *bins = static_cast<const fftw_complex *>(m_out);
    out[0] = 0;
    for (std::size_t k = 1; k < audio::kBinCount; ++k)
        out[k] = audio::BinValue(bins[k][0], bins[k][1]);
}
