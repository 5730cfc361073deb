#pragma once

// What the mouse and mousepad device tests share: emulated devices on the
// process's HID back-end, a private program data folder with factory files
// written by the test, a private user data folder, and opening a device
// object's link the way the main window does.

#include "device/EmulatedHidBackend.h"
#include "device/HidBackend.h"
#include "emulator/Emulator.h"
#include "family/IlvaneUSBDevice.h"
#include "platform/Folders.h"
#include "platform/MessageQueue.h"
#include "profile/JsonFileUtil.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A list entry's timers, as the tests drive them: each id runs a function.
class CTestTimers : public ITimerTarget
{
public:
    std::function<void(unsigned id)> onTimer;
    void OnTimer(unsigned id) override
    {
        if (onTimer)
            onTimer(id);
    }
};

class EmulatedDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("VORNEL_DATA_DIR", m_program.path().c_str(), 1);
        SetUserDataRoot(m_user.path());
        std::filesystem::create_directories(m_program / "DefaultData");
        WriteDefaultLight();
        m_emulator = std::make_shared<CEmulator>();
        SetHidBackend(m_emulator->SharedBackend());
    }

    void TearDown() override
    {
        for (CDeviceModel *device : m_emulator->Devices())
            device->StopActivity();
        SetHidBackend(nullptr);
        ::unsetenv("VORNEL_DATA_DIR");
    }

    // The path of the collection of interface id with this usage page.
    std::string CollectionPath(int id, std::uint16_t usagePage)
    {
        for (const std::string &path : m_emulator->Backend().Paths(id)) {
            HidInterfaceInfo info;
            if (m_emulator->Backend().Describe(path, info) &&
                info.collection.caps.usagePage == usagePage)
                return path;
        }
        return {};
    }

    static constexpr std::uint16_t kVendorPage = 0xFF1C;
    static constexpr std::uint16_t kConsumerPage = 0x0C;

    // Opens the device's link on the model's cable or receiver, as the main
    // window does after it matched the interface.
    void OpenLink(CIlvaneUSBDevice &device, CDeviceModel &model, bool wireless)
    {
        const int id =
            wireless ? m_emulator->ReceiverInterfaceId(model) : m_emulator->CableInterfaceId(model);
        const std::string path = CollectionPath(id, kVendorPage);
        ASSERT_FALSE(path.empty());
        CDeviceLink &link = device.Link();
        CHidDevice &channel = wireless ? link.WirelessChannel() : link.WiredChannel();
        ASSERT_TRUE(channel.Open(path, true, true, true, false));
        link.SetLinkMode(wireless ? CDeviceLink::kModeWireless : CDeviceLink::kModeWired);
        link.SetOpen(true);
    }

    std::string ConsumerPath(CDeviceModel &model, bool wireless)
    {
        return CollectionPath(wireless ? m_emulator->ReceiverInterfaceId(model)
                                       : m_emulator->CableInterfaceId(model),
                              kConsumerPage);
    }

    void WriteJson(const std::filesystem::path &path, const Json::Value &value)
    {
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(CJsonFileUtil().writejsonFile(value, path));
    }

    // Built-in effects of the keyboard (0), mouse (1) and mousepad (2). The
    // codes differ from the numbers so that a test sees the translation.
    static std::vector<int> MouseEffectCodes() { return {7, 1, 2, 0, 4, 5, 6, 3, 8, 9}; }
    static std::vector<int> PadEffectCodes() { return {0, 1, 2, 3, 4, 9, 6, 7, 8}; }

    void WriteDefaultLight()
    {
        Json::Value root;
        const std::vector<int> families[3] = {{0}, MouseEffectCodes(), PadEffectCodes()};
        for (int d = 0; d < 3; ++d) {
            Json::Value list(Json::arrayValue);
            for (std::size_t i = 0; i < families[d].size(); ++i) {
                Json::Value e;
                e["LightName"] = "light_name_" + std::to_string(i);
                e["visible"] = 1;
                e["value"] = families[d][i];
                list.append(e);
            }
            root["DefaultLightName"].append(list);
            root["AreaLightName"].append(Json::Value(Json::arrayValue));
        }
        WriteJson(m_program / "DefaultData" / "default_light.json", root);
    }

    CMessageQueue m_queue;
    CTestTimers m_timers;
    TempDir m_program;
    TempDir m_user;
    std::shared_ptr<CEmulator> m_emulator;
};
