// The effects the keyboard cannot run itself (29 audio, 30 external colour),
// computed by the keyboard object's lighting and streamed to an emulated
// keyboard.
#include "mouse/EmulatedDeviceFixture.h"

#include "family/DeviceFakes.h"

#include "device/DeviceCatalogue.h"
#include "keyboard/IlvaneKeyboardDevice.h"
#include "keyboard/KeyboardEffectScheduler.h"

#include <chrono>
#include <thread>

namespace {

class KeyboardEffectsOnDevice : public EmulatedDeviceTest
{
protected:
    void SetUp() override
    {
        EmulatedDeviceTest::SetUp();
        // Every effect number is its own mode code.
        Json::Value root;
        Json::Value list(Json::arrayValue);
        for (int code = 0; code <= 30; ++code) {
            Json::Value e;
            e["LightName"] = "light_name_" + std::to_string(code);
            e["visible"] = 1;
            e["value"] = code;
            list.append(e);
        }
        root["DefaultLightName"].append(list);
        root["AreaLightName"].append(Json::Value(Json::arrayValue));
        WriteJson(m_program / "DefaultData" / "default_light.json", root);
        Json::Value entry;
        entry["LightInfo"]["SelectItem"] = 6;
        entry["LightInfo"]["Light"] = 4;
        Json::Value file;
        file["Device"].append(entry);
        WriteJson(m_program / "DefaultData" / "keyboard.Json", file);

        m_device = std::make_unique<CIlvaneKeyboardDevice>();
        m_device->ApplyCatalogueRow(catalogue::DeviceRowOfType(kTypeKeyboard));
        m_device->SetMainWindow(&m_queue);
        auto scheduler = std::make_unique<CKeyboardEffectScheduler>(m_device->Zones());
        m_scheduler = scheduler.get();
        m_device->SetEffectScheduler(std::move(scheduler));
    }

    void TearDown() override
    {
        m_device.reset();
        EmulatedDeviceTest::TearDown();
    }

    void Connect(CKeyboardModel &keyboard)
    {
        OpenLink(*m_device, keyboard, false);
        m_device->OnDeviceOpened();
    }

    void Select(int effect)
    {
        LightInfoRecord s = m_device->LightSelection();
        s.selectItem = std::uint8_t(effect);
        s.light = 4;
        s.speed = 4;
        m_device->SetLightInfo(s);
    }

    // The colour the keyboard received for page position p.
    std::array<int, 3> Received(const CKeyboardModel &keyboard, int p)
    {
        const auto frame = keyboard.Memory(MemoryArea::LightFrame);
        const int led = m_device->Binding().led[p];
        return {frame[3 * led], frame[3 * led + 1], frame[3 * led + 2]};
    }

    std::unique_ptr<CIlvaneKeyboardDevice> m_device;
    CKeyboardEffectScheduler *m_scheduler = nullptr;
};

TEST_F(KeyboardEffectsOnDevice, LightingThreadStreamsTheExternalColour)
{
    CKeyboardModel &keyboard = m_emulator->AddKeyboard(false);
    Connect(keyboard);
    Select(30);
    const std::int32_t colour[6] = {100, 150, 200, 0, 0, 0};
    m_device->OnAudioFrameEnd(colour, 6);
    // The lighting thread started on connection draws the frames and
    // streams them.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (Received(keyboard, 118) != std::array<int, 3>{99, 149, 199} &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    m_device->StopLightingThread();
    for (int p : {0, 51, 105, 118})
        EXPECT_EQ(Received(keyboard, p), (std::array<int, 3>{99, 149, 199})) << p;
}

TEST_F(KeyboardEffectsOnDevice, AudioBarsReachTheKeys)
{
    // The effect's time is this clock's: the ticks it counts do not depend
    // on how fast the machine runs the test.
    CFakeClock clock;
    m_device->Zones().SetClock(clock);
    CKeyboardModel &keyboard = m_emulator->AddKeyboard(false);
    Connect(keyboard);
    m_device->StopLightingThread();
    AudioLightRecord record;
    record.fgRed = 255;
    record.bkBlue = 255;
    m_scheduler->SetAudioRecord(record);
    Select(29);
    std::int32_t bands[25];
    std::fill(std::begin(bands), std::end(bands), 2000);
    m_device->OnAudioFrame(bands, 100);
    // The audio steps every 2 ticks of 2 ms.
    for (int i = 0; i < 4; ++i) {
        clock.now += 3;
        m_scheduler->Advance(m_device->Zones(), m_device->LightSelection());
    }
    m_device->SendLightFrame();
    // Rows 1-5 under the bar, the function-key row uncovered and dark.
    EXPECT_EQ(Received(keyboard, 105), (std::array<int, 3>{253, 0, 0}));
    EXPECT_EQ(Received(keyboard, 42), (std::array<int, 3>{253, 0, 0}));
    EXPECT_EQ(Received(keyboard, 0), (std::array<int, 3>{0, 0, 255 * 255 / 256}));
}

} // namespace
