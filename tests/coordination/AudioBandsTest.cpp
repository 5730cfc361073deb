// From spectra to band levels, and which device gets them.
#include "coordination/AudioBands.h"
#include "coordination/AudioLighting.h"
#include "device/DeviceCatalogue.h"
#include "family/IlvaneUSBDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace {

TEST(AudioBands, ChangesOfFourBinsInFiveAreSmoothedAndDueEveryThirdFrame)
{
    CAudioBands bands;
    AudioBinFrame f{};
    // Band 0 is bins 0-3, band 1 bins 5-8; bin 4 belongs to none.
    f[1] = 100;
    f[3] = 60;
    f[4] = 5000;
    f[7] = 40;
    const CAudioBands::Due due = bands.Feed(f);
    EXPECT_FALSE(due.keyboard || due.mouse);
    EXPECT_EQ(bands.KeyboardLevels()[0], 40); // (0 + 160) / 4
    EXPECT_EQ(bands.KeyboardLevels()[1], 10);
    EXPECT_EQ(bands.MouseLevels()[0], 40);
    EXPECT_EQ(bands.KeyboardLevels()[24], 0);

    // The same frame again: no change, the levels decay.
    EXPECT_FALSE(bands.Feed(f).keyboard);
    EXPECT_EQ(bands.KeyboardLevels()[0], 10);
    // Back to silence: the change counts again, whatever its sign.
    const CAudioBands::Due third = bands.Feed(AudioBinFrame{});
    EXPECT_TRUE(third.keyboard && third.mouse);
    EXPECT_EQ(bands.KeyboardLevels()[0], (10 + 160) / 4);

    f.fill(0);
    f[5 * 24 + 3] = 400; // last keyboard band; beyond the mouse's ten
    bands.Feed(f);
    EXPECT_EQ(bands.KeyboardLevels()[24], 100);
    EXPECT_EQ(bands.MouseLevels()[9], 0);
}

// A device that records the band blocks it gets.
class CBandsDevice : public CIlvaneUSBDevice
{
public:
    explicit CBandsDevice(int type) : CIlvaneUSBDevice(type) {}
    void OnAudioFrame(std::span<const std::int32_t> bands, int count) override
    {
        std::lock_guard lock(m_lock);
        sizes.push_back(int(bands.size()));
        counts.push_back(count);
    }
    std::size_t Blocks()
    {
        std::lock_guard lock(m_lock);
        return sizes.size();
    }
    std::vector<int> sizes;
    std::vector<int> counts;

private:
    std::mutex m_lock;
};

bool WaitFor(const std::function<bool()> &done)
{
    for (int i = 0; i < 500 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

TEST(AudioLighting, TheSelectedKeyboardOrElseTheFirstGetsTheBandsNeverAClosedOne)
{
    CDeviceRoster roster;
    CBandsDevice first(kTypeKeyboard);
    CBandsDevice second(kTypeKeyboardWireless);
    CBandsDevice mouse(kTypeMouse);
    CBandsDevice pad(kTypeMousePad);
    for (CBandsDevice *d : {&pad, &mouse, &first, &second}) {
        d->Link().SetOpen(true);
        roster.Add(d);
    }
    CAudioLighting audio(roster);
    audio.Start();
    const auto feed = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            audio.Mailbox().Put(AudioBinFrame{});
            // One frame at a time, so none is replaced, however slow the
            // lighting thread is to take it.
            ASSERT_TRUE(WaitFor([&] { return !audio.Mailbox().Pending(); }));
        }
    };
    // The selected device is the mousepad: no keyboard selected, the first
    // keyboard gets them.
    roster.SetSelected(&pad);
    feed(3);
    ASSERT_TRUE(WaitFor([&] { return first.Blocks() == 1 && mouse.Blocks() == 1; }));
    EXPECT_EQ(first.sizes[0], CAudioBands::kKeyboardBands);
    EXPECT_EQ(first.counts[0], CAudioLighting::kBandBlockLength);
    EXPECT_EQ(mouse.sizes[0], CAudioBands::kMouseBands);
    EXPECT_EQ(pad.Blocks(), 0u);

    roster.SetSelected(&second);
    feed(3);
    ASSERT_TRUE(WaitFor([&] { return second.Blocks() == 1; }));
    EXPECT_EQ(first.Blocks(), 1u);

    // A selected keyboard whose link closed gives way to a connected one.
    second.Link().SetOpen(false);
    feed(3);
    ASSERT_TRUE(WaitFor([&] { return first.Blocks() == 2; }));
    EXPECT_EQ(second.Blocks(), 1u);
    audio.Stop();
    // No audio-reactive effect on any device: nothing was ever recorded.
    EXPECT_EQ(audio.Capture().Streams(), 0u);
}

} // namespace
