// The device pages on the emulated devices, offscreen: the real main window,
// its real widgets clicked and typed into, and what the emulated devices end
// up holding.
#include "PanelPageFixture.h"
#include "device/DeviceLink.h"
#include "emulator/FirmwareCore.h"
#include "emulator/KeyboardModel.h"
#include "emulator/MouseModel.h"
#include "family/IlvaneUSBDevice.h"
#include "lighting/ui/ColorSelectWnd.h"
#include "macro/MacroEvent.h"
#include "macro/MacroStore.h"
#include "mouse/IlvaneMouseDevice.h"
#include "mouse/ui/MousePerformanceUI.h"
#include "mouse/ui/MousePointerUI.h"
#include "profile/ui/DeviceProfileUI.h"
#include "ui/ControlUtil.h"
#include "ui/DeviceKeyButtonUI.h"
#include "ui/DevicePictureUI.h"
#include "ui/DpiScaler.h"
#include "ui/LightLayerUI.h"
#include "ui/TextResources.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QSlider>
#include <filesystem>

namespace {

// Mouse settings record: stage i's slider position at 16 + 9 i, report rate
// index at 11. Keyboard record: Windows-key lock at 21, polling rate at 22.
int MouseStagePosition(const CMouseModel &mouse, int stage)
{
    const std::vector<std::uint8_t> record = mouse.Record(0);
    const std::size_t at = 14 + 9 * std::size_t(stage) + 2;
    return record.size() > at + 1 ? record[at] | record[at + 1] << 8 : -1;
}

using panelpage::AddMacroOfEvents;
using panelpage::AnswerFileDialog;
using panelpage::ConfirmMessage;
using panelpage::WhenModal;

class PageRoutingTest : public panelpage::PanelPageTest
{
protected:
    // The window is open before any device is added.
    void SetUp() override
    {
        PanelPageTest::SetUp();
        m_leaveEdits = true;
        OpenWindow();
    }

    CDeviceProfileUI *Strip(int type) { return Page(type)->findChild<CDeviceProfileUI *>(); }
    // The keyboard, added after the mouse, is in the device list and ready.
    bool KeyboardListed()
    {
        return QTest::qWaitFor(
            [&] {
                return Entry(kTypeKeyboard) != nullptr && Entry(kTypeKeyboard)->IsEntryVisible() &&
                       Ready(kTypeKeyboard);
            },
            8000);
    }
    void ChooseProfile(int type, int index)
    {
        auto *combo = Control<QComboBox>(type, "device_profile_combo");
        combo->setCurrentIndex(index);
        // Applied 400 ms after the choice.
        QTest::qWait(600);
        Settle();
    }
};

TEST_F(PageRoutingTest, DpiStageTypedOnThePerformanceTabReachesTheMouse)
{
    CMouseModel &mouse = m_emulator->AddMouse();
    Connect(kTypeMouse);
    Click(kTypeMouse, "system_Op_tab");
    EXPECT_EQ(ControlUtil::CurrentTab(Page(kTypeMouse), "device_function_switch"), 3);
    // The factory profile holds 2400 DPI in stage 2 (position 22).
    EXPECT_EQ(Control<QLineEdit>(kTypeMouse, "DPI_edit_2")->text(), "2400");

    Type(kTypeMouse, "DPI_edit_2", "1600");
    EXPECT_EQ(MouseStagePosition(mouse, 2), 14);
    EXPECT_EQ(Control<QSlider>(kTypeMouse, "DPI_slider_2")->value(), 14);

    // Typed values outside the sensor's range are kept at its ends and shown so.
    Type(kTypeMouse, "DPI_edit_2", "99999");
    EXPECT_EQ(Control<QLineEdit>(kTypeMouse, "DPI_edit_2")->text(), "26000");
    EXPECT_EQ(MouseStagePosition(mouse, 2), 153);
    Type(kTypeMouse, "DPI_edit_2", "abc");
    EXPECT_EQ(Control<QLineEdit>(kTypeMouse, "DPI_edit_2")->text(), "200");
    EXPECT_EQ(MouseStagePosition(mouse, 2), 0);

    // Stage 4 becomes the active one, the report rate 500 Hz.
    Click(kTypeMouse, "DPI_select_check_4");
    Click(kTypeMouse, "polling_rate_option_2");
    EXPECT_EQ(mouse.Record(0)[12], 4);
    EXPECT_EQ(mouse.Record(0)[11], 2);
    // An unchecked stage is skipped by the mouse.
    Click(kTypeMouse, "DPI_enable_check_3");
    EXPECT_EQ(mouse.Record(0)[14 + 9 * 3], 0);

    // The colour of stage 1 comes from the colour window.
    WhenModal<CColorSelectWnd>([](CColorSelectWnd *wnd) {
        wnd->SetInitial(QColor(10, 20, 30), false);
        wnd->FindControl<QAbstractButton>("okbtn")->click();
    });
    Click(kTypeMouse, "DPI_color_option_1");
    const std::vector<std::uint8_t> record = mouse.Record(0);
    EXPECT_EQ(std::vector<std::uint8_t>(record.begin() + 14 + 9 + 6, record.begin() + 14 + 9 + 9),
              (std::vector<std::uint8_t>{10, 20, 30}));
}

// The panels of tabs a user has not opened, and of pages not shown, are
// built when they are first opened; they then show the device's values, and
// filling them sends the device nothing.
TEST_F(PageRoutingTest, APanelIsBuiltWhenItsTabIsFirstOpened)
{
    CMouseModel &mouse = m_emulator->AddMouse();
    m_emulator->AddKeyboard();
    Connect(kTypeMouse);
    ASSERT_TRUE(KeyboardListed());
    for (CDevicePanelUI *panel : Page(kTypeKeyboard)->findChildren<CDevicePanelUI *>())
        EXPECT_EQ(panel->IsBuilt(), qobject_cast<CDeviceProfileUI *>(panel) != nullptr)
            << panel->metaObject()->className();
    // Nor is its picture with the key and light buttons, though the keyboard
    // knows its buttons from the page's names.
    auto *keyboard = Entry(kTypeKeyboard)->Device();
    EXPECT_FALSE(Page(kTypeKeyboard)->findChild<CDevicePictureUI *>()->IsBuilt());
    EXPECT_EQ(Page(kTypeKeyboard)->findChild<CDeviceKeyButtonUI *>(), nullptr);
    ASSERT_GT(keyboard->LightButtons().size(), 100u);
    EXPECT_EQ(keyboard->LightButtons()[1], "light_1");
    EXPECT_TRUE(Page(kTypeKeyboard)->IsButtonVisible("light_1"));
    auto *performance = Page(kTypeMouse)->findChild<CMousePerformanceUI *>();
    ASSERT_NE(performance, nullptr);
    EXPECT_FALSE(performance->IsBuilt());
    EXPECT_EQ(ControlUtil::Find(Page(kTypeMouse), "DPI_edit_2"), nullptr);

    mouse.ClearLog();
    Click(kTypeMouse, "system_Op_tab");
    EXPECT_TRUE(performance->IsBuilt());
    EXPECT_EQ(Control<QLineEdit>(kTypeMouse, "DPI_edit_2")->text(), "2400");
    EXPECT_TRUE(Control(kTypeMouse, "DPI_edit_2")->isVisible());
    for (std::uint8_t command : mouse.ReceivedCommands())
        EXPECT_NE(command, cmd::kWriteParams);

    // Showing the keyboard builds its picture: the lights the keyboard bound
    // while it was not shown are there and show its effect's colours (not
    // only the white they start with).
    Entry(kTypeKeyboard)->SelectOption()->click();
    EXPECT_TRUE(Page(kTypeKeyboard)->findChild<CDevicePictureUI *>()->IsBuilt());
    auto *light = Control(kTypeKeyboard, "light_1");
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(Page(kTypeKeyboard)->IsButtonVisible("light_1"));
    QColor shown;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            shown = Page(kTypeKeyboard)->ShownLight("light_1");
            return shown.isValid() && shown != QColor(Qt::white);
        },
        3000));
    EXPECT_NE(Control(kTypeKeyboard, "key_1"), nullptr);
    // One layer draws all the lights: light_1's place on it has its colour.
    auto *layer = Page(kTypeKeyboard)->findChild<CLightLayerUI *>();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(layer->Lights().size(), 125u);
    shown = Page(kTypeKeyboard)->ShownLight("light_1"); // drawn as it is now

    const QImage drawn = layer->grab(light->geometry()).toImage();
    int lit = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor c = QColor::fromRgba(qUnpremultiply(drawn.pixel(x, y)));
            if (c.alpha() > 16 && std::abs(c.red() - shown.red()) < 24 &&
                std::abs(c.green() - shown.green()) < 24 && std::abs(c.blue() - shown.blue()) < 24)
                ++lit;
        }
    EXPECT_GT(lit, 0) << "light_1 not drawn in " << shown.name().toStdString();

    // A panel built later into a page scaled for the display is scaled too.
    QWidget scaled, plain;
    DpiScaler::Apply(&scaled, 192);
    auto *big = new CMousePointerUI(&scaled);
    auto *small = new CMousePointerUI(&plain);
    auto *bigSlider = big->Control<QSlider>("pointer_speed_slider");
    auto *smallSlider = small->Control<QSlider>("pointer_speed_slider");
    ASSERT_TRUE(bigSlider != nullptr && smallSlider != nullptr);
    EXPECT_EQ(bigSlider->minimumWidth(), 2 * smallSlider->minimumWidth());
    EXPECT_GT(smallSlider->minimumWidth(), 0);
}

// Only the page on screen keeps its device drawn: a hidden page's picture
// lets its image and its keys' looks go and draws them again, the same, when
// shown again.
TEST_F(PageRoutingTest, AHiddenPageLetsItsPictureGoAndDrawsItAgainWhenShown)
{
    m_emulator->AddMouse();
    m_emulator->AddKeyboard();
    Connect(kTypeMouse);
    ASSERT_TRUE(KeyboardListed());
    const auto picture = [this](int type) -> QLabel * {
        for (auto *label : Page(type)->findChildren<QLabel *>())
            if (ControlUtil::BkImage(label).contains("device_pic/"))
                return label;
        return nullptr;
    };
    QLabel *mouse = picture(kTypeMouse);
    ASSERT_NE(mouse, nullptr);
    ASSERT_FALSE(mouse->pixmap().isNull());
    const QImage drawn = mouse->grab().toImage();

    Entry(kTypeKeyboard)->SelectOption()->click();
    ASSERT_NE(picture(kTypeKeyboard), nullptr);
    EXPECT_FALSE(picture(kTypeKeyboard)->pixmap().isNull());
    EXPECT_TRUE(mouse->pixmap().isNull());
    // Its keys let the looks they keep go too, and draw them again the same.
    auto *key = Control(kTypeKeyboard, "key_1");
    ASSERT_NE(key, nullptr);
    const QImage keyDrawn = key->grab().toImage();

    Entry(kTypeMouse)->SelectOption()->click();
    EXPECT_TRUE(picture(kTypeKeyboard)->pixmap().isNull());
    ASSERT_FALSE(mouse->pixmap().isNull());
    EXPECT_EQ(mouse->grab().toImage(), drawn);
    Entry(kTypeKeyboard)->SelectOption()->click();
    EXPECT_EQ(key->grab().toImage(), keyDrawn);
}

// A change the mouse refuses does not stay saved as if it had landed: the
// profile is put back, the page shows the mouse's value again and the user
// is told.
TEST_F(PageRoutingTest, AChangeTheMouseRefusesIsPutBack)
{
    CMouseModel &mouse = m_emulator->AddMouse();
    Connect(kTypeMouse);
    Click(kTypeMouse, "system_Op_tab");
    auto *device = dynamic_cast<CIlvaneMouseDevice *>(Entry(kTypeMouse)->Device());
    const std::uint16_t before = device->DpiStages()[2].x;
    const auto fileText = [this] {
        QFile file(QString::fromStdString(Strip(kTypeMouse)->Store().GetSelectedPath().string()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray saved = fileText();
    ASSERT_FALSE(saved.isEmpty());

    QString shown;
    ConfirmMessage(&shown);
    mouse.ForceStatus(0xFF, false);
    Type(kTypeMouse, "DPI_edit_2", "1600");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 10000));
    mouse.ForceStatus(0, false);
    EXPECT_TRUE(shown.contains(LookupText("settings_not_applied_text")));
    EXPECT_TRUE(shown.contains(LookupText("settings_put_back_text")));
    EXPECT_EQ(fileText(), saved); // put back byte for byte
    EXPECT_EQ(device->DpiStages()[2].x, before);
    EXPECT_EQ(Control<QLineEdit>(kTypeMouse, "DPI_edit_2")->text(), "2400");
    EXPECT_EQ(MouseStagePosition(mouse, 2), 22);
}

TEST_F(PageRoutingTest, PointerValuesStayInTheProfile)
{
    CMouseModel &mouse = m_emulator->AddMouse();
    Connect(kTypeMouse);
    Click(kTypeMouse, "cursor_Op_tab");
    EXPECT_EQ(ControlUtil::CurrentTab(Page(kTypeMouse), "device_function_switch"), 2);
    auto *speed = Control<QSlider>(kTypeMouse, "pointer_speed_slider");
    EXPECT_EQ(speed->value(), 10);
    mouse.ClearLog();
    speed->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    Click(kTypeMouse, "scrolls_page_check");
    auto *device = dynamic_cast<CIlvaneMouseDevice *>(Entry(kTypeMouse)->Device());
    EXPECT_EQ(device->SystemSettings().mouseSpeed, 11);
    EXPECT_EQ(device->SystemSettings().scrollPage, 1);
    // Nothing of it is written to the mouse (its lighting thread streams
    // frames and the status is read meanwhile).
    for (std::uint8_t command : mouse.ReceivedCommands())
        EXPECT_NE(command, cmd::kWriteParams);
}

TEST_F(PageRoutingTest, KeyboardPollingRateAndWinLockReachTheKeyboard)
{
    CKeyboardModel &keyboard = m_emulator->AddKeyboard();
    Connect(kTypeKeyboard);
    Click(kTypeKeyboard, "system_Op_tab");
    Click(kTypeKeyboard, "polling_rate_option_1");
    EXPECT_EQ(keyboard.Record(0)[22], 1);
    Click(kTypeKeyboard, "winlockflag_option");
    EXPECT_EQ(keyboard.Record(0)[21], 1);
    Click(kTypeKeyboard, "winlockflag_option");
    EXPECT_EQ(keyboard.Record(0)[21], 0);
    // The repeat delay is kept in the profile and not sent.
    keyboard.ClearLog();
    Click(kTypeKeyboard, "repeat_delay_check_2");
    EXPECT_TRUE(keyboard.Received().empty());
    EXPECT_TRUE(Control(kTypeKeyboard, "repeat_delay_time_label1")
                    ->property("text")
                    .toString()
                    .contains("750"));
}

TEST_F(PageRoutingTest, ProfilesCreatedRenamedSelectedAndDeletedDriveTheMouse)
{
    CMouseModel &mouse = m_emulator->AddMouse();
    Connect(kTypeMouse);
    Click(kTypeMouse, "system_Op_tab");
    Type(kTypeMouse, "DPI_edit_2", "1600"); // profile1: 1600 DPI
    auto *combo = Control<QComboBox>(kTypeMouse, "device_profile_combo");
    ASSERT_EQ(combo->count(), 1);

    Click(kTypeMouse, "profile_fun_spread_btn");
    EXPECT_TRUE(Strip(kTypeMouse)->IsProfileMenuShown());
    Click(kTypeMouse, "device_add_btn");
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentIndex(), 0);

    ChooseProfile(kTypeMouse, 1); // the new profile: factory 2400 DPI
    EXPECT_EQ(MouseStagePosition(mouse, 2), 22);
    EXPECT_EQ(Control<QLineEdit>(kTypeMouse, "DPI_edit_2")->text(), "2400");

    Type(kTypeMouse, "device_profile_name_edit", "Sniper");
    Click(kTypeMouse, "device_profile_edit_save_btn");
    EXPECT_EQ(combo->itemText(1), "Sniper");

    ChooseProfile(kTypeMouse, 0);
    EXPECT_EQ(MouseStagePosition(mouse, 2), 14);
    ChooseProfile(kTypeMouse, 1);
    EXPECT_EQ(MouseStagePosition(mouse, 2), 22);

    // Deleting the profile in use hands the mouse the one selected after it.
    Click(kTypeMouse, "device_sub_btn");
    ASSERT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0), "profile1");
    EXPECT_EQ(MouseStagePosition(mouse, 2), 14);
}

TEST_F(PageRoutingTest, ButtonsOfAMacroThatDoesNotFitAreWithheldOnActivation)
{
    CMouseModel &mouse = m_emulator->AddMouse();
    Connect(kTypeMouse);
    auto *device = dynamic_cast<CIlvaneMouseDevice *>(Entry(kTypeMouse)->Device());
    // A macro of 700 events (the mouse holds 2048 bytes, four per event) on button 5.
    ASSERT_NO_FATAL_FAILURE(AddMacroOfEvents(device->UserDataFolder(), 700));
    ASSERT_TRUE(device->SetKeyAssignment(5, KeyAssignment{0, 0x70, 0, 1}));
    Click(kTypeMouse, "device_copy_btn");

    QString shown;
    ConfirmMessage(&shown);
    ChooseProfile(kTypeMouse, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }));
    EXPECT_TRUE(shown.contains(LookupText("macro_keys_withheld_text")));
    const std::vector<std::uint8_t> table = mouse.Memory(MemoryArea::KeyTable);
    for (std::size_t i = 0; i + 2 < table.size(); i += 3)
        EXPECT_TRUE(table[i] != 0x70 && table[i] != 0x71) << "slot " << i / 3;
}

TEST_F(PageRoutingTest, AMouseProfileImportedIntoTheKeyboardIsRefused)
{
    m_emulator->AddMouse();
    m_emulator->AddKeyboard();
    Connect(kTypeMouse);
    const QString exported = QString::fromStdString((m_home / "mouse-profile.json").string());
    AnswerFileDialog(exported);
    Click(kTypeMouse, "device_export_btn");
    ASSERT_TRUE(std::filesystem::exists(exported.toStdString()));

    Connect(kTypeKeyboard);
    auto *combo = Control<QComboBox>(kTypeKeyboard, "device_profile_combo");
    const int before = combo->count();
    QString shown;
    AnswerFileDialog(exported);
    ConfirmMessage(&shown);
    Click(kTypeKeyboard, "device_import_btn");
    EXPECT_EQ(shown, LookupText("profile_import_family_text"));
    EXPECT_EQ(combo->count(), before);

    // The mouse takes its own profile back.
    const int mouseBefore = Control<QComboBox>(kTypeMouse, "device_profile_combo")->count();
    Connect(kTypeMouse);
    AnswerFileDialog(exported);
    Click(kTypeMouse, "device_import_btn");
    EXPECT_EQ(Control<QComboBox>(kTypeMouse, "device_profile_combo")->count(), mouseBefore + 1);
}

TEST_F(PageRoutingTest, TheStripShowsTheTabsOfItsDeviceType)
{
    const char *const tabs[] = {"deng_Op_tab",   "key_Op_tab",       "macro_Op_tab",
                                "system_Op_tab", "cursor_Op_tab",    "6533_voice_Op_tab",
                                "magic_Op_tab",  "Virtual7.1_Op_tab"};
    struct Case
    {
        int type;
        const char *shown; // one flag per tab
    };
    const Case cases[] = {
        {2, "11111000"}, {6, "11111000"}, {1, "11110000"}, {3, "10000000"}, {7, "10000111"}};
    for (const Case &c : cases) {
        CDeviceProfileUI strip;
        strip.SetDeviceType(c.type);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(ControlUtil::IsVisible(strip.Control(tabs[i])), c.shown[i] == '1')
                << c.type << " " << tabs[i];
        EXPECT_TRUE(strip.SelectTab(4));
        EXPECT_EQ(strip.SelectedTab(), 4);
        EXPECT_FALSE(strip.SelectTab(9));
    }
}

} // namespace
