// Every fault the emulated firmware can show, crossed with every write group
// of every family, through the families' own device objects: a write the
// device did not take is never reported as done, a failed write leaves the
// family's files as they were, and the write ends within the link's
// time-outs.
#include "device/DeviceCatalogue.h"
#include "device/DeviceLink.h"
#include "device/EmulatedHidBackend.h"
#include "device/HidBackend.h"
#include "emulator/Emulator.h"
#include "headset/IlvaneHS6533Device.h"
#include "keyboard/IlvaneKeyboardDevice.h"
#include "mouse/IlvaneMouseDevice.h"
#include "mouse/IlvaneMousePadDevice.h"
#include "platform/Folders.h"
#include "profile/JsonFileUtil.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One write group of one family.
struct Row
{
    const char *name;
    int type;
    std::uint16_t usagePage; // of the interface the commands go to
    std::uint8_t code;       // the command that carries the group's data
    MemoryArea area;
    std::function<CDeviceModel &(CEmulator &)> plug;
    std::function<std::unique_ptr<CIlvaneUSBDevice>()> make;
    std::function<int(CIlvaneUSBDevice &)> write;
};

// One fault: set on the device for the group's data frames only, so the
// connection and the frames around the data go through.
struct Fault
{
    const char *name;
    bool mayLand; // the device takes the data and answers it in the end
    std::function<void(CDeviceModel &, int dataFrames)> set;
};

// "macro.config" with one short macro, for the macro groups.
void WriteOneMacro(const fs::path &folder)
{
    CJsonFileUtil json;
    Json::Value list;
    list["MacroInfo"][0]["MacroName"] = "m";
    list["MacroInfo"][0]["Guid"] = "m";
    Json::Value file;
    for (int e = 0; e < 6; ++e) {
        Json::Value ev;
        ev["Type"] = 10;
        ev["Button"] = 4 + e / 2;
        ev["Action"] = e % 2 == 0 ? "down" : "up";
        ev["Delay"] = "20";
        file["Events"].append(ev);
    }
    fs::create_directories(folder);
    json.writejsonFile(file, folder / "m.mac");
    json.writejsonFile(list, folder / "macro.config");
}

int WriteMacro(CIlvaneUSBDevice &device)
{
    WriteOneMacro(device.UserDataFolder());
    return device.WriteMacros({0}) == 0 ? kLinkOk : kLinkNoAnswer;
}

int WriteSettings(CIlvaneUSBDevice &device)
{
    return device.WriteSettings(0, 0, {1, 1920, 1080, 0, 0});
}

template <typename Device> std::unique_ptr<CIlvaneUSBDevice> Make()
{
    return std::make_unique<Device>();
}

CDeviceModel &PlugMouse(CEmulator &e)
{
    return e.AddMouse();
}
CDeviceModel &PlugKeyboard(CEmulator &e)
{
    return e.AddKeyboard();
}
CDeviceModel &PlugMousePad(CEmulator &e)
{
    return e.AddMousePad();
}
CDeviceModel &PlugHeadset(CEmulator &e)
{
    return e.AddHeadset();
}

const std::vector<Row> &Rows()
{
    auto keys = [](CIlvaneUSBDevice &d) { return d.WriteCurrentKeyTable(); };
    static const std::vector<Row> rows = {
        {"mouse_settings", kTypeMouse, 0xFF1C, cmd::kWriteParams, MemoryArea::Settings, PlugMouse,
         Make<CIlvaneMouseDevice>, WriteSettings},
        {"mouse_key_table", kTypeMouse, 0xFF1C, cmd::kWriteKeyTable, MemoryArea::KeyTable,
         PlugMouse, Make<CIlvaneMouseDevice>, keys},
        {"mouse_macros", kTypeMouse, 0xFF1C, cmd::kWriteMacroImage, MemoryArea::Macro, PlugMouse,
         Make<CIlvaneMouseDevice>, WriteMacro},
        {"mouse_shooting_image", kTypeMouse, 0xFF1C, cmd::kWriteShootImage, MemoryArea::Shooting,
         PlugMouse, Make<CIlvaneMouseDevice>,
         [](CIlvaneUSBDevice &d) {
             return static_cast<CIlvaneMouseDevice &>(d).WriteShootPatterns();
         }},
        {"keyboard_settings", kTypeKeyboard, 0xFF1C, cmd::kWriteParams, MemoryArea::Settings,
         PlugKeyboard, Make<CIlvaneKeyboardDevice>, WriteSettings},
        {"keyboard_key_table", kTypeKeyboard, 0xFF1C, cmd::kWriteKeyTable, MemoryArea::KeyTable,
         PlugKeyboard, Make<CIlvaneKeyboardDevice>, keys},
        {"keyboard_macros", kTypeKeyboard, 0xFF1C, cmd::kWriteMacroImage, MemoryArea::Macro,
         PlugKeyboard, Make<CIlvaneKeyboardDevice>, WriteMacro},
        {"keyboard_colour_group", kTypeKeyboard, 0xFF1C, cmd::kWriteColourGroup, MemoryArea::Colour,
         PlugKeyboard, Make<CIlvaneKeyboardDevice>,
         [](CIlvaneUSBDevice &d) {
             return static_cast<CIlvaneKeyboardDevice &>(d).WriteCustomGroup(false);
         }},
        {"mousepad_settings", kTypeMousePad, 0xFF1C, cmd::kWriteParams, MemoryArea::Settings,
         PlugMousePad, Make<CIlvaneMousePadDevice>, WriteSettings},
        {"headset_record", kTypeHeadset, 0x0C, cmd::kWriteParams, MemoryArea::Settings, PlugHeadset,
         Make<CIlvaneHS6533Device>, WriteSettings},
    };
    return rows;
}

// An answer later than both reads of an exchange wait for.
constexpr int kLateMs = 2 * CDeviceLink::kWiredTimeoutMs + 500;

const std::vector<Fault> &Faults()
{
    static const std::vector<Fault> faults = {
        {"no_answer", false, [](CDeviceModel &m, int) { m.SetSilent(true); }},
        {"late_answer", false, [](CDeviceModel &m, int) { m.SetAnswerDelay(kLateMs); }},
        {"wrong_code", false, [](CDeviceModel &m, int) { m.SetWrongCode(WrongCode::Always); }},
        {"garbage_before_answer", true, [](CDeviceModel &m, int) { m.SetGarbageBeforeAnswer(3); }},
        {"status_FF", false, [](CDeviceModel &m, int) { m.ForceStatus(0xFF, false); }},
        {"status_FE", false, [](CDeviceModel &m, int) { m.ForceStatus(0xFE, false); }},
        {"unplug_mid_transfer", false,
         [](CDeviceModel &m, int frames) { m.UnplugAfterFrames(frames / 2); }},
    };
    return faults;
}

// Every file of a folder and its bytes.
std::map<std::string, std::string> Files(const fs::path &folder)
{
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto &entry : fs::recursive_directory_iterator(folder, ec)) {
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] =
                CJsonFileUtil().readFileText(entry.path());
    }
    return files;
}

// A device of one row, connected as the main window connects it, its
// lighting thread stopped; the data area the group writes is filled with a
// pattern first, so what a write leaves there shows whether it landed.
class Rig
{
public:
    explicit Rig(const Row &row) : m_row(row)
    {
        SetUserDataRoot(m_user.path());
        m_emulator = std::make_shared<CEmulator>();
        SetHidBackend(m_emulator->SharedBackend());
        m_model = &row.plug(*m_emulator);
        m_device = row.make();
        m_device->ApplyCatalogueRow(catalogue::DeviceRowOfType(row.type));
        std::string path;
        for (const std::string &p :
             m_emulator->Backend().Paths(m_emulator->CableInterfaceId(*m_model))) {
            HidInterfaceInfo info;
            if (m_emulator->Backend().Describe(p, info) &&
                info.collection.caps.usagePage == row.usagePage)
                path = p;
        }
        CDeviceLink &link = m_device->Link();
        EXPECT_TRUE(link.WiredChannel().Open(path, true, true, true, false)) << row.name;
        link.SetLinkMode(CDeviceLink::kModeWired);
        link.SetOpen(true);
        m_device->OnDeviceOpened();
        StopLighting();
        const std::size_t size = m_model->Memory(row.area).size();
        EXPECT_TRUE(m_model->SetMemory(row.area, 0, std::vector<std::uint8_t>(size, 0x5A)));
        m_model->ClearLog();
    }
    ~Rig()
    {
        m_device.reset();
        for (CDeviceModel *device : m_emulator->Devices())
            device->StopActivity();
        SetHidBackend(nullptr);
    }

    void StopLighting()
    {
        if (auto *mouse = dynamic_cast<CIlvaneMouseDevice *>(m_device.get()))
            mouse->StopLightingThread();
        else if (auto *keyboard = dynamic_cast<CIlvaneKeyboardDevice *>(m_device.get()))
            keyboard->StopLightingThread();
        else if (auto *pad = dynamic_cast<CIlvaneMousePadDevice *>(m_device.get()))
            pad->StopLightingThread();
        else if (auto *headset = dynamic_cast<CIlvaneHS6533Device *>(m_device.get()))
            headset->StopLightingThread();
    }

    CIlvaneUSBDevice &Device() { return *m_device; }
    CDeviceModel &Model() { return *m_model; }
    std::vector<std::uint8_t> Area() const { return m_model->Memory(m_row.area); }
    int DataFrames() const
    {
        const std::vector<std::uint8_t> codes = m_model->ReceivedCommands();
        return int(std::count(codes.begin(), codes.end(), m_row.code));
    }

private:
    const Row &m_row;
    TempDir m_user;
    std::shared_ptr<CEmulator> m_emulator;
    CDeviceModel *m_model = nullptr;
    std::unique_ptr<CIlvaneUSBDevice> m_device;
};

// What a write without faults leaves in the device, and how many data
// frames it takes.
struct Reference
{
    std::vector<std::uint8_t> area;
    int frames = 0;
};

const Reference &ReferenceOf(const Row &row)
{
    static std::map<std::string, Reference> references;
    auto found = references.find(row.name);
    if (found != references.end())
        return found->second;
    Rig rig(row);
    const std::vector<std::uint8_t> before = rig.Area();
    EXPECT_EQ(row.write(rig.Device()), kLinkOk) << row.name;
    Reference reference{rig.Area(), rig.DataFrames()};
    EXPECT_NE(reference.area, before) << row.name << ": the write changes nothing to see";
    EXPECT_GT(reference.frames, 0) << row.name;
    return references[row.name] = reference;
}

using Case = std::tuple<std::size_t, std::size_t>;

class FaultMatrix : public ::testing::TestWithParam<Case>
{
};

} // namespace

TEST_P(FaultMatrix, FailureIsReportedTheFilesStayAndTheTimeOutsHold)
{
    const Row &row = Rows()[std::get<0>(GetParam())];
    const Fault &fault = Faults()[std::get<1>(GetParam())];
    const Reference &reference = ReferenceOf(row);

    Rig rig(row);
    CIlvaneUSBDevice &device = rig.Device();
    // The macro group reads its macro from the files: made before the
    // snapshot, as the program makes them before it writes.
    WriteOneMacro(device.UserDataFolder());
    const std::map<std::string, std::string> files = Files(device.UserDataFolder());
    rig.Model().FaultOnlyOnCommand(row.code);
    fault.set(rig.Model(), reference.frames);

    const auto start = std::chrono::steady_clock::now();
    const int result = row.write(device);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    rig.Model().ClearFaults();

    const bool landed = rig.Area() == reference.area;
    // Never a success the device does not hold.
    if (result == kLinkOk)
        EXPECT_TRUE(landed) << "reported done, but the device does not hold the data";
    if (!fault.mayLand)
        EXPECT_NE(result, kLinkOk);
    // A failed write changes no file of the family (the shooting group's
    // first write copies the factory patterns beside them: new files).
    if (result != kLinkOk) {
        const std::map<std::string, std::string> now = Files(device.UserDataFolder());
        for (const auto &[name, bytes] : files) {
            const auto found = now.find(name);
            EXPECT_TRUE(found != now.end() && found->second == bytes) << name << " changed";
        }
    }
    // Each frame waits at most two reads; a group gives up at the first
    // data frame that fails, after its begin and before its end.
    const auto bound = std::chrono::milliseconds(3 * 2 * CDeviceLink::kWiredTimeoutMs + 2000);
    EXPECT_LT(elapsed, bound)
        << "took " << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()
        << " ms";
}

INSTANTIATE_TEST_SUITE_P(EveryGroupEveryFault, FaultMatrix,
                         ::testing::Combine(::testing::Range<std::size_t>(0, Rows().size()),
                                            ::testing::Range<std::size_t>(0, Faults().size())),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             return std::string(Rows()[std::get<0>(info.param)].name) + "_" +
                                    Faults()[std::get<1>(info.param)].name;
                         });
