// A firmware that answers every request with what the input says: the
// device objects of each family connect to it and run their reads and writes
// (information block, key and LED tables, settings records, colour groups,
// status, the headset's record), and their listeners decode consumer-control
// reports from it, so every decoder of what a device sends sees arbitrary
// bytes. Nothing waits: a request the input leaves unanswered times out at
// once.
//
// Input:
//   byte 0        bits 0-1 the family (mouse, mousepad, keyboard, headset),
//                 bit 2 through the receiver (mouse and keyboard),
//                 bit 3 the profile is loaded as at connection (costly, so
//                 left to the inputs that ask for it), bit 4 the keyboard's
//                 ten colour groups are read as well
//   byte 1        n (0-3): consumer-control reports that follow
//   n x 4 bytes   the reports (report id first), decoded after the reads
//   then          one answer per request written, see CFirmwareChannel::Write;
//                 once the input is used up every request gets a plain answer
//                 with a zero payload.
#include "FuzzFolder.h"
#include "device/CommandFrame.h"
#include "device/DeviceCatalogue.h"
#include "device/DeviceLink.h"
#include "device/HidBackend.h"
#include "device/HidDescriptorParser.h"
#include "device/HidUsages.h"
#include "emulator/ReportDescriptors.h"
#include "headset/IlvaneHS6533Device.h"
#include "keyboard/IlvaneKeyboardDevice.h"
#include "mouse/IlvaneMouseDevice.h"
#include "mouse/IlvaneMousePadDevice.h"
#include "platform/Folders.h"

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>

namespace {

// The command link pauses 10 ms around begin and end frames for the
// firmware's sake; this firmware needs no pause. Only the thread running an
// input skips its pauses, so the fuzzer's own threads sleep as they should.
thread_local bool t_skipPauses = false;

// What is left of the input.
class CScript
{
public:
    void Reset(const std::uint8_t *bytes, std::size_t size)
    {
        m_bytes = bytes;
        m_size = size;
        m_pos = 0;
    }
    bool Empty() const { return m_pos >= m_size; }
    std::uint8_t Byte() { return Empty() ? 0 : m_bytes[m_pos++]; }
    void Take(std::uint8_t *out, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            out[i] = Byte();
    }

private:
    const std::uint8_t *m_bytes = nullptr;
    std::size_t m_size = 0;
    std::size_t m_pos = 0;
};

CScript g_script;

bool IsReadCode(std::uint8_t code)
{
    switch (code) {
    case cmd::kReadInfo:
    case cmd::kReadParams:
    case cmd::kReadKeyTable:
    case cmd::kReadColourGroup:
    case cmd::kReadStatus:
    case cmd::kReadLedIndex:
    case cmd::kPresence:
        return true;
    default:
        return false;
    }
}

// The vendor interface of the fuzzed firmware: each report written is
// answered (or not) at once by the next step of the input.
class CFirmwareChannel : public IHidChannel
{
public:
    int Read(std::uint8_t *buffer, std::size_t length, int /*timeoutMs*/) override
    {
        if (m_cancelled || m_answers.empty())
            return 0;
        const frame::Frame answer = m_answers.front();
        m_answers.pop_front();
        const std::size_t n = std::min(length, answer.size());
        std::copy_n(answer.begin(), n, buffer);
        return static_cast<int>(n);
    }

    // One step: a byte whose low three bits say how the firmware answers
    //   0-2  the answer the request asks for, status 0
    //   3    the same with the status byte taken from the input
    //   4    64 bytes of the input as they are
    //   5    nothing (the request times out)
    //   6    bit 3 clear: another request's answer, then the right one;
    //        bit 3 set: the receiver's "device away" frame
    //   7    the write fails
    // Answers to reads carry as many payload bytes of the input as the
    // request asked for.
    int Write(const std::uint8_t *data, std::size_t length, int /*timeoutMs*/) override
    {
        if (m_cancelled)
            return 0;
        frame::Frame request{};
        std::copy_n(data, std::min(length, request.size()), request.begin());
        const std::uint8_t step = g_script.Byte();
        switch (step & 7) {
        case 4: {
            frame::Frame raw{};
            g_script.Take(raw.data(), raw.size());
            m_answers.push_back(raw);
            break;
        }
        case 5:
            break;
        case 6:
            if ((step & 8) != 0) {
                frame::Frame away{};
                away[0] = frame::kReportId;
                away[frame::kCodeByte] = cmd::kPresence;
                m_answers.push_back(away);
            } else {
                frame::Frame other = Answer(request, 0);
                other[frame::kOffsetByte] ^= 1;
                m_answers.push_back(other);
                m_answers.push_back(Answer(request, 0));
            }
            break;
        case 7:
            return -1;
        default:
            m_answers.push_back(Answer(request, (step & 7) == 3 ? g_script.Byte() : 0));
            break;
        }
        return static_cast<int>(length);
    }

    void Cancel() override { m_cancelled = true; }

private:
    static frame::Frame Answer(const frame::Frame &request, std::uint8_t status)
    {
        frame::Frame answer{};
        std::copy_n(request.begin(), frame::kPayloadByte, answer.begin());
        answer[frame::kStatusByte] = status;
        // The receiver's presence answer carries its one byte in an answer
        // to a request without payload.
        const std::size_t asked =
            frame::Code(request) == cmd::kPresence
                ? 1
                : std::min<std::size_t>(frame::Length(request), frame::kMaxPayload);
        if (IsReadCode(frame::Code(request)))
            g_script.Take(answer.data() + frame::kPayloadByte, asked);
        return answer;
    }

    std::deque<frame::Frame> m_answers;
    bool m_cancelled = false;
};

class CFirmwareBackend : public IHidBackend
{
public:
    const char *Name() const override { return "fuzzed firmware"; }
    bool Enumerate(std::vector<std::string> &paths) override
    {
        paths = {kPath};
        return true;
    }
    bool Describe(const std::string &path, HidInterfaceInfo &info) override
    {
        info = {};
        info.path = path;
        info.attributes = {0x320F, 0x7C1F, 0x0105};
        info.collection.caps = {0xFF1C, 0x92, 64, 64, 0};
        info.collection.reportIds = {frame::kReportId};
        info.interfaceNumber = 1;
        return true;
    }
    std::shared_ptr<IHidChannel> Open(const std::string &path, const HidOpenFlags &,
                                      HidInterfaceInfo &info) override
    {
        Describe(path, info);
        return std::make_shared<CFirmwareChannel>();
    }
    bool Probe(const std::string &) override { return true; }

    static constexpr const char *kPath = "fuzz:hidraw0#vid_320f&pid_7c1f&mi_01&col04";
};

HidCollection ConsumerCollection(const std::vector<std::uint8_t> &descriptor)
{
    for (const HidCollection &c : ParseReportDescriptor(descriptor))
        if (c.caps.usagePage == 0x0C)
            return c;
    return {};
}

// The device's code in a consumer-control report, as its listener reads it.
std::uint16_t ConsumerCode(const HidCollection &collection, const std::uint8_t *report)
{
    const std::vector<std::uint32_t> usages = UnpackInputUsages(collection, report, 4);
    return usages.empty() ? 0 : static_cast<std::uint16_t>(usages.front());
}

void Setup()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Small factory files (the seed copies of the profile corpus) in a
    // private program data folder; the user data folder is emptied per input.
    const auto program = fuzz::Folder() / "program";
    const auto defaults = program / "DefaultData";
    std::filesystem::create_directories(defaults);
    for (const char *name :
         {"mouse.Json", "keyboard.Json", "MousePad.Json", "HD.Json", "default_light.json"})
        std::filesystem::copy_file(fuzz::DefaultData(name), defaults / name,
                                   std::filesystem::copy_options::overwrite_existing);
    ::setenv("VORNEL_DATA_DIR", program.c_str(), 1);
    SetHidBackend(std::make_shared<CFirmwareBackend>());
}

void Open(CIlvaneUSBDevice &device, int type, bool wireless)
{
    device.ApplyCatalogueRow(catalogue::DeviceRowOfType(type));
    CDeviceLink &link = device.Link();
    CHidDevice &channel = wireless ? link.WirelessChannel() : link.WiredChannel();
    channel.Open(CFirmwareBackend::kPath, true, true, true, false);
    link.SetLinkMode(wireless ? CDeviceLink::kModeWireless : CDeviceLink::kModeWired);
    link.SetOpen(true);
}

// What every family's link is also asked.
void LinkOperations(CDeviceLink &link)
{
    std::array<std::uint8_t, CDeviceLink::kStatusBlockLength> status{};
    link.ReadStatusBlock(status);
    link.TakeLightingControl();
    std::array<std::uint8_t, 120> stream{};
    link.LightStream(stream);
    std::array<std::uint8_t, 200> leds{};
    link.ReadLedIndexTable(leds);
}

void RunMouse(bool wireless, bool withProfile, const std::vector<std::uint16_t> &codes)
{
    CIlvaneMouseDevice mouse;
    Open(mouse, kTypeMouse, wireless);
    mouse.ReadConnectionData();
    if (withProfile)
        mouse.LoadProfile();
    (void)mouse.PageView();
    mouse.ReadSettingsBack();
    mouse.ReadPowerStatus();
    mouse.WriteCurrentKeyTable();
    // Connected again: the binding kept by the write meets the table read now.
    mouse.ReadConnectionData();
    mouse.WriteSettings(0, 1, {1, 1920, 1080, 0, 0});
    for (std::uint16_t code : codes)
        mouse.HandleNotification(code, !wireless);
    (void)mouse.PageView();
    LinkOperations(mouse.Link());
}

void RunMousePad(bool withProfile, const std::vector<std::uint16_t> &codes)
{
    CIlvaneMousePadDevice pad;
    Open(pad, kTypeMousePad, false);
    pad.ReadConnectionData();
    pad.ReadSettingsBack();
    if (withProfile)
        pad.LoadProfile();
    pad.ReadSettingsBack();
    pad.WriteSettings(0, 0, {});
    for (std::uint16_t code : codes)
        pad.HandleNotification(code);
    LinkOperations(pad.Link());
}

void RunKeyboard(bool wireless, bool withProfile, bool allGroups,
                 const std::vector<std::uint16_t> &codes)
{
    CIlvaneKeyboardDevice keyboard;
    Open(keyboard, kTypeKeyboard, wireless);
    keyboard.ReadConnectionData();
    if (withProfile)
        keyboard.LoadProfile();
    keyboard.ReadSettingsBack();
    if (allGroups)
        keyboard.ReadCustomGroups();
    keyboard.ReadPowerStatus();
    keyboard.WriteCurrentKeyTable();
    keyboard.ReadConnectionData();
    keyboard.WriteSettings(0, 0, {});
    for (std::uint16_t code : codes)
        keyboard.HandleNotification(code);
    LinkOperations(keyboard.Link());
}

void RunHeadset(bool withProfile, const std::vector<std::uint16_t> &codes)
{
    CIlvaneHS6533Device headset;
    Open(headset, kTypeHeadset, false);
    headset.ReadSettingsBack();
    if (withProfile)
        headset.LoadProfile();
    headset.ReadSettingsBack();
    headset.ReadPowerStatus();
    headset.WriteSettings(0, 0, {});
    for (std::uint16_t code : codes)
        headset.HandleNotification(code);
    LinkOperations(headset.Link());
}

} // namespace

// The link's pauses, skipped on the thread that runs an input.
extern "C" int nanosleep(const struct timespec *request, struct timespec *remaining)
{
    if (t_skipPauses)
        return 0;
    return static_cast<int>(::syscall(SYS_nanosleep, request, remaining));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    Setup();
    const auto user = fuzz::Folder() / "user";
    std::error_code ec;
    std::filesystem::remove_all(user, ec);
    SetUserDataRoot(user);
    t_skipPauses = true;
    g_script.Reset(bytes, size);

    const std::uint8_t pick = g_script.Byte();
    const int family = pick & 3;
    const bool wireless = (pick & 4) != 0;
    const bool withProfile = (pick & 8) != 0;
    static const HidCollection consumer = ConsumerCollection(InterfaceOneDescriptor());
    static const HidCollection headsetConsumer = ConsumerCollection(HeadsetDescriptor());
    std::vector<std::uint16_t> codes;
    const int reports = g_script.Byte() & 3;
    for (int i = 0; i < reports; ++i) {
        std::uint8_t report[4];
        g_script.Take(report, sizeof report);
        codes.push_back(ConsumerCode(family == 3 ? headsetConsumer : consumer, report));
    }

    switch (family) {
    case 0:
        RunMouse(wireless, withProfile, codes);
        break;
    case 1:
        RunMousePad(withProfile, codes);
        break;
    case 2:
        RunKeyboard(wireless, withProfile, (pick & 16) != 0, codes);
        break;
    default:
        RunHeadset(withProfile, codes);
        break;
    }
    t_skipPauses = false;
    return 0;
}
