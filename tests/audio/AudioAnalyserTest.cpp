// The spectrum of one packet, against tones whose bins are known, the
// hand-written transform it replaced, and packets shorter than a transform.
#include "audio/AudioAnalyser.h"
#include "ReferenceTransform.h"
#include "audio/AudioBinMailbox.h"
#include "audio/CaptureBackOff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace {

// Returns count samples of a sine that makes bin cycles per 1024 samples. An integer bin therefore
// lands exactly on that bin of a 1024-point transform, and a count under 1024 cuts the tone short.
std::vector<std::int16_t> Tone(double bin, double amplitude, std::size_t count = 1024)
{
    std::vector<std::int16_t> s(count);
    for (std::size_t i = 0; i < count; ++i)
        s[i] = std::int16_t(std::lround(amplitude * std::sin(2 * M_PI * bin * double(i) / 1024)));
    return s;
}

int PeakBin(const AudioBinFrame &f)
{
    // max_element returns the first maximum, so ties go to the lowest bin.
    return int(std::max_element(f.begin(), f.end()) - f.begin());
}

TEST(AudioAnalyser, ToneAtABinPeaksThereAndMatchesTheHandWrittenTransform)
{
    CAudioAnalyser spectrum;
    CReferenceTransform reference;
    // 21.33 falls between bins 21 and 22 and must peak at int(bin), 21; 499 sits near the top of
    // the spectrum.
    for (const double bin : {1.0, 21.0, 21.33, 100.0, 255.0, 499.0}) {
        const auto samples = Tone(bin, 200);
        AudioBinFrame got;
        AudioBinFrame want;
        spectrum.Analyse(samples, got);
        reference.Analyse(samples, want);
        EXPECT_EQ(PeakBin(got), int(bin)) << bin;
        // Bin 0 is expected to be 0 for every tone.
        EXPECT_EQ(got[0], 0);
        for (std::size_t k = 0; k < got.size(); ++k)
            ASSERT_NEAR(got[k], want[k], 1) << "bin " << k << " of tone " << bin;
    }
    // A tone of amplitude A exactly on bin k: |X| = A x 512, so A x 16.
    AudioBinFrame f;
    spectrum.Analyse(Tone(64, 100), f);
    EXPECT_NEAR(f[64], 1600, 8); // the samples are rounded to integers
}

TEST(AudioAnalyser, SilenceIsZeroAndALoudSquareSaturates)
{
    CAudioAnalyser spectrum;
    AudioBinFrame f;
    // Prefilled with 7 so the check below shows that Analyse overwrites every bin.
    f.fill(7);
    spectrum.Analyse(std::vector<std::int16_t>(1024, 0), f);
    EXPECT_TRUE(std::all_of(f.begin(), f.end(), [](int v) { return v == 0; }));

    std::vector<std::int16_t> square(1024);
    for (std::size_t i = 0; i < square.size(); ++i)
        square[i] = (i / 24) % 2 == 0 ? 32767 : -32767; // about 1 kHz at 48 kHz
    spectrum.Analyse(square, f);
    EXPECT_EQ(f[21], audio::kBinCap);
    EXPECT_EQ(*std::max_element(f.begin(), f.end()), audio::kBinCap);
    EXPECT_EQ(f[0], 0);
}

TEST(AudioAnalyser, ShortPacketIsZeroFilledAndALongOneUsesItsFirst1024Samples)
{
    CAudioAnalyser spectrum;
    // Exactly 300 samples on the heap: a read past them is a fault the
    // sanitizers and the comparison below both see.
    const auto shortPacket = Tone(40, 1000, 300);
    std::vector<std::int16_t> padded = shortPacket;
    // The short packet is padded with zeros to 1024 samples; equal frames show a short packet is
    // treated as zero-filled.
    padded.resize(1024, 0);
    AudioBinFrame a;
    AudioBinFrame b;
    spectrum.Analyse(shortPacket, a);
    spectrum.Analyse(padded, b);
    EXPECT_EQ(a, b);
    // An empty packet yields all-zero bins, with no samples read.
    spectrum.Analyse({}, a);
    EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](int v) { return v == 0; }));

    auto longPacket = Tone(40, 1000, 1024);
    const std::vector<std::int16_t> first = longPacket;
    // The 476 samples added past 1024 are at full scale; an unchanged result shows they are never
    // read.
    longPacket.resize(1500, 32767);
    spectrum.Analyse(longPacket, a);
    spectrum.Analyse(first, b);
    EXPECT_EQ(a, b);
}

TEST(CaptureBackOff, GrowsWhileFailingAndStartsOverAfterAStreamThatRan)
{
    CCaptureBackOff backOff;
    std::vector<std::uint32_t> delays;
    for (int i = 0; i < 7; ++i)
        delays.push_back(backOff.AfterFailure(0));
    // Starting at 1000 ms, the delay doubles up to 16000 ms and is then capped at 30000 ms.
    EXPECT_EQ(delays, (std::vector<std::uint32_t>{1000, 2000, 4000, 8000, 16000, 30000, 30000}));
    // A previous stream that ran for kHealthyMs starts the sequence over at 1000 ms; one that ran
    // only 10 ms keeps it growing, giving 2000 ms.
    EXPECT_EQ(backOff.AfterFailure(CCaptureBackOff::kHealthyMs), 1000u);
    EXPECT_EQ(backOff.AfterFailure(10), 2000u);
}

TEST(AudioBinMailbox, NewestFrameReplacesAnUnreadOneAndTakeWaits)
{
    CAudioBinMailbox box;
    AudioBinFrame f{};
    EXPECT_FALSE(box.Take(f, 0));
    for (int i = 1; i <= 3; ++i) {
        f[1] = i;
        box.Put(f);
    }
    AudioBinFrame got{};
    ASSERT_TRUE(box.Take(got, 0));
    EXPECT_EQ(got[1], 3);
    // Three Puts and one Take leave two frames overwritten before anyone read them.
    EXPECT_EQ(box.Replaced(), 2u);
    EXPECT_FALSE(box.Take(got, 10)); // already taken

    std::thread putter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        f[1] = 9;
        box.Put(f);
    });
    EXPECT_TRUE(box.Take(got, 5000));
    EXPECT_EQ(got[1], 9);
    putter.join();

    std::thread interrupter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        box.Interrupt();
    });
    // A timeout of -1 waits until Interrupt wakes the Take, which then returns false.
    EXPECT_FALSE(box.Take(got, -1));
    interrupter.join();
    // After Reopen, Put and Take work again.
    box.Reopen();
    box.Put(f);
    EXPECT_TRUE(box.Take(got, 0));
}

} // namespace
