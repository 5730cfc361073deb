/*
 * Shared base for the headset device tests, built on the mouse tests' emulated-device fixture.
 * SetUp writes a one-device factory profile and a four-list light file into the program's
 * DefaultData folder before it builds the device, binds it to the fixture's queue and timers, and
 * routes the settings-read timer back into the device. Messages the device posts are collected
 * under a lock, and Messages() returns a copy. TearDown drops the device before the base fixture's
 * own teardown, so the device never outlives the queue and timers it holds pointers to.
 */
#pragma once

// What the headset tests share: the emulated-device fixture of the mouse
// tests with the headset's factory profile and light list, and a headset
// device object bound to the test's message queue and timers.

#include "mouse/EmulatedDeviceFixture.h"

#include "device/DeviceCatalogue.h"
#include "headset/IlvaneHS6533Device.h"

#include <atomic>
#include <memory>
#include <vector>

class HeadsetTest : public EmulatedDeviceTest
{
protected:
    // The headset's built-in effects 0-8 go out as codes 20-28, so a test
    // sees the translation.
    static int CodeOf(int effect) { return 20 + effect; }

    // The profile holds a single Device entry; its values are what the device starts from when it
    // loads the profile.
    void SetUp() override
    {
        EmulatedDeviceTest::SetUp();
        WriteHeadsetLightList();
        Json::Value entry;
        entry["LightInfo"]["SelectItem"] = 3;
        entry["LightInfo"]["Light"] = 4;
        entry["LightInfo"]["Speed"] = 4;
        entry["SystemSetStages"]["EqType"] = 1;
        entry["SystemSetStages"]["MicInSelect"] = 1;
        entry["SystemSetStages"]["MicInValue"] = 50;
        entry["SystemSetStages"]["MicMoniterSelect"] = 1;
        entry["SystemSetStages"]["MicMoniterValue"] = 20;
        entry["SystemSetStages"]["MagicType"] = 1;
        entry["CustomEQNameInfo"] = Json::Value(Json::arrayValue);
        Json::Value file;
        file["Device"].append(entry);
        WriteJson(m_program / "DefaultData" / "HD.Json", file);

        // The device is built only after both files are written, so it reads the test's own data.
        m_device = std::make_unique<CIlvaneHS6533Device>();
        m_device->ApplyCatalogueRow(catalogue::DeviceRowOfType(kTypeHeadset));
        m_device->SetMainWindow(&m_queue);
        m_device->SetEntryTimerTarget(&m_timers);
        // The settings-read timer leads to ReadDeviceSettings. This is how the delayed read-back
        // after a headset notification reaches the device in the tests.
        m_timers.onTimer = [this](unsigned id) {
            if (id == CIlvaneHS6533Device::kTimerReadSettings)
                m_device->ReadDeviceSettings();
        };
        // Records every posted message with its wParam. The lock is needed because the handler and
        // Messages() may run on different threads.
        m_queue.SetHandler([this](unsigned msg, WParam w, LParam) -> LParam {
            std::lock_guard lock(m_messagesLock);
            m_messages.emplace_back(msg, unsigned(w));
            return 0;
        });
    }

    void TearDown() override
    {
        m_device.reset();
        EmulatedDeviceTest::TearDown();
    }

    void WriteHeadsetLightList()
    {
        Json::Value root;
        for (int d = 0; d < 4; ++d) {
            Json::Value list(Json::arrayValue);
            for (int i = 0; i < 9; ++i) {
                Json::Value e;
                e["LightName"] = "light_name_" + std::to_string(i);
                e["visible"] = 1;
                // Only the fourth list uses the codes 20-28, so a test can tell whether the device
                // translated an effect: item 4 there reads as 24.
                e["value"] = d == 3 ? CodeOf(i) : i;
                list.append(e);
            }
            root["DefaultLightName"].append(list);
            root["AreaLightName"].append(Json::Value(Json::arrayValue));
        }
        WriteJson(m_program / "DefaultData" / "default_light.json", root);
    }

    // Returns a copy taken under the lock, so callers can iterate it while the handler keeps
    // appending.
    std::vector<std::pair<unsigned, unsigned>> Messages()
    {
        std::lock_guard lock(m_messagesLock);
        return m_messages;
    }

    std::unique_ptr<CIlvaneHS6533Device> m_device;
    std::mutex m_messagesLock;
    std::vector<std::pair<unsigned, unsigned>> m_messages; // message, wParam
};
