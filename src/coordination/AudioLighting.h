#pragma once

#include "audio/AudioBinMailbox.h"
#include "audio/AudioCapture.h"
#include "coordination/AudioBands.h"
#include "coordination/DeviceRoster.h"
#include "platform/WorkerThread.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

// Lighting that follows the music. A watchdog looks once a second whether
// some connected device has an audio-reactive effect selected and starts the
// capture then, and stops it when none has: nothing is recorded, and no CPU
// spent, while nobody needs it. A distribution thread takes the newest
// spectrum from the capture, turns it into band levels (CAudioBands) and
// hands them to the keyboard and the mouse that get the audio: the selected
// device when it is of that family, else the first connected one.
class CAudioLighting
{
public:
    static constexpr int kWatchdogPeriodMs = 1000;
    // The length value that comes with the band levels (500 bins' worth).
    static constexpr int kBandBlockLength = 500;

    explicit CAudioLighting(CDeviceRoster &roster);
    ~CAudioLighting();
    CAudioLighting(const CAudioLighting &) = delete;
    CAudioLighting &operator=(const CAudioLighting &) = delete;

    void Start();
    // Stops the watchdog, the distribution and the capture.
    void Stop();

    // Whether device wants audio now: it is connected and its lighting is an
    // audio-reactive effect (the keyboard's effect 29).
    static bool WantsAudio(CIlvaneUSBDevice &device);

    CAudioCapture &Capture() { return m_capture; }
    CAudioBinMailbox &Mailbox() { return m_mailbox; }
    // Band blocks handed to devices so far.
    std::uint64_t Deliveries() const { return m_deliveries.load(); }
    // The keyboard levels of the last delivery (for showing them).
    std::array<std::int32_t, CAudioBands::kKeyboardBands> LastKeyboardLevels() const;

private:
    void WatchdogLoop(const ThreadParam &param);
    void DistributionLoop(const ThreadParam &param);
    void Distribute(const AudioBinFrame &frame);

    CDeviceRoster &m_roster;
    CAudioBinMailbox m_mailbox;
    CAudioCapture m_capture{m_mailbox};
    CAudioBands m_bands; // distribution thread only
    CWorkerThread m_watchdog;
    CWorkerThread m_distribution;
    std::atomic<std::uint64_t> m_deliveries{0};
    mutable std::mutex m_levelsLock;
    std::array<std::int32_t, CAudioBands::kKeyboardBands> m_lastLevels{};
};
