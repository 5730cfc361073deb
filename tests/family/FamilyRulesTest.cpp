// The rules every device family follows where they apply, each run over the
// families it applies to: the families' device objects with the program's
// own factory files, on emulated devices.
#include "device/DeviceCatalogue.h"
#include "device/EmulatedHidBackend.h"
#include "device/HidBackend.h"
#include "emulator/Emulator.h"
#include "headset/IlvaneHS6533Device.h"
#include "keyboard/IlvaneKeyboardDevice.h"
#include "lighting/LightSelectionWords.h"
#include "mouse/IlvaneMouseDevice.h"
#include "mouse/IlvaneMousePadDevice.h"
#include "platform/Folders.h"
#include "profile/JsonFileUtil.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// One family: how to plug its device in and make its device object.
struct Family
{
    const char *name;
    int type;
    std::uint16_t usagePage; // of the interface its commands go to
    std::function<CDeviceModel &(CEmulator &)> plug;
    std::function<std::unique_ptr<CIlvaneUSBDevice>()> make;
};

const Family kMouse{"mouse", kTypeMouse, 0xFF1C,
                    [](CEmulator &e) -> CDeviceModel & { return e.AddMouse(); },
                    [] { return std::make_unique<CIlvaneMouseDevice>(); }};
const Family kKeyboard{"keyboard", kTypeKeyboard, 0xFF1C,
                       [](CEmulator &e) -> CDeviceModel & { return e.AddKeyboard(); },
                       [] { return std::make_unique<CIlvaneKeyboardDevice>(); }};
const Family kMousePad{"mousepad", kTypeMousePad, 0xFF1C,
                       [](CEmulator &e) -> CDeviceModel & { return e.AddMousePad(); },
                       [] { return std::make_unique<CIlvaneMousePadDevice>(); }};
const Family kHeadset{"headset", kTypeHeadset, 0x0C,
                      [](CEmulator &e) -> CDeviceModel & { return e.AddHeadset(); },
                      [] { return std::make_unique<CIlvaneHS6533Device>(); }};

bool WaitFor(const std::function<bool()> &done, int ms = 3000)
{
    for (int waited = 0; waited < ms; waited += 5) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// A private user folder and emulator; the factory files are the program's.
class FamilyRulesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetUserDataRoot(m_user.path());
        m_emulator = std::make_shared<CEmulator>();
        SetHidBackend(m_emulator->SharedBackend());
    }
    void TearDown() override
    {
        m_device.reset();
        for (CDeviceModel *device : m_emulator->Devices())
            device->StopActivity();
        SetHidBackend(nullptr);
    }

    // A new device object of the family, connected as the main window
    // connects it (link opened on the vendor interface, then 1001's
    // OnDeviceOpened); its lighting thread keeps running unless stopped.
    CIlvaneUSBDevice &Connect(const Family &family, CDeviceModel &model, bool keepLighting = false)
    {
        m_device = family.make();
        m_device->ApplyCatalogueRow(catalogue::DeviceRowOfType(family.type));
        std::string path;
        for (const std::string &p :
             m_emulator->Backend().Paths(m_emulator->CableInterfaceId(model))) {
            HidInterfaceInfo info;
            if (m_emulator->Backend().Describe(p, info) &&
                info.collection.caps.usagePage == family.usagePage)
                path = p;
        }
        CDeviceLink &link = m_device->Link();
        EXPECT_TRUE(link.WiredChannel().Open(path, true, true, true, false)) << family.name;
        link.SetLinkMode(CDeviceLink::kModeWired);
        link.SetOpen(true);
        m_device->OnDeviceOpened();
        if (!keepLighting)
            StopLighting(family);
        model.ClearLog();
        return *m_device;
    }

    void StopLighting(const Family &family)
    {
        if (family.type == kTypeMouse)
            static_cast<CIlvaneMouseDevice &>(*m_device).StopLightingThread();
        else if (family.type == kTypeKeyboard)
            static_cast<CIlvaneKeyboardDevice &>(*m_device).StopLightingThread();
        else if (family.type == kTypeMousePad)
            static_cast<CIlvaneMousePadDevice &>(*m_device).StopLightingThread();
        else
            static_cast<CIlvaneHS6533Device &>(*m_device).StopLightingThread();
    }

    // "macro.config" in the family's folder with one macro of events key
    // events.
    void WriteMacro(const std::filesystem::path &folder, int events)
    {
        Json::Value list;
        Json::Value item;
        item["MacroName"] = "long";
        item["Guid"] = "long";
        list["MacroInfo"].append(item);
        Json::Value file;
        file["Events"] = Json::Value(Json::arrayValue);
        for (int e = 0; e < events; ++e) {
            Json::Value ev;
            ev["Type"] = 10;
            ev["Button"] = 4;
            ev["Action"] = e % 2 == 0 ? "down" : "up";
            ev["Delay"] = "1";
            file["Events"].append(ev);
        }
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(CJsonFileUtil().writejsonFile(file, folder / "long.mac"));
        ASSERT_TRUE(CJsonFileUtil().writejsonFile(list, folder / "macro.config"));
    }

    TempDir m_user;
    std::shared_ptr<CEmulator> m_emulator;
    std::unique_ptr<CIlvaneUSBDevice> m_device;
};

std::array<std::uint8_t, 3> SlotBytes(const CDeviceModel &model, int slot)
{
    const std::vector<std::uint8_t> table = model.Memory(MemoryArea::KeyTable);
    return {table[3 * slot], table[3 * slot + 1], table[3 * slot + 2]};
}

std::array<std::uint8_t, 3> Triple(const KeyAssignment &a)
{
    return {a.type, a.param1, a.param2};
}

// What the key rules need of a family with a key table.
struct KeyFamily
{
    const Family &family;
    int position; // re-assigned to what position `like` does from the factory
    int like;
    int macroPosition; // given a macro the device cannot take
    std::function<std::vector<KeyListEntry>(CIlvaneUSBDevice &)> keyList;
    std::function<bool(CIlvaneUSBDevice &, int, const KeyAssignment &)> assign;
    std::function<int(CIlvaneUSBDevice &, int)> slotOf;
    // The flow that applies the key list with its macros; the macro result.
    std::function<int(CIlvaneUSBDevice &)> apply;
};

const std::vector<KeyFamily> &KeyFamilies()
{
    static const std::vector<KeyFamily> families = {
        {kMouse, 0, 2, 5,
         [](CIlvaneUSBDevice &d) { return static_cast<CIlvaneMouseDevice &>(d).KeyList(); },
         [](CIlvaneUSBDevice &d, int p, const KeyAssignment &a) {
             return static_cast<CIlvaneMouseDevice &>(d).SetKeyAssignment(p, a);
         },
         [](CIlvaneUSBDevice &d, int p) {
             return int(static_cast<CIlvaneMouseDevice &>(d).KeyTable().SlotOf(p));
         },
         [](CIlvaneUSBDevice &d) {
             auto &mouse = static_cast<CIlvaneMouseDevice &>(d);
             int macros = 0;
             EXPECT_EQ(mouse.ApplyKeyList(mouse.KeyList(), &macros), kLinkOk);
             return macros;
         }},
        {kKeyboard, 1, 64, 2,
         [](CIlvaneUSBDevice &d) { return static_cast<CIlvaneKeyboardDevice &>(d).KeyList(); },
         [](CIlvaneUSBDevice &d, int p, const KeyAssignment &a) {
             return static_cast<CIlvaneKeyboardDevice &>(d).SetKeyAssignment(p, a);
         },
         [](CIlvaneUSBDevice &d, int p) {
             return int(static_cast<CIlvaneKeyboardDevice &>(d).Binding().slot[p]);
         },
         [](CIlvaneUSBDevice &d) {
             const auto result = static_cast<CIlvaneKeyboardDevice &>(d).ApplyProfile();
             EXPECT_EQ(result.keyTable, kLinkOk);
             EXPECT_TRUE(result.macroKeysWithheld);
             return result.macros;
         }},
    };
    return families;
}

} // namespace

// A button given another button's function no longer holds its own, so the
// key table read at the next connection cannot tell which slot it is: the
// binding of the last key-table write is remembered, the button is found
// again and its own function can be given back.
TEST_F(FamilyRulesTest, ReassignedButtonsAreFoundAgainAtTheNextConnection)
{
    for (const KeyFamily &k : KeyFamilies()) {
        SCOPED_TRACE(k.family.name);
        CDeviceModel &model = k.family.plug(*m_emulator);
        CIlvaneUSBDevice &first = Connect(k.family, model);
        const std::vector<KeyListEntry> keys = k.keyList(first);
        ASSERT_GT(int(keys.size()), std::max(k.position, k.like));
        const KeyAssignment own = keys[std::size_t(k.position)].defaultAssignment;
        const int slot = k.slotOf(first, k.position);
        ASSERT_NE(slot, k.slotOf(first, k.like));
        ASSERT_TRUE(k.assign(first, k.position, keys[std::size_t(k.like)].defaultAssignment));
        ASSERT_EQ(first.WriteCurrentKeyTable(), kLinkOk);

        // The program starts again on the same device.
        CIlvaneUSBDevice &again = Connect(k.family, model);
        EXPECT_EQ(k.slotOf(again, k.position), slot);
        ASSERT_TRUE(k.assign(again, k.position, own));
        ASSERT_EQ(again.WriteCurrentKeyTable(), kLinkOk);
        EXPECT_EQ(SlotBytes(model, slot), Triple(own));
    }
}

// A button never points at a macro the device does not hold: when the
// macro image is refused (here: longer than the device's macro memory), the
// key table goes out with the macro buttons at their own functions.
TEST_F(FamilyRulesTest, MacroButtonsAreWithheldWhenTheMacrosDoNotArrive)
{
    for (const KeyFamily &k : KeyFamilies()) {
        SCOPED_TRACE(k.family.name);
        CDeviceModel &model = k.family.plug(*m_emulator);
        CIlvaneUSBDevice &device = Connect(k.family, model);
        WriteMacro(device.UserDataFolder(), 3000);
        device.LoadLightList(); // the macro names
        const KeyAssignment own = k.keyList(device)[std::size_t(k.macroPosition)].defaultAssignment;
        KeyAssignment macro;
        macro.type = 0x70;
        macro.param1 = 0;
        macro.param2 = 1;
        ASSERT_TRUE(k.assign(device, k.macroPosition, macro));
        EXPECT_GT(k.apply(device), 0);
        EXPECT_EQ(SlotBytes(model, k.slotOf(device, k.macroPosition)), Triple(own));
    }
}

// The settings record carries bytes of the device's own that are written
// back as they were read: they are read at connection, before anything is
// written, and a write that finds no record read reads it first or sends
// nothing.
TEST_F(FamilyRulesTest, RecordBytesWrittenBackAreTheDevicesOwn)
{
    for (const Family *family : {&kMousePad, &kHeadset}) {
        SCOPED_TRACE(family->name);
        CDeviceModel &model = family->plug(*m_emulator);
        std::array<std::uint8_t, 12> own{};
        for (std::size_t i = 0; i < own.size(); ++i)
            own[i] = std::uint8_t(0xA1 + i);
        ASSERT_TRUE(model.SetMemory(MemoryArea::Settings, 9, own));
        const auto ownBytes = [&] {
            const std::vector<std::uint8_t> area = model.Memory(MemoryArea::Settings);
            return std::vector<std::uint8_t>(area.begin() + 9, area.begin() + 21);
        };
        const std::vector<std::uint8_t> expected(own.begin(), own.end());

        CIlvaneUSBDevice &device = Connect(*family, model);
        ASSERT_EQ(device.WriteSettings(0, 0, {}), kLinkOk);
        EXPECT_EQ(ownBytes(), expected);
        // Read at connection: the write itself reads nothing.
        const std::vector<std::uint8_t> written = model.ReceivedCommands();
        EXPECT_EQ(std::count(written.begin(), written.end(), cmd::kReadParams), 0);

        // Every read at connection refused: the write reads the record first.
        model.ForceStatus(0xFF, false);
        CIlvaneUSBDevice &unread = Connect(*family, model);
        model.ClearFaults();
        ASSERT_EQ(unread.WriteSettings(0, 0, {}), kLinkOk);
        EXPECT_EQ(ownBytes(), expected);

        // Still refused at the write: nothing is written.
        model.ForceStatus(0xFF, false);
        CIlvaneUSBDevice &refused = Connect(*family, model);
        EXPECT_NE(refused.WriteSettings(0, 0, {}), kLinkOk);
        const std::vector<std::uint8_t> commands = model.ReceivedCommands();
        EXPECT_EQ(std::count(commands.begin(), commands.end(), cmd::kWriteParams), 0);
        model.ClearFaults();
    }
}

// The fades and the ring belong to the lighting thread while it runs: a new
// effect chosen on another thread has them restarted by the lighting thread,
// never under its feet.
TEST_F(FamilyRulesTest, EffectChangesRestartFadesOnTheLightingThread)
{
    constexpr int kBreathing = 2;
    constexpr int kSteady = 3;
    for (const Family *family : {&kMouse, &kMousePad, &kHeadset}) {
        SCOPED_TRACE(family->name);
        CDeviceModel &model = family->plug(*m_emulator);
        LightInfoRecord selection;
        selection.selectItem = kBreathing;
        selection.light = 4;
        selection.speed = 2;
        CIlvaneUSBDevice &device = Connect(*family, model, true);
        LightSelectionWords words = PackLightSelection(selection);
        device.SetLightSelection(words.word1, words.word2, words.word3, words.word4);

        // While the main window holds the lighting the thread draws nothing.
        device.Link().SetLightHold(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        device.Zones().SetFadeLevel(2, 99);
        selection.selectItem = kSteady;
        words = PackLightSelection(selection);
        device.SetLightSelection(words.word1, words.word2, words.word3, words.word4);
        EXPECT_EQ(device.Zones().FadeLevel(2), 99);

        device.Link().SetLightHold(false);
        EXPECT_TRUE(WaitFor([&] { return device.Zones().FadeLevel(2) == 0; }));
        StopLighting(*family);
    }
}
