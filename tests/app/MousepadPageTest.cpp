// The mousepad's page in the real main window, offscreen. The mousepad has
// no settings of its own besides its lighting: its page shows the lighting
// tab alone, and a profile chosen in its strip reaches the pad.

#include "PanelPageFixture.h"

#include "emulator/MousePadModel.h"
#include "profile/BasicProfiledata.h"

#include <QComboBox>
#include <filesystem>
#include <set>

namespace {

class MousepadPageTest : public panelpage::PanelPageTest
{
};

TEST_F(MousepadPageTest, OnlyTheLightingTabAndTheChosenProfileReachesThePad)
{
    CMousePadModel &pad = m_emulator->AddMousePad();
    OpenWindow();
    Connect(kTypeMousePad);
    CDevicePageUI *page = Page(kTypeMousePad);
    EXPECT_TRUE(Control(kTypeMousePad, "deng_Op_tab")->isVisibleTo(page));
    for (const char *hidden : {"key_Op_tab", "macro_Op_tab", "system_Op_tab", "cursor_Op_tab",
                               "6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab"})
        EXPECT_FALSE(Control(kTypeMousePad, hidden)->isVisibleTo(page)) << hidden;
    const std::uint8_t factoryBrightness = pad.Record(0)[2];

    // A second profile whose lighting is dimmer.
    const std::filesystem::path folder = Entry(kTypeMousePad)->Device()->UserDataFolder();
    const auto profiles = [&folder] {
        std::set<std::filesystem::path> files;
        for (const auto &file : std::filesystem::directory_iterator(folder))
            if (file.path().extension() == ".Json")
                files.insert(file.path());
        return files;
    };
    const std::set<std::filesystem::path> before = profiles();
    Click(kTypeMousePad, "profile_fun_spread_btn");
    Click(kTypeMousePad, "device_add_btn");
    auto *combo = Control<QComboBox>(kTypeMousePad, "device_profile_combo");
    ASSERT_EQ(combo->count(), 2);
    std::filesystem::path added;
    for (const std::filesystem::path &file : profiles())
        if (before.count(file) == 0)
            added = file;
    ASSERT_FALSE(added.empty());
    {
        CBasicProfiledata profile;
        profile.SetProfilePath(added);
        profile.LoadProfile(added);
        LightInfoRecord light = profile.GetLightInfo();
        light.light = factoryBrightness == 1 ? 2 : 1;
        profile.SetLightInfo(light);
        profile.SaveProfile();
    }

    const auto choose = [&](int index) {
        combo->setCurrentIndex(index);
        QTest::qWait(600); // applied 400 ms after the choice
        Settle();
    };
    choose(1);
    EXPECT_EQ(pad.Record(0)[2], factoryBrightness == 1 ? 2 : 1);
    choose(0);
    EXPECT_EQ(pad.Record(0)[2], factoryBrightness);
}

} // namespace
