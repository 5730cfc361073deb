#pragma once

#include "audio/AudioBinFrame.h"

#include <cstdint>
#include <span>

// Turns one packet of captured audio into a spectrum: the packet's first
// 1024 mono 16-bit samples (a shorter packet is zero-filled, never read past
// its end) go through a 1024-point real transform (FFTW, chosen over KissFFT
// and the hand-written transform by bench_audio_analyser), and bins 1 to 499
// become magnitudes. Work arrays are allocated once; Analyse allocates
// nothing. One object per thread.
class CAudioAnalyser
{
public:
    CAudioAnalyser();
    ~CAudioAnalyser();
    CAudioAnalyser(const CAudioAnalyser &) = delete;
    CAudioAnalyser &operator=(const CAudioAnalyser &) = delete;

    void Analyse(std::span<const std::int16_t> samples, AudioBinFrame &out);

private:
    double *m_in = nullptr;
    void *m_out = nullptr; // fftw_complex[513]
    void *m_plan = nullptr;
};
