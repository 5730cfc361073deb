// The macro editor and the shooting assist on the emulated mouse, offscreen:
// the real main window, its widgets clicked and typed into, and what the
// emulated mouse and the data folder end up holding.
#include "PanelPageFixture.h"
#include "assist/ShootData.h"
#include "emulator/FirmwareCore.h"
#include "emulator/MouseModel.h"
#include "macro/MacroEvent.h"
#include "macro/ui/MacroControlUI.h"
#include "mouse/IlvaneMouseDevice.h"
#include "platform/Folders.h"
#include "profile/BasicProfiledata.h"
#include "profile/JsonFileUtil.h"
#include "profile/ProfileStore.h"
#include "ui/TextResources.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QWindow>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The records of a macro or shooting image: each record's events, four
// bytes each.
std::vector<std::vector<std::array<std::uint8_t, 4>>>
Records(const std::vector<std::uint8_t> &image)
{
    std::vector<std::vector<std::array<std::uint8_t, 4>>> records;
    if (image.size() < 16 || image[0] != 0xAA || image[1] != 0x55)
        return records;
    const int count = image[4] | image[5] << 8;
    for (int r = 0; r < count; ++r) {
        const std::size_t at = image[16 + 2 * r] | image[17 + 2 * r] << 8;
        const int events = image[at] | image[at + 1] << 8;
        std::vector<std::array<std::uint8_t, 4>> record;
        for (int e = 0; e < events; ++e) {
            const std::size_t p = at + 4 + 4 * std::size_t(e);
            record.push_back({image[p], image[p + 1], image[p + 2], image[p + 3]});
        }
        records.push_back(record);
    }
    return records;
}

// Whether the key table holds a button that plays macro index.
bool TablePlaysMacro(const std::vector<std::uint8_t> &table, int index)
{
    for (std::size_t i = 0; i + 2 < table.size(); i += 3)
        if ((table[i] == 0x70 || table[i] == 0x71) && table[i + 1] == index)
            return true;
    return false;
}

using panelpage::AnswerFileDialog;
using panelpage::ConfirmMessage;

class MacroShootPanelTest : public panelpage::PanelPageTest
{
protected:
    // The window open, then the mouse added and its page shown on the macro tab.
    void SetUp() override
    {
        PanelPageTest::SetUp();
        m_leaveEdits = true;
        OpenWindow();
        if (HasFatalFailure())
            return;
        m_mouse = &m_emulator->AddMouse();
        Connect(kTypeMouse, "macro_Op_tab");
        if (HasFatalFailure())
            return;
        m_device = dynamic_cast<CIlvaneMouseDevice *>(Entry(kTypeMouse)->Device());
        ASSERT_NE(m_device, nullptr);
        m_panel = Page()->findChild<CMacroControlUI *>();
        ASSERT_NE(m_panel, nullptr);
    }
    bool Ready(int type) override
    {
        auto *mouse = dynamic_cast<CIlvaneMouseDevice *>(Entry(type)->Device());
        return mouse != nullptr && mouse->ConnectionDataRead();
    }

    // The mouse's page, its controls and edits.
    CDevicePageUI *Page() { return PanelPageTest::Page(kTypeMouse); }
    template <class T = QWidget> T *Control(const QString &name)
    {
        return PanelPageTest::Control<T>(kTypeMouse, name);
    }
    void Click(const QString &name) { PanelPageTest::Click(kTypeMouse, name); }
    void Type(QLineEdit *edit, const QString &text) { TypeInto(edit, text); }
    void Type(const QString &name, const QString &text)
    {
        PanelPageTest::Type(kTypeMouse, name, text);
    }
    QLineEdit *DelayEdit(int row)
    {
        auto *list = Control<QListWidget>("macro_action_list");
        QWidget *widget = list->itemWidget(list->item(row));
        return widget != nullptr ? widget->findChild<QLineEdit *>("macro_delay") : nullptr;
    }
    // The row's context menu, and one of its items chosen.
    void ChooseFromMenu(int row, const QString &item)
    {
        auto *list = Control<QListWidget>("macro_action_list");
        panelpage::WhenShown<QMenu>(
            [] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); },
            [item](QMenu *menu) {
                if (auto *action = menu->findChild<QAction *>(item))
                    action->trigger();
            });
        const QRect at = list->visualItemRect(list->item(row));
        emit list->customContextMenuRequested(at.center());
        Settle();
    }
    // With VORNEL_SCREENSHOTS set, the window is saved there as name.
    void Screenshot(const char *name)
    {
        const char *dir = std::getenv("VORNEL_SCREENSHOTS");
        if (dir == nullptr || *dir == 0)
            return;
        QDir().mkpath(dir);
        QTest::qWait(100);
        EXPECT_TRUE(m_window->grab().save(QString(dir) + "/" + name));
    }
    fs::path MacroFile(int index)
    {
        CMacroStore store(m_device->UserDataFolder());
        store.LoadMacroList();
        return store.MacroFilePath(index);
    }

    CMouseModel *m_mouse = nullptr;
    CIlvaneMouseDevice *m_device = nullptr;
    CMacroControlUI *m_panel = nullptr;
};

TEST_F(MacroShootPanelTest, AMacroOfThreeRowsOnASideButtonReachesTheMouse)
{
    EXPECT_EQ(ControlUtil::CurrentTab(Page(), "device_function_switch"), 1);
    EXPECT_FALSE(Control("macro_action_layout")->isEnabled());
    Click("macro_btn_name_add");
    ASSERT_EQ(Control<QListWidget>("macro_name_list")->count(), 1);
    EXPECT_TRUE(Control("macro_action_layout")->isEnabled());
    // The back side button plays macro 0 (as the key set panel assigns it):
    // from now on every saved edit sends the macro image and the key table.
    ASSERT_TRUE(m_device->SetKeyAssignment(5, KeyAssignment{5, 0x70, 0, 1}));

    // A pointer move 300 to the left is kept at 255 and shown so.
    Type("mouse_x_left_edit", "300");
    Click("macro_inset_moveleftkey_btn");
    EXPECT_EQ(Control<QLineEdit>("mouse_x_left_edit")->text(), "255");
    ASSERT_EQ(Records(m_mouse->Memory(MemoryArea::Macro)).size(), 1u);
    EXPECT_EQ(Records(m_mouse->Memory(MemoryArea::Macro))[0].size(), 1u);
    // A left click from the menu: a press and a release after the move, sent
    // like every other edit.
    ChooseFromMenu(0, "left_click");
    ASSERT_EQ(m_panel->RowCount(), 3);
    EXPECT_EQ(Records(m_mouse->Memory(MemoryArea::Macro))[0].size(), 3u);

    Type(DelayEdit(1), "120");
    // A delay typed and not yet saved moves with its row.
    DelayEdit(2)->setText("7");
    m_panel->SelectRow(2);
    Click("macro_btn_up");
    EXPECT_EQ(DelayEdit(1)->text(), "7");
    Click("macro_btn_down");
    Click("macro_btn_save");

    const Json::Value file = CJsonFileUtil().readjsonFile(MacroFile(0));
    ASSERT_EQ(file["Events"].size(), 3u);
    EXPECT_EQ(file["Events"][0]["Type"].asInt(), macro::kEventMoveHorizontal);
    EXPECT_EQ(file["Events"][0]["Button"].asInt(), 255);
    EXPECT_EQ(file["Events"][0]["Delay"].asString(), "50"); // the constant delay
    EXPECT_EQ(file["Events"][1]["Action"].asString(), "down");
    EXPECT_EQ(file["Events"][1]["Delay"].asString(), "120");
    EXPECT_EQ(file["Events"][2]["Action"].asString(), "up");
    EXPECT_EQ(file["Events"][2]["Delay"].asString(), "7");

    const auto records = Records(m_mouse->Memory(MemoryArea::Macro));
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0].size(), 3u);
    EXPECT_EQ(records[0][0], (std::array<std::uint8_t, 4>{50, 0, 0x84, 255}));
    EXPECT_EQ(records[0][1], (std::array<std::uint8_t, 4>{120, 0, 0x81, 0x01}));
    EXPECT_EQ(records[0][2], (std::array<std::uint8_t, 4>{7, 0, 0x01, 0x01}));
    EXPECT_TRUE(TablePlaysMacro(m_mouse->Memory(MemoryArea::KeyTable), 0));
    Screenshot("macro_editor.png");
}

TEST_F(MacroShootPanelTest, KeysPressedWhileRecordingBecomeRowsWithTheirDelays)
{
    Click("macro_btn_name_add");
    ASSERT_TRUE(m_device->SetKeyAssignment(5, KeyAssignment{5, 0x70, 0, 1}));
    // Keys as they reach the program's window (X key codes 38 and 56: A, B).
    QWindow *window = m_window->windowHandle();
    ASSERT_NE(window, nullptr);
    const auto key = [window](int xKeyCode, bool down, unsigned long time) {
        QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, 0, Qt::NoModifier,
                        quint32(xKeyCode), 0, 0);
        event.setTimestamp(time);
        QApplication::sendEvent(window, &event);
    };

    Click("macro_btn_starredio");
    ASSERT_TRUE(m_panel->IsRecording());
    EXPECT_FALSE(Control("macro_name_tab")->isEnabled());
    EXPECT_FALSE(ControlUtil::IsVisible(Control("macro_btn_starredio")));
    key(38, true, 1000);
    key(38, true, 1050); // held: one press
    key(38, false, 1150);
    key(56, true, 1400);
    key(56, false, 1400);
    ASSERT_EQ(m_panel->RowCount(), 4);
    const auto delays = [this] {
        std::vector<int> out;
        for (int i = 0; i < m_panel->RowCount(); ++i)
            out.push_back(macro::EventDelay(m_panel->RowEvent(i)));
        return out;
    };
    EXPECT_EQ(delays(), (std::vector<int>{150, 250, 0, 0}));
    EXPECT_EQ(m_panel->SelectedRow(), 3);

    // The stop saves the rows and sends them.
    Click("macro_btn_stopredio");
    EXPECT_FALSE(m_panel->IsRecording());
    EXPECT_TRUE(Control("macro_name_tab")->isEnabled());
    EXPECT_EQ(CJsonFileUtil().readjsonFile(MacroFile(0))["Events"].size(), 4u);
    const auto records = Records(m_mouse->Memory(MemoryArea::Macro));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0][0], (std::array<std::uint8_t, 4>{150, 0, 0x8A, 0x04}));

    // With a constant delay of 70000 typed, 65535 is used and shown; a key
    // recorded after row 0 comes with it.
    ChooseFromMenu(0, "redio_later_constant_time");
    Type("macro_fixed_time_edit", "70000");
    EXPECT_EQ(Control<QLineEdit>("macro_fixed_time_edit")->text(), "65535");
    Click("macro_btn_stopredio");
    Click("macro_check_time");
    m_panel->SelectRow(0);
    ChooseFromMenu(0, "redio_later_record_time");
    ASSERT_TRUE(m_panel->IsRecording());
    key(56, true, 2000);
    EXPECT_EQ(m_panel->RowCount(), 5);
    EXPECT_EQ(m_panel->RowEvent(1)["Button"].asInt(), 5); // B's usage
    EXPECT_EQ(macro::EventDelay(m_panel->RowEvent(1)), 65535);
    Click("macro_btn_stopredio");

    // Deleting the last macro leaves nothing to edit.
    QString asked;
    ConfirmMessage(&asked);
    Click("macro_btn_name_sub");
    EXPECT_EQ(m_panel->MacroCount(), 0);
    for (const char *name : {"macro_action_layout", "mouse_move_layout", "macro_btn_export",
                             "macro_btn_name_sub", "macro_btn_name_edit"})
        EXPECT_FALSE(Control(name)->isEnabled()) << name;
}

TEST_F(MacroShootPanelTest, DeletingAnEarlierMacroRenumbersTheButtonsOfEveryProfile)
{
    // The key set tab was opened before: its panel follows the deletion.
    Click("key_Op_tab");
    Click("macro_Op_tab");
    for (int i = 0; i < 3; ++i) {
        Click("macro_btn_name_add");
        Type("mouse_y_up_edit", QString::number(10 + i));
        Click("macro_inset_moveupkey_btn");
    }
    // Profile 1: button 5 plays macro 2, button 6 macro 1 (the one to go);
    // profile 2 is a copy of it.
    ASSERT_TRUE(m_device->SetKeyAssignment(5, KeyAssignment{5, 0x70, 2, 1}));
    ASSERT_TRUE(m_device->SetKeyAssignment(6, KeyAssignment{6, 0x70, 1, 1}));
    Click("device_copy_btn");
    const KeyAssignment sixDefault = m_device->KeyList()[6].defaultAssignment;

    Control<QListWidget>("macro_name_list")->setCurrentRow(1);
    QString asked;
    ConfirmMessage(&asked);
    Click("macro_btn_name_sub");
    EXPECT_EQ(asked, LookupText("message_text_4"));
    ASSERT_EQ(m_panel->MacroCount(), 2);
    // The key set panel offers the two macros left.
    auto *offered = Control<QComboBox>("keyset_macro_combo");
    ASSERT_EQ(offered->count(), 2);
    EXPECT_EQ(offered->itemText(0), "macro_1");
    EXPECT_EQ(offered->itemText(1), "macro_3");

    EXPECT_EQ(m_device->KeyList()[5].current.param1, 1);
    EXPECT_TRUE(m_device->KeyList()[6].current.SameFunction(sixDefault));
    CProfileStore profiles;
    profiles.SetFolders(m_device->UserDataFolder(), m_device->DefaultDataFile());
    ASSERT_EQ(profiles.GetProfileCount(), 2);
    for (int p = 0; p < 2; ++p) {
        CBasicProfiledata data;
        data.SetDefaultPath(m_device->DefaultDataFile());
        data.LoadSecondaryProfile(profiles.GetProfilePathAt(p));
        const std::vector<KeyListEntry> keys = data.GetSecondaryKeyList();
        ASSERT_GT(keys.size(), 6u);
        EXPECT_EQ(keys[5].current.type, 0x70) << p;
        EXPECT_EQ(keys[5].current.param1, 1) << p;
        EXPECT_TRUE(keys[6].current.SameFunction(sixDefault)) << p;
    }
    // The mouse plays the third macro's pull (12 up) on button 5 now.
    const auto records = Records(m_mouse->Memory(MemoryArea::Macro));
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0].size(), 1u);
    EXPECT_EQ(records[0][0][3], 12);
    EXPECT_TRUE(TablePlaysMacro(m_mouse->Memory(MemoryArea::KeyTable), 0));
    EXPECT_FALSE(TablePlaysMacro(m_mouse->Memory(MemoryArea::KeyTable), 1));
}

TEST_F(MacroShootPanelTest, EditingBulletThreeOfGunOneChangesOnlyItsBytes)
{
    Click("macro_view_option_1");
    EXPECT_EQ(ControlUtil::CurrentTab(Page(), "macro_view_switch"), 1);
    Click("shootdate_save_btn");
    const std::vector<std::uint8_t> before = m_mouse->Memory(MemoryArea::Shooting);
    ASSERT_EQ(Records(before).size(), 4u);

    Click("shoot_gun_op_1");
    Click("bullet_op_3");
    EXPECT_EQ(ControlUtil::Text(Control("bullet_select_index")), "4");
    Click("bullet_x_check"); // to the left
    Type("bullet_x_eidt", "300");
    EXPECT_EQ(Control<QLineEdit>("bullet_x_eidt")->text(), "255");
    Type("bullet_y_eidt", "12");
    Type("bullet_delay_eidt", "77");
    Click("shootdate_save_btn");
    const std::vector<std::uint8_t> after = m_mouse->Memory(MemoryArea::Shooting);
    ASSERT_EQ(after.size(), before.size());

    // Record 1 starts after the header, four offsets and record 0.
    const std::size_t record1 = 16 + 2 * 4 + 4 + 4 * 180;
    const std::size_t first = record1 + 4 + 4 * 18, last = record1 + 4 + 4 * 24;
    for (std::size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i])
            EXPECT_TRUE(i >= first && i < last) << "byte " << i << " changed";
    const auto gun1 = Records(after)[1];
    EXPECT_EQ(gun1[20], (std::array<std::uint8_t, 4>{5, 0, 0x84, 255}));
    EXPECT_EQ(gun1[21], (std::array<std::uint8_t, 4>{77, 0, 0x05, 12}));
    Screenshot("shooting_assist.png");

    // The ends of the bullet list hold.
    Click("bullet_op_29");
    Click("bullet_selected_next");
    EXPECT_EQ(ControlUtil::Text(Control("bullet_select_index")), "30");
    Click("bullet_op_0");
    Click("bullet_selected_prev");
    EXPECT_EQ(ControlUtil::Text(Control("bullet_select_index")), "1");
}

TEST_F(MacroShootPanelTest, AShootFileIsCheckedBeforeItReplacesAPatternAndResetTakesTheFactoryOne)
{
    Click("macro_view_option_1");
    Click("shoot_gun_op_2");
    const fs::path gun2 = shoot::GunFile(m_device->UserDataFolder(), 2);
    const std::string factory =
        CJsonFileUtil().readFileText(ProgramDataDir() / "DefaultData" / shoot::FileName(2));
    ASSERT_EQ(CJsonFileUtil().readFileText(gun2), factory);

    // A file of 179 events is refused with a message; nothing is written.
    Json::Value shorter = CJsonFileUtil().readjsonFile(gun2);
    shorter["Events"].resize(179);
    const fs::path bad = m_home / "short.shoot";
    ASSERT_TRUE(CJsonFileUtil().writejsonFile(shorter, bad));
    QString shown;
    AnswerFileDialog(QString::fromStdString(bad.string()));
    ConfirmMessage(&shown);
    Click("shootdate_import_btn");
    EXPECT_EQ(shown, LookupText("shoot_import_refused_text"));
    EXPECT_EQ(CJsonFileUtil().readFileText(gun2), factory);

    // Exported, edited elsewhere, imported back.
    const fs::path exported = m_home / "gun2.shoot";
    AnswerFileDialog(QString::fromStdString(exported.string()));
    Click("shootdate_export_btn");
    Json::Value edited = CJsonFileUtil().readjsonFile(exported);
    shoot::WriteBullet(edited, 0, {true, 9, true, 8, 100});
    ASSERT_TRUE(CJsonFileUtil().writejsonFile(edited, exported));
    AnswerFileDialog(QString::fromStdString(exported.string()));
    Click("shootdate_import_btn");
    EXPECT_EQ(Control<QLineEdit>("bullet_x_eidt")->text(), "9");
    EXPECT_EQ(shoot::ReadBullet(CJsonFileUtil().readjsonFile(gun2), 0).delay, 100);

    Click("shootdate_reset_btn");
    EXPECT_EQ(CJsonFileUtil().readFileText(gun2), factory);
}

} // namespace
