#pragma once

// Device objects of every family on emulated devices, with the program's own
// factory data and a private user data folder, opened as the main window
// opens them, and registered in a coordinator's roster.

#include "coordination/LightingCoordinator.h"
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
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

class CoordinationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::unsetenv("VORNEL_DATA_DIR"); // the factory data beside the test
        SetUserDataRoot(m_user.path());
        m_emulator = std::make_shared<CEmulator>();
        SetHidBackend(m_emulator->SharedBackend());
    }

    void TearDown() override
    {
        m_coordinator.reset();
        m_devices.clear();
        for (CDeviceModel *device : m_emulator->Devices())
            device->StopActivity();
        SetHidBackend(nullptr);
    }

    // A device object of the family of typeCode, opened on a new emulated
    // device, its profile loaded, in the roster.
    template <class Device> Device &Attach(int typeCode, CDeviceModel &model)
    {
        auto device = std::make_unique<Device>();
        Device &d = *device;
        d.ApplyCatalogueRow(catalogue::DeviceRowOfType(typeCode));
        const std::string path = VendorPath(m_emulator->CableInterfaceId(model));
        EXPECT_FALSE(path.empty());
        EXPECT_TRUE(d.Link().WiredChannel().Open(path, true, true, true, false));
        d.Link().SetLinkMode(CDeviceLink::kModeWired);
        d.Link().SetOpen(true);
        d.OnDeviceOpened();
        m_models[&d] = &model;
        m_coordinator->Roster().Add(&d);
        m_devices.push_back(std::move(device));
        return d;
    }

    CIlvaneKeyboardDevice &AttachKeyboard()
    {
        return Attach<CIlvaneKeyboardDevice>(kTypeKeyboard, m_emulator->AddKeyboard());
    }
    CIlvaneMouseDevice &AttachMouse()
    {
        return Attach<CIlvaneMouseDevice>(kTypeMouse, m_emulator->AddMouse());
    }
    CIlvaneMousePadDevice &AttachMousePad()
    {
        return Attach<CIlvaneMousePadDevice>(kTypeMousePad, m_emulator->AddMousePad());
    }

    std::string VendorPath(int id)
    {
        for (const std::string &path : m_emulator->Backend().Paths(id)) {
            HidInterfaceInfo info;
            if (m_emulator->Backend().Describe(path, info) &&
                info.collection.caps.usagePage == 0xFF1C)
                return path;
        }
        return {};
    }

    // The user picks an effect on the device's page: stored, saved, written.
    static void Choose(CIlvaneUSBDevice &device, int effect)
    {
        LightInfoRecord s = device.LightSelection();
        s.selectItem = std::uint8_t(effect);
        const LightSelectionWords w = PackLightSelection(s);
        device.SetLightSelection(w.word1, w.word2, w.word3, w.word4);
        device.SaveProfile();
        device.LoadLightSettings();
        device.WriteSettings(0, 0, {1, 1920, 1080, 0, 0});
    }

    // The effect code byte of the settings record the emulated device holds.
    std::uint8_t HeldEffectCode(CIlvaneUSBDevice &device)
    {
        CDeviceModel &model = *m_models.at(&device);
        return model.Record(model.ActiveRecord()).at(1);
    }

    // Every file under the user data folder with its contents.
    std::map<std::string, std::string> UserFiles() const
    {
        std::map<std::string, std::string> files;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(m_user.path()))
            if (entry.is_regular_file()) {
                std::ifstream in(entry.path(), std::ios::binary);
                std::ostringstream text;
                text << in.rdbuf();
                files[entry.path().string()] = text.str();
            }
        return files;
    }

    static bool WaitFor(const std::function<bool()> &done, int ms = 5000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    TempDir m_user;
    std::shared_ptr<CEmulator> m_emulator;
    std::vector<std::unique_ptr<CIlvaneUSBDevice>> m_devices;
    std::map<CIlvaneUSBDevice *, CDeviceModel *> m_models;
    // Made after the devices' storage, gone before them.
    std::unique_ptr<CLightingCoordinator> m_coordinator = std::make_unique<CLightingCoordinator>();
};
