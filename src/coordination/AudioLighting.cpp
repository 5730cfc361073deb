/*
 * Runs audio-reactive lighting on two worker threads. The watchdog polls the roster every
 * kWatchdogPeriodMs and starts or stops the capture depending on whether any device wants audio.
 * The capture fills the mailbox. The distribution thread takes frames from the mailbox, feeds them
 * to m_bands and hands keyboard and mouse levels to one target device of each family. The last
 * keyboard levels are kept under m_levelsLock for readers on other threads.
 */
#include "coordination/AudioLighting.h"

#include "device/DeviceCatalogue.h"
#include "family/IlvaneUSBDevice.h"
#include "platform/Trace.h"

namespace {

// The keyboard's audio-reactive effect.
constexpr int kKeyboardAudioEffect = 29;

bool Connected(CIlvaneUSBDevice &device)
{
    return device.Link().IsOpen();
}

// The device of family that gets the audio: the selected one when it is of
// that family and connected, else the first connected one.
CIlvaneUSBDevice *Target(const std::vector<CIlvaneUSBDevice *> &devices, CIlvaneUSBDevice *selected,
                         int family)
{
    // The selected device wins even when another device of its family comes earlier in the
    // snapshot. The fallback follows the snapshot's order, which is the add order within a family.
    if (selected != nullptr && CDeviceRoster::Family(selected->TypeCode()) == family &&
        Connected(*selected))
        return selected;
    for (CIlvaneUSBDevice *device : devices)
        if (CDeviceRoster::Family(device->TypeCode()) == family && Connected(*device))
            return device;
    return nullptr;
}

} // namespace

CAudioLighting::CAudioLighting(CDeviceRoster &roster) : m_roster(roster) {}

CAudioLighting::~CAudioLighting()
{
    // Stopping here ends both threads before the capture, mailbox and bands members are destroyed.
    Stop();
}

bool CAudioLighting::WantsAudio(CIlvaneUSBDevice &device)
{
    return Connected(device) && CDeviceRoster::Family(device.TypeCode()) == kTypeKeyboard &&
           device.LightSelection().selectItem == kKeyboardAudioEffect;
}

void CAudioLighting::Start()
{
    // Reopened before the threads start, since Stop interrupts the mailbox.
    m_mailbox.Reopen();
    m_watchdog.Start(this, [this](const ThreadParam &param) { WatchdogLoop(param); });
    m_distribution.Start(this, [this](const ThreadParam &param) { DistributionLoop(param); });
}

void CAudioLighting::Stop()
{
    // The watchdog ends first so it cannot start the capture again after it is stopped below. The
    // distribution thread then gets its stop event and the mailbox interrupt, which lets a Take
    // waiting in DistributionLoop return so the loop sees the request.
    m_watchdog.Stop(CEvent::kInfinite);
    m_distribution.StopEvent().Set();
    m_mailbox.Interrupt();
    m_distribution.Stop(CEvent::kInfinite);
    m_capture.Stop();
}

std::array<std::int32_t, CAudioBands::kKeyboardBands> CAudioLighting::LastKeyboardLevels() const
{
    std::lock_guard lock(m_levelsLock);
    return m_lastLevels;
}

void CAudioLighting::WatchdogLoop(const ThreadParam &param)
{
    // The do-while checks once at start, then after each sleep; SleepOrStop returning true ends
    // the loop.
    do {
        bool wanted = false;
        for (CIlvaneUSBDevice *device : m_roster.Snapshot())
            wanted = wanted || WantsAudio(*device);
        if (wanted && !m_capture.Running()) {
            Trace("audio watchdog: an audio-reactive effect is on, capture starts");
            m_capture.Start();
        } else if (!wanted && m_capture.Running()) {
            Trace("audio watchdog: no audio-reactive effect, capture stops");
            m_capture.Stop();
        }
    } while (!param.SleepOrStop(kWatchdogPeriodMs));
    Trace("audio watchdog stops");
}

void CAudioLighting::DistributionLoop(const ThreadParam &param)
{
    AudioBinFrame frame;
    while (!param.StopRequested()) {
        if (m_mailbox.Take(frame, -1))
            Distribute(frame);
    }
}

void CAudioLighting::Distribute(const AudioBinFrame &frame)
{
    const CAudioBands::Due due = m_bands.Feed(frame);
    // When Feed reports no group due, nothing is delivered and no snapshot is taken.
    if (!due.keyboard && !due.mouse)
        return;
    const std::vector<CIlvaneUSBDevice *> devices = m_roster.Snapshot();
    CIlvaneUSBDevice *selected = m_roster.Selected();
    if (due.keyboard) {
        std::lock_guard lock(m_levelsLock);
        m_lastLevels = m_bands.KeyboardLevels();
    }
    if (due.keyboard)
        if (CIlvaneUSBDevice *keyboard = Target(devices, selected, kTypeKeyboard)) {
            keyboard->OnAudioFrame(m_bands.KeyboardLevels(), kBandBlockLength);
            ++m_deliveries;
        }
    if (due.mouse)
        if (CIlvaneUSBDevice *mouse = Target(devices, selected, kTypeMouse)) {
            mouse->OnAudioFrame(m_bands.MouseLevels(), kBandBlockLength);
            ++m_deliveries;
        }
}
