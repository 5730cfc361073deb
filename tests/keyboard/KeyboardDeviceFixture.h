/*
 * Before each test, default data is written into the program folder: a light list built from
 * KeyboardModeCodes and a profile carrying every position's default key triple. The keyboard
 * object is created on that data with a recording scheduler, and the read-settings timer is routed
 * back into it. Tests add an emulated keyboard, Connect it, then inspect received commands with
 * Sent or key-table bytes with SlotBytes; WriteMacros stocks the user folder for macro tests. The
 * scheduler pointer is borrowed from the device, which owns it and is destroyed in TearDown.
 */
#pragma once

// The keyboard device tests' fixture: a keyboard object on the emulated
// keyboard with a mode code list that translates, a recording effect
// scheduler and the helpers that read the emulated keyboard's memory.

#include "mouse/EmulatedDeviceFixture.h"

#include "device/DeviceCatalogue.h"
#include "keyboard/IlvaneKeyboardDevice.h"

#include <algorithm>
#include <atomic>
#include <mutex>

// Effect number i of the keyboard takes mode code i, except 3 and 9, which
// swap, so that a test sees the translation both ways.
inline std::vector<int> KeyboardModeCodes()
{
    // 31 codes: codes[3] is 9, codes[9] is 3, and each other entry equals its index.
    std::vector<int> codes;
    for (int i = 0; i <= 30; ++i)
        codes.push_back(i == 3 ? 9 : i == 9 ? 3 : i);
    return codes;
}

// Records what the keyboard object hands its effect scheduler.
class CRecordingScheduler : public IKeyboardEffectScheduler
{
public:
    // ResetEffect only counts, and Advance always returns 5 without drawing.
    void ResetEffect(CZoneState &, const LightInfoRecord &) override { ++resets; }
    int Advance(CZoneState &, const LightInfoRecord &) override { return 5; }
    void KeyReaction(CZoneState &, const LightInfoRecord &, int position, int action) override
    {
        // The list is guarded here and in Reactions(), which returns a copy, so a test can read it
        // while reactions are still being added.
        std::lock_guard lock(m_lock);
        reactions.push_back({position, action});
    }
    void AudioBands(std::span<const std::int32_t>) override {}
    void ExternalColour(std::span<const std::int32_t>) override {}

    std::vector<std::pair<int, int>> Reactions()
    {
        std::lock_guard lock(m_lock);
        return reactions;
    }
    // Atomic so the test can read it without taking m_lock.
    std::atomic<int> resets{0};

private:
    std::mutex m_lock;
    std::vector<std::pair<int, int>> reactions;
};

using Commands = std::vector<std::uint8_t>;

// The commands a model received, the pieces of a chunked command counted once.
inline Commands Sent(const CDeviceModel &model)
{
    Commands all = model.ReceivedCommands();
    // std::unique merges only adjacent equal entries, so a command sent again after a different
    // one is still listed twice.
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

// Macro assignment as the key table encodes it: type 0x70, param1 the macro number, param2 1.
inline KeyAssignment Macro(int number)
{
    KeyAssignment a;
    a.type = 0x70;
    a.param1 = static_cast<std::uint8_t>(number);
    a.param2 = 1;
    return a;
}

class KeyboardDeviceTest : public EmulatedDeviceTest
{
protected:
    void SetUp() override
    {
        EmulatedDeviceTest::SetUp();
        Json::Value root;
        Json::Value list(Json::arrayValue);
        // One entry per mode code in KeyboardModeCodes order, value equal to the code.
        for (int code : KeyboardModeCodes()) {
            Json::Value e;
            e["LightName"] = "light_name_" + std::to_string(code);
            e["visible"] = 1;
            e["value"] = code;
            list.append(e);
        }
        // The list is appended as an element, so it sits nested inside the DefaultLightName array.
        root["DefaultLightName"].append(list);
        root["AreaLightName"].append(Json::Value(Json::arrayValue));
        WriteJson(m_program / "DefaultData" / "default_light.json", root);

        Json::Value entry;
        entry["LightInfo"]["SelectItem"] = 6;
        entry["LightInfo"]["Light"] = 4;
        entry["LightInfo"]["Speed"] = 2;
        // One KeyList entry per position, the packed default triple stored as both the assignment
        // and the default.
        for (int p = 0; p < kKeyPositionCount; ++p) {
            Json::Value key;
            key["Assignment"] = Json::Int(DefaultTripleOfPosition(p).Pack());
            key["DefaultAssignment"] = key["Assignment"];
            entry["KeyList"].append(key);
        }
        Json::Value file;
        file["Device"].append(entry);
        WriteJson(m_program / "DefaultData" / "keyboard.Json", file);

        m_device = std::make_unique<CIlvaneKeyboardDevice>();
        m_device->ApplyCatalogueRow(catalogue::DeviceRowOfType(kTypeKeyboard));
        m_device->SetMainWindow(&m_queue);
        m_device->SetEntryTimerTarget(&m_timers);
        auto scheduler = std::make_unique<CRecordingScheduler>();
        // Raw pointer taken before ownership moves to the device; it stays valid until TearDown
        // resets m_device.
        m_scheduler = scheduler.get();
        m_device->SetEffectScheduler(std::move(scheduler));
        m_timers.onTimer = [this](unsigned id) {
            // Other timer ids are ignored; ReloadPending is sampled before ReadDeviceSettings, so
            // m_reloadSeen holds the flag as the timer found it.
            if (id == CIlvaneKeyboardDevice::kTimerReadSettings) {
                m_reloadSeen = m_device->ReloadPending();
                m_device->ReadDeviceSettings();
                ++m_readBacks;
            }
        };
    }

    void TearDown() override
    {
        // The device, pointed at the fixture's queue and timers in SetUp, is destroyed before the
        // base fixture tears down.
        m_device.reset();
        EmulatedDeviceTest::TearDown();
    }

    CKeyboardModel &AddKeyboard(bool wireless = false) { return m_emulator->AddKeyboard(wireless); }

    // Opens the link and runs the connection, lighting thread stopped.
    void Connect(CKeyboardModel &keyboard, bool wireless = false)
    {
        OpenLink(*m_device, keyboard, wireless);
        m_device->OnDeviceOpened();
        // The lighting thread is stopped so only the test drives lighting, and the log is cleared
        // so Sent shows only commands sent after connecting.
        m_device->StopLightingThread();
        keyboard.ClearLog();
    }

    std::filesystem::path Folder() const { return m_user.path() / "keyboard"; }

    // "macro.config" with one macro per entry of events; macro i's events
    // are key (Type 10) events of button i + 4.
    void WriteMacros(const std::vector<int> &events)
    {
        // For {2, 3}: k0.mac holds button 4 down then up with delays "1" and "2", k1.mac holds
        // button 5 down, up, down with delays 1 to 3, and macro.config lists macro_0 and macro_1
        // with their guids in that order.
        Json::Value list;
        for (std::size_t i = 0; i < events.size(); ++i) {
            const std::string guid = "k" + std::to_string(i);
            Json::Value item;
            item["MacroName"] = "macro_" + std::to_string(i);
            item["Guid"] = guid;
            list["MacroInfo"].append(item);
            Json::Value file;
            file["Events"] = Json::Value(Json::arrayValue);
            for (int e = 0; e < events[i]; ++e) {
                Json::Value ev;
                ev["Type"] = 10;
                ev["Button"] = int(i) + 4;
                ev["Action"] = e % 2 == 0 ? "down" : "up";
                ev["Delay"] = std::to_string(e + 1);
                file["Events"].append(ev);
            }
            WriteJson(Folder() / (guid + ".mac"), file);
        }
        WriteJson(Folder() / "macro.config", list);
    }

    std::array<std::uint8_t, 3> SlotBytes(const CKeyboardModel &keyboard, int slot)
    {
        // Three key-table bytes per slot: type, then the two parameters.
        const auto table = keyboard.Memory(MemoryArea::KeyTable);
        return {table[3 * slot], table[3 * slot + 1], table[3 * slot + 2]};
    }

    std::unique_ptr<CIlvaneKeyboardDevice> m_device;
    CRecordingScheduler *m_scheduler = nullptr;
    // Atomic because the timer callback writes them while the test thread reads them.
    std::atomic<int> m_readBacks{0};
    std::atomic<bool> m_reloadSeen{false};
};
