// The lighting panel, the colour window and the music window on the
// emulated devices, offscreen: real widgets clicked and typed into, and what
// the emulated devices and the user's files end up holding.
#include "PanelPageFixture.h"
#include "coordination/LightingCoordinator.h"
#include "device/DeviceLink.h"
#include "emulator/FirmwareCore.h"
#include "emulator/KeyboardModel.h"
#include "emulator/MouseModel.h"
#include "family/EntryTimers.h"
#include "keyboard/IlvaneKeyboardDevice.h"
#include "keyboard/KeyboardCodec.h"
#include "lighting/AudioStyleFile.h"
#include "lighting/ColourOptionFile.h"
#include "lighting/ui/ColorSelectWnd.h"
#include "lighting/ui/LightControlUI.h"
#include "lighting/ui/MusicWnd.h"
#include "mouse/IlvaneMouseDevice.h"
#include "platform/Folders.h"
#include "profile/JsonFileUtil.h"
#include "ui/DeviceKeyButtonUI.h"
#include "ui/SelectPanelUI.h"
#include "ui/TextResources.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QListView>
#include <QSlider>
#include <json/value.h>

namespace {

// Moves a slider one step up from value - 1, as the keyboard would.
void StepSliderTo(QSlider *slider, int value)
{
    // ASSERT_NE in a void function returns early, so a null slider ends the helper before it is
    // used. With the default single step of one, a target of 2 sets 1 and then steps to 2, so the
    // change arrives through a slider action rather than only through setValue.
    ASSERT_NE(slider, nullptr);
    slider->setValue(value - 1);
    slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}

using panelpage::TypeAndLeave;
using panelpage::TypeText;
using panelpage::WhenModal;

// Fixture for the lighting tests: SetUp opens the main window before any device exists, Ready
// overrides the base fixture's readiness test, and the helpers look up a device page's controls by
// object name and wait on the emulated device's settings record.
class LightPanelTest : public panelpage::PanelPageTest
{
protected:
    // The window is open before any device is added.
    void SetUp() override
    {
        // The base SetUp has to run first; OpenWindow relies on what it prepares.
        PanelPageTest::SetUp();
        OpenWindow();
    }
    // Connected, its profile loaded and the first contact over.
    bool Ready(int type) override
    {
        // All four must hold. The link is open, a profile name is known, the device-opened timer
        // is no longer armed and the entry's worker is idle. The && chain checks them in that
        // order and stops at the first false one.
        return Entry(type)->Device()->Link().IsOpen() &&
               !Entry(type)->Device()->GetProfileName().empty() &&
               !m_window->TimerArmed(Entry(type), kTimerDeviceOpened) && Entry(type)->WorkerIdle();
    }
    void ChooseItem(int type, const QString &combo, int index)
    {
        // A missing control, or one that is not a QComboBox, is skipped without failing.
        // setCurrentIndex emits currentIndexChanged, so the panel reacts as it would to a user's
        // choice.
        if (auto *box = Control<QComboBox>(type, combo))
            box->setCurrentIndex(index);
    }
    bool Enabled(int type, const QString &name)
    {
        // A control that is not found counts as disabled. isEnabled is also false when any
        // ancestor is disabled, so a disabled layout disables every control inside it.
        QWidget *w = Control(type, name);
        return w != nullptr && w->isEnabled();
    }
    bool Shown(int type, const QString &name)
    {
        QWidget *w = Control(type, name);
        // isHidden reflects only an explicit hide on the widget itself, so this works offscreen
        // even when the page is not visible; a control inside a hidden parent still counts as
        // shown.
        return w != nullptr && !w->isHidden();
    }
    // Waits until the emulated device's settings record has byte at == value.
    static bool RecordHolds(const CDeviceModel &model, std::size_t at, int value)
    {
        // qWaitFor processes events and re-reads a fresh copy of record 0 on every poll, for up to
        // 2000 ms. The size check keeps a short record from being indexed past its end.
        return QTest::qWaitFor(
            [&] {
                const std::vector<std::uint8_t> r = model.Record(0);
                return r.size() > at && r[at] == value;
            },
            2000);
    }
};

// The mouse is added to the emulator before it is connected; the dynamic_cast below yields null,
// and the test stops, if the selected device is not the mouse class.
TEST_F(LightPanelTest, MouseEffectBrightnessAndColourReachTheMouseAndItsPreview)
{
    CMouseModel &mouse = m_emulator->AddMouse();
    Connect(kTypeMouse);
    auto *device = dynamic_cast<CIlvaneMouseDevice *>(m_window->SelectedDevice());
    ASSERT_NE(device, nullptr);

    // Effect index 3 is chosen; the record's byte 1 is expected to hold the device's code for it,
    // not the index itself.
    ChooseItem(kTypeMouse, "light_combo_modeSelect", 3);
    StepSliderTo(Control<QSlider>(kTypeMouse, "deng_light_slider"), 2);
    const int code = device->LightLists().EffectCode(3, 3);
    // Byte 1 of record 0 holds the effect code and byte 2 the brightness set by the slider.
    EXPECT_TRUE(RecordHolds(mouse, 1, code));
    EXPECT_TRUE(RecordHolds(mouse, 2, 2));
    // Steady light: colour and brightness, no speed, direction or cycling.
    EXPECT_TRUE(Enabled(kTypeMouse, "deng_color_layout"));
    EXPECT_TRUE(Enabled(kTypeMouse, "colorpallet_layout"));
    EXPECT_FALSE(Enabled(kTypeMouse, "deng_speed_layout"));
    EXPECT_FALSE(Enabled(kTypeMouse, "deng_fx_layout"));
    EXPECT_FALSE(Enabled(kTypeMouse, "deng_7color_check"));
    // One device only: no synchronised lighting on offer.
    EXPECT_FALSE(Shown(kTypeMouse, "deng_same_mode"));

    // A typed colour is kept within 0..255 and lands in the record; the
    // preview follows.
    TypeAndLeave(Control<QLineEdit>(kTypeMouse, "deng_edit_R"), "300");
    // An empty green edit becomes 0 once focus leaves it, as checked below.
    TypeAndLeave(Control<QLineEdit>(kTypeMouse, "deng_edit_G"), "");
    TypeAndLeave(Control<QLineEdit>(kTypeMouse, "deng_edit_B"), "0");
    // Only digits, three at most, get into the edits.
    TypeText(Control<QLineEdit>(kTypeMouse, "deng_edit_B"), "-4x2.75");
    EXPECT_EQ(Control<QLineEdit>(kTypeMouse, "deng_edit_B")->text(), "427");
    TypeAndLeave(Control<QLineEdit>(kTypeMouse, "deng_edit_B"), "0");
    // The 300 typed into red was clamped to 255 when focus left the edit.
    EXPECT_EQ(Control<QLineEdit>(kTypeMouse, "deng_edit_R")->text(), "255");
    EXPECT_EQ(Control<QLineEdit>(kTypeMouse, "deng_edit_G")->text(), "0");
    // Bytes 6, 7 and 8 of the record hold red, green and blue.
    EXPECT_TRUE(RecordHolds(mouse, 6, 255));
    EXPECT_TRUE(RecordHolds(mouse, 7, 0));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Page(kTypeMouse)->ShownLight("light_14") == QColor(255, 0, 0); }, 1000));

    // The colour window: green typed past 255 shows 255, blue left empty 0.
    WhenModal<CColorSelectWnd>([](CColorSelectWnd *wnd) {
        TypeAndLeave(wnd->FindControl<QLineEdit>("color_edit_r"), "10");
        TypeAndLeave(wnd->FindControl<QLineEdit>("color_edit_g"), "300");
        TypeAndLeave(wnd->FindControl<QLineEdit>("color_edit_b"), "");
        EXPECT_EQ(wnd->FindControl<QLineEdit>("color_edit_g")->text(), "255");
        EXPECT_EQ(wnd->FindControl<QLineEdit>("color_edit_b")->text(), "0");
        // Only OK commits the picked colour to the panel and the device.
        wnd->FindControl<QAbstractButton>("okbtn")->click();
    });
    Press(kTypeMouse, "deng_colordp_btn");
    EXPECT_TRUE(RecordHolds(mouse, 6, 10));
    EXPECT_TRUE(RecordHolds(mouse, 7, 255));
    EXPECT_TRUE(RecordHolds(mouse, 8, 0));
    // The panel's own green edit takes the colour from the window.
    EXPECT_EQ(Control<QLineEdit>(kTypeMouse, "deng_edit_G")->text(), "255");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Page(kTypeMouse)->ShownLight("light_14") == QColor(10, 255, 0); }, 1000));
    // A pick near the palette's top left corner: red.
    QTest::mouseClick(Control(kTypeMouse, "deng_Color_Pallet"), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const std::vector<std::uint8_t> r = mouse.Record(0);
            // Green and blue are only bounded below 16, because the pixel one step in from the
            // corner need not be pure red.
            return r[6] == 255 && r[7] < 16 && r[8] < 16;
        },
        2000));
    EXPECT_EQ(Control<QLineEdit>(kTypeMouse, "deng_edit_R")->text(), "255");
    // The profile keeps the selection.
    EXPECT_EQ(device->LightSelection().selectItem, 3);
}

TEST_F(LightPanelTest, EffectsPastTheListAndMissingControlsAreHarmless)
{
    // A panel made alone, with no device or main window behind it.
    CLightControlUI panel;
    panel.SetFamilyType(2);
    panel.SetLists({"light_effect_wave", "light_effect_steady"}, {1, 1}, 0, 4, 4);
    LightInfoRecord selection;
    // Index 200 is far past the two-effect list: no effect counts as selected, and the brightness
    // and colour layouts are disabled.
    selection.selectItem = 200;
    panel.SetSelection(selection);
    EXPECT_EQ(panel.SelectedEffect(), -1);
    EXPECT_FALSE(panel.Control("deng_light_layout")->isEnabled());
    EXPECT_FALSE(panel.Control("deng_color_layout")->isEnabled());
    // A quick colour index out of range gives 0, while index 0 gives a real colour.
    EXPECT_EQ(panel.QuickColour(99), 0u);
    EXPECT_NE(panel.QuickColour(0), 0u);

    // A layout without its controls: setters do nothing, getters give their
    // defaults, the audio operations do not throw.
    qDeleteAll(panel.Content()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    panel.SetSelection(selection);
    panel.SetAudioLight(AudioLightRecord{}, 1);
    int mode = -1;
    panel.GetAudioLight(true, &mode);
    // mode is -1 beforehand and is expected back as 1, the mode given to SetAudioLight, even
    // without controls.
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(panel.SelectedEffect(), -1);
    EXPECT_EQ(panel.SelectedCustomGroup(), -1);
    EXPECT_EQ(panel.SelectedBoardMode(), -1);
    // With no palette, the colour reads as opaque black, alpha 0xFF and zero channels.
    EXPECT_EQ(panel.PaletteColour(), 0xFF000000u);
    // Index 0 was non-zero before the controls went, so quick colours come from the controls.
    EXPECT_EQ(panel.QuickColour(0), 0u);
    // These two only have to return; an exception would fail the test.
    panel.EffectChosen();
    panel.ColourEditLeft(0);
}

// Effects the device lacks keep their places in the effect list (an item's
// index is its effect) but cannot be chosen; the list's popup is not made
// before it is opened.
TEST_F(LightPanelTest, EffectsTheDeviceLacksAreLeftOutOfTheList)
{
    CLightControlUI panel;
    panel.SetFamilyType(2);
    // The flags mark which effects the device has; the middle one is missing.
    panel.SetLists({"light_effect_wave", "light_effect_steady", "light_effect_breath"}, {1, 0, 1},
                   0, 4, 4);
    auto *combo = qobject_cast<QComboBox *>(panel.Control("light_combo_modeSelect"));
    ASSERT_NE(combo, nullptr);
    // The missing effect still takes a row, so row index and effect index stay equal.
    ASSERT_EQ(combo->count(), 3);
    // Neither the combo nor the window has an item view yet, which shows the popup list is made
    // lazily.
    EXPECT_TRUE(combo->findChildren<QAbstractItemView *>().isEmpty());
    EXPECT_TRUE(panel.window()->findChildren<QListView *>().isEmpty());

    LightInfoRecord selection;
    selection.selectItem = 0;
    panel.SetSelection(selection);
    // From effect 0, one step down skips the missing effect at 1 and lands on 2.
    QTest::keyClick(combo, Qt::Key_Down); // passes over the missing effect
    EXPECT_EQ(panel.SelectedEffect(), 2);

    // The panel is shown first so that showPopup has a visible combo to open from.
    panel.show();
    combo->showPopup();
    auto *list = qobject_cast<QListView *>(combo->view());
    ASSERT_NE(list, nullptr);
    // Row hiding in the popup follows the availability flags 1, 0, 1.
    EXPECT_FALSE(list->isRowHidden(0));
    EXPECT_TRUE(list->isRowHidden(1));
    EXPECT_FALSE(list->isRowHidden(2));
    combo->hidePopup();

    // A new list numbers its rows anew.
    panel.SetLists({"light_effect_wave", "light_effect_steady"}, {0, 1}, 0, 4, 4);
    combo->showPopup();
    // The same view pointer is used again, so the popup's view outlives SetLists.
    EXPECT_TRUE(list->isRowHidden(0));
    EXPECT_FALSE(list->isRowHidden(1));
    combo->hidePopup();
}

TEST_F(LightPanelTest, SameEffectOnEveryDeviceIsOfferedWithTwoDevices)
{
    m_emulator->AddMouse();
    m_emulator->AddKeyboard();
    Connect(kTypeKeyboard);
    Connect(kTypeMouse);
    // Effect index 2 has a same-effect form, so the button is expected once two devices are
    // connected.
    ChooseItem(kTypeMouse, "light_combo_modeSelect", 2);
    ASSERT_TRUE(Shown(kTypeMouse, "deng_same_mode"));
    // The count is taken beforehand so that only a begin caused by this press satisfies the wait.
    const unsigned before = m_window->Lighting().Sync().BeginsHandled();
    Press(kTypeMouse, "deng_same_mode");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return m_window->Lighting().Sync().BeginsHandled() > before; }, 2000));
    // Effects without a same-effect form do not offer it.
    ChooseItem(kTypeMouse, "light_combo_modeSelect", 7);
    EXPECT_FALSE(Shown(kTypeMouse, "deng_same_mode"));
}

TEST_F(LightPanelTest, ColourWindowCollectsTheChosenPresetInTheSelectedSquare)
{
    CColorSelectWnd wnd;
    // The window starts at colour (1, 2, 3).
    wnd.SetInitial(QColor(1, 2, 3), false);
    // The options are copied before the clicks, to compare with the file afterwards.
    const ColourOptions before = wnd.Options();
    wnd.FindControl<QAbstractButton>("collect_color_option_3")->click();
    // 0xFF010203 is the initial (1, 2, 3) with an opaque alpha.
    EXPECT_EQ(wnd.CurrentColour(), 0xFF010203u); // an empty square keeps the colour
    // With square 3 armed by the collect click, choosing preset 5 both sets the current colour and
    // fills square 3 with it.
    wnd.FindControl<QAbstractButton>("color_option_5")->click();
    EXPECT_EQ(wnd.CurrentColour(), before.presets[5] | 0xFF000000u);
    // The options are loaded again from the file, so the collected square and the preset choice
    // must have been written to disk.
    const ColourOptions saved = CColourOptionFile().Load();
    EXPECT_TRUE(saved.filled[3]);
    EXPECT_EQ(saved.collected[3], before.presets[5] | 0xFF000000u);
    EXPECT_EQ(saved.presetSelected, 5);
    // Without the seven-colour choice the option is hidden and off.
    wnd.EnableSevenColour(false);
    EXPECT_TRUE(wnd.FindControl("7color_layout")->isHidden());
    EXPECT_FALSE(wnd.SevenColour());
}

TEST_F(LightPanelTest, KeyboardEffectsBoardModeAndAudioLighting)
{
    CKeyboardModel &keyboard = m_emulator->AddKeyboard();
    Connect(kTypeKeyboard);
    // For the keyboard, effect index 17 is stored as 17 in byte 1.
    ChooseItem(kTypeKeyboard, "light_combo_modeSelect", 17);
    EXPECT_TRUE(RecordHolds(keyboard, 1, 17));
    EXPECT_TRUE(Shown(kTypeKeyboard, "light_combo_ZZCCmodeSelectLayout"));
    EXPECT_FALSE(Shown(kTypeKeyboard, "deng_speed_layout"));
    EXPECT_FALSE(Enabled(kTypeKeyboard, "light_color_layout"));
    // The board mode goes to byte 18 of the record.
    ChooseItem(kTypeKeyboard, "light_combo_ZZCCmodeSelect", 2);
    EXPECT_TRUE(RecordHolds(keyboard, 18, 2));

    // Audio lighting is saved in the profile; nothing goes to the keyboard.
    ChooseItem(kTypeKeyboard, "light_combo_modeSelect", 29);
    // The keyboard takes the audio effect as a program-driven mode.
    EXPECT_TRUE(RecordHolds(keyboard, 1, kProgramDrivenMode));
    EXPECT_TRUE(Shown(kTypeKeyboard, "light_combo_AudiomodeSelectLayout"));
    // The record is copied after the program-driven mode is in place; later comparisons with it
    // show that audio edits leave the keyboard's record untouched.
    const std::vector<std::uint8_t> record = keyboard.Record(0);
    // Audio mode 3 disables both audio colour layouts.
    ChooseItem(kTypeKeyboard, "light_combo_audiomodeSelect", 3);
    EXPECT_FALSE(Enabled(kTypeKeyboard, "light_audiocolor_layout"));
    EXPECT_FALSE(Enabled(kTypeKeyboard, "audiocolorpallet_layout"));
    auto *device = dynamic_cast<CIlvaneKeyboardDevice *>(m_window->SelectedDevice());
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return device->AudioLight().audioMode == 3; }, 2000));
    const Json::Value profile = CJsonFileUtil().readjsonFile(device->GetProfileName());
    // The text search relies on the styled writer's " : " separator between key and value.
    EXPECT_EQ(profile.toStyledString().find("\"AudioMode\" : 3") != std::string::npos, true);
    EXPECT_EQ(keyboard.Record(0), record);

    // The background colour, then the foreground colour, edited in turn.
    ChooseItem(kTypeKeyboard, "light_combo_audiomodeSelect", 0);
    EXPECT_TRUE(Enabled(kTypeKeyboard, "light_audiocolor_layout"));
    // The background check makes the following colour edits go to the background colour.
    Press(kTypeKeyboard, "audio_BkColor_check");
    TypeAndLeave(Control<QLineEdit>(kTypeKeyboard, "deng_audioedit_R"), "300");
    EXPECT_EQ(Control<QLineEdit>(kTypeKeyboard, "deng_audioedit_R")->text(), "255");
    EXPECT_TRUE(QTest::qWaitFor([&] { return device->AudioLight().bkRed == 255; }, 2000));
    Press(kTypeKeyboard, "audio_FgColor_check");
    // After the switch to foreground, preset 2 sets the foreground to (255, 255, 0). bkRed staying
    // 255 shows the background was left alone.
    Press(kTypeKeyboard, "audiocolor_option_2"); // yellow
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const AudioLightRecord a = device->AudioLight();
            return a.colorType == 1 && a.fgRed == 255 && a.fgGreen == 255 && a.fgBlue == 0 &&
                   a.bkRed == 255;
        },
        2000));
    EXPECT_EQ(Control<QLineEdit>(kTypeKeyboard, "deng_audioedit_G")->text(), "255");
    EXPECT_EQ(keyboard.Record(0), record);
}

TEST_F(LightPanelTest, AnEffectChosenOnTheKeyboardItselfIsShownByThePanelAndThePreview)
{
    CKeyboardModel &keyboard = m_emulator->AddKeyboard();
    Connect(kTypeKeyboard);
    // The panel's selected device, held as the base device class.
    CIlvaneUSBDevice *device = m_window->SelectedDevice();
    // Settings are changed on the device only after its notification channel is open, waiting up
    // to 5000 ms.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return device->NotificationChannelOpen(kTypeKeyboard); }, 5000));
    // Steady red without colour cycling, set with the keyboard's own keys.
    keyboard.ChangeSettingOnDevice(5, 0);
    keyboard.ChangeSettingOnDevice(6, 255);
    keyboard.ChangeSettingOnDevice(7, 0);
    keyboard.ChangeSettingOnDevice(8, 0);
    keyboard.ChangeSettingOnDevice(1, 6);
    auto *combo = Control<QComboBox>(kTypeKeyboard, "light_combo_modeSelect");
    // The panel's effect combo is expected to follow the device within 3000 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return combo->currentIndex() == 6; }, 3000));
    EXPECT_FALSE(Enabled(kTypeKeyboard, "deng_speed_layout"));
    EXPECT_EQ(Control<QLineEdit>(kTypeKeyboard, "deng_edit_R")->text(), "255");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Page(kTypeKeyboard)->ShownLight("light_22") == QColor(255, 0, 0); }, 1000))
        << qPrintable(Page(kTypeKeyboard)->ShownLight("light_22").name());
}

TEST_F(LightPanelTest, PickedAndBandedKeysArePaintedInTheChosenCustomGroup)
{
    CKeyboardModel &keyboard = m_emulator->AddKeyboard();
    Connect(kTypeKeyboard);
    // Effect index 20 shows the custom-group controls; group 2 then lands in byte 25.
    ChooseItem(kTypeKeyboard, "light_combo_modeSelect", 20);
    EXPECT_TRUE(Shown(kTypeKeyboard, "lightcustom_layout"));
    ChooseItem(kTypeKeyboard, "light_combo_custommodeSelect", 2);
    EXPECT_TRUE(RecordHolds(keyboard, 25, 2));
    TypeAndLeave(Control<QLineEdit>(kTypeKeyboard, "deng_edit_R"), "12");
    TypeAndLeave(Control<QLineEdit>(kTypeKeyboard, "deng_edit_G"), "34");
    TypeAndLeave(Control<QLineEdit>(kTypeKeyboard, "deng_edit_B"), "56");

    const auto groupColour = [&](int group, int position) {
        // Each custom group takes 512 bytes of the colour area, with three bytes per LED. For
        // group 2, a key on LED n is read at 1024 + 3n, where n is found through the factory slot
        // of the key's position.
        const std::vector<std::uint8_t> colours = keyboard.Memory(MemoryArea::Colour);
        const std::size_t at =
            std::size_t(group) * 512 +
            3 * std::size_t(CKeyboardModel::FactoryLed(CKeyboardModel::FactorySlot(position)));
        return std::vector<int>{colours[at], colours[at + 1], colours[at + 2]};
    };
    const std::vector<int> painted{12, 34, 56};
    for (int position : {1, 22, 43})
        Press(kTypeKeyboard, QStringLiteral("key_%1").arg(position));
    for (int position : {1, 22, 43})
        EXPECT_TRUE(QTest::qWaitFor([&] { return groupColour(2, position) == painted; }, 2000))
            << position;
    // Key 64 was not pressed, so it does not carry the painted colour yet.
    EXPECT_NE(groupColour(2, 64), painted);

    // The rubber band over one key paints it.
    auto *band = Page(kTypeKeyboard)->findChild<CSelectPanelUI *>();
    auto *key = Control(kTypeKeyboard, "key_64");
    ASSERT_NE(band, nullptr);
    // A 4 by 4 rectangle, 4 pixels in from key_64's corner, mapped into the band's coordinates so
    // it lies over that one key only.
    const QRect rect(key->mapTo(band, QPoint(4, 4)), QSize(4, 4));
    // FinishSelection is called directly, without a mouse drag.
    band->FinishSelection(rect);
    EXPECT_TRUE(QTest::qWaitFor([&] { return groupColour(2, 64) == painted; }, 2000));

    // Dark keys paint black.
    Press(kTypeKeyboard, "custom_off_color_btn");
    Press(kTypeKeyboard, "key_1");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return groupColour(2, 1) == std::vector<int>{0, 0, 0};
        },
        2000));
}

TEST_F(LightPanelTest, MusicWindowEditsTheStylesAndClosesOnlyItself)
{
    CKeyboardModel &keyboard = m_emulator->AddKeyboard();
    (void)keyboard;
    Connect(kTypeKeyboard);
    // The stored styles before any edit, as the baseline for both checks.
    const AudioStyleSet before = CAudioStyleFile().Load();

    // The system's close ends the window only; nothing is saved.
    WhenModal<CMusicWnd>([](CMusicWnd *wnd) { wnd->close(); });
    Press(kTypeKeyboard, "music_setting_btn");
    // Closing the music window must leave the main window open.
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(CAudioStyleFile().Load(), before);

    WhenModal<CMusicWnd>([](CMusicWnd *wnd) {
        // The second tab is selected style 1; the slider sets that style's first value to 7.
        wnd->FindControl<QAbstractButton>("audio_select_tab2")->click();
        StepSliderTo(wnd->FindControl<QSlider>("audio_r_slider"), 7);
        TypeAndLeave(wnd->FindControl<QLineEdit>("audio_edit_name3"), "");
        // An emptied name edit gets style 2's default name when focus leaves it.
        EXPECT_EQ(wnd->FindControl<QLineEdit>("audio_edit_name3")->text(),
                  CMusicWnd::DefaultName(2));
        wnd->FindControl<QAbstractButton>("okbtn")->click();
    });
    Press(kTypeKeyboard, "music_setting_btn");
    AudioStyleSet expected = before;
    expected.selected = 1;
    expected.values[1][0] = 7;
    // Names that were empty are expected to be saved with their defaults too, not only the one
    // emptied here.
    for (int i = 0; i < 4; ++i)
        if (expected.names[std::size_t(i)].empty() || i == 2)
            expected.names[std::size_t(i)] = CMusicWnd::DefaultName(i).toStdString();
    EXPECT_EQ(CAudioStyleFile().Load(), expected);

    CMusicWnd wnd;
    wnd.ApplyDpi(100);
    // A DPI of 100 is expected to read back as 96.
    EXPECT_EQ(wnd.Dpi(), 96);
}

} // namespace
