// The key set panel on the emulated mouse and keyboard, offscreen: buttons
// picked on the picture, functions chosen and keys pressed as a user does
// (the keys come through the window, as on a desktop without X11), then
// what the devices hold and what vornelctl reads back.
#include "PanelPageFixture.h"
#include "cli/Vornelctl.h"
#include "emulator/FirmwareCore.h"
#include "emulator/KeyboardModel.h"
#include "emulator/MouseModel.h"
#include "macro/MacroEvent.h"
#include "macro/MacroStore.h"
#include "macro/ui/KeySetControlUI.h"
#include "mouse/IlvaneMouseDevice.h"
#include "platform/Folders.h"
#include "ui/TextResources.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QWindow>
#include <sstream>

namespace {

// Linux key codes (the X key code is 8 more).
enum : unsigned { kKeyA = 30, kKeyB = 48, kKeyX = 45, kLeftCtrl = 29, kLeftShift = 42 };

// Runs the command-line tool in-process and returns what it wrote to stdout. A nonzero status is a
// non-fatal failure that reports stderr, so the output is still returned for the caller's own
// checks.
std::string Vornelctl(const std::vector<std::string> &args)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunVornelctl(args, out, err);
    EXPECT_EQ(status, 0) << err.str();
    return out.str();
}

using panelpage::AddMacroOfEvents;
using panelpage::ConfirmMessage;

class KeySetPanelTest : public panelpage::PanelPageTest
{
protected:
    // The window is open before any device is added.
    void SetUp() override
    {
        PanelPageTest::SetUp();
        SetUserDataRoot({}); // each test its own data folder
        OpenWindow();
    }

    // Returns the first key set panel under the device's page, or null; callers assert on it.
    CKeySetControlUI *Panel(int type) { return Page(type)->findChild<CKeySetControlUI *>(); }
    // The device's page shown on its key tab.
    void Connect(int type) { PanelPageTest::Connect(type, "key_Op_tab"); }
    // Chooses the function (page number) in the panel's function list.
    void ChooseFunction(int type, int page)
    {
        // The fatal ASSERTs in these helpers return only from the helper, not from the test that
        // called them.
        auto *functions = Control<QComboBox>(type, "keyset_function_combo");
        ASSERT_NE(functions, nullptr);
        // Items carry their page number as string data, so page 6 is looked up as "6"; -1 means
        // the device does not offer that page.
        const int item = functions->findData(QString::number(page));
        ASSERT_GE(item, 0) << page;
        functions->setCurrentIndex(item);
    }
    void Choose(int type, const QString &combo, int item)
    {
        // A combo that does not exist is skipped silently, so callers must check the outcome
        // themselves.
        if (auto *list = Control<QComboBox>(type, combo))
            list->setCurrentIndex(item);
    }
    void FocusKeyField(int type, bool in)
    {
        auto *edit = Control<QLineEdit>(type, "keyset_keyboard_text_edit");
        ASSERT_NE(edit, nullptr);
        // The focus event is delivered straight to the edit, without moving real focus. The panel
        // starts or ends key capture on these events.
        QFocusEvent focus(in ? QEvent::FocusIn : QEvent::FocusOut);
        QApplication::sendEvent(edit, &focus);
    }
    // A key as the window system delivers it to the program's window.
    void Key(unsigned linuxCode, bool down)
    {
        // Sent with Qt::Key_unknown and only the native code, so the panel must map the scan code
        // itself. It goes to the QWindow rather than a widget, as keys arrive when there is no X11
        // grab.
        QKeyEvent key(down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier,
                      linuxCode + 8, 0, 0);
        QCoreApplication::sendEvent(m_window->windowHandle(), &key);
    }
    void Tap(unsigned linuxCode)
    {
        Key(linuxCode, true);
        Key(linuxCode, false);
    }
    void Screenshot(const char *file)
    {
        // Saves a screenshot only when VORNEL_SCREENSHOTS names a folder; otherwise it does
        // nothing.
        if (const char *folder = std::getenv("VORNEL_SCREENSHOTS"))
            m_window->grab().save(QString::fromLocal8Bit(folder) + "/" + file);
    }
};

} // namespace

TEST_F(KeySetPanelTest, KeyboardF1BecomesA)
{
    CKeyboardModel &keyboard = m_emulator->AddKeyboard();
    Connect(kTypeKeyboard);
    CKeySetControlUI *panel = Panel(kTypeKeyboard);
    ASSERT_NE(panel, nullptr);
    // The keyboard has neither the DPI nor the gun key page.
    auto *functions = Control<QComboBox>(kTypeKeyboard, "keyset_function_combo");
    // Pages 4 and 10 are missing from the keyboard's list, which leaves 10 functions.
    EXPECT_EQ(functions->findData("4"), -1);
    EXPECT_EQ(functions->findData("10"), -1);
    EXPECT_EQ(functions->count(), 10);

    Click(kTypeKeyboard, "key_1"); // F1
    EXPECT_EQ(panel->KeyIndex(), 1);
    EXPECT_EQ(panel->ShownPage(), 0); // its own function
    // Page 6 is the function whose text field captures a pressed key.
    ChooseFunction(kTypeKeyboard, 6);
    FocusKeyField(kTypeKeyboard, true);
    EXPECT_TRUE(panel->Capturing());
    Tap(kKeyA);
    EXPECT_EQ(Control<QLineEdit>(kTypeKeyboard, "keyset_keyboard_text_edit")->text(),
              LookupText("keyboard_key_A"));
    // Saving becomes possible only once a change is pending; after the write below it is disabled
    // again.
    EXPECT_TRUE(Control(kTypeKeyboard, "key_butt_prosave")->isEnabled());
    // Capture ends with the focus: later keys change nothing.
    FocusKeyField(kTypeKeyboard, false);
    EXPECT_FALSE(panel->Capturing());
    Tap(kKeyB);
    EXPECT_EQ(Control<QLineEdit>(kTypeKeyboard, "keyset_keyboard_text_edit")->text(),
              LookupText("keyboard_key_A"));

    Click(kTypeKeyboard, "key_butt_prosave");
    const std::vector<std::uint8_t> table = keyboard.Memory(MemoryArea::KeyTable);
    // FactorySlot maps a key index to its slot in the key table. Each slot is three bytes, so slot
    // s spans bytes 3s to 3s+2; the ASSERT keeps those indices in range.
    const std::size_t slot = std::size_t(CKeyboardModel::FactorySlot(1));
    ASSERT_GT(table.size(), 3 * slot + 2);
    EXPECT_EQ(table[3 * slot], 0x20);
    EXPECT_EQ(table[3 * slot + 1], 0x00);
    EXPECT_EQ(table[3 * slot + 2], 0x04); // A
    EXPECT_FALSE(Control(kTypeKeyboard, "key_butt_prosave")->isEnabled());
    const std::string keys = Vornelctl({"keys", "keyboard"});
    // The plain-text row lists the key index, its name, its slot and the assigned key, separated
    // by two spaces.
    EXPECT_NE(keys.find("1  F1  slot " + std::to_string(slot) + "  A\n"), std::string::npos)
        << keys;
    Screenshot("keyset_keyboard.png");

    // Capture never outlives the tab: switching away ends it.
    FocusKeyField(kTypeKeyboard, true);
    EXPECT_TRUE(panel->Capturing());
    Click(kTypeKeyboard, "deng_Op_tab");
    EXPECT_FALSE(panel->Capturing());
    // Nor does it wait for a key for ever.
    Click(kTypeKeyboard, "key_Op_tab");
    // A 100 ms timeout lets capture end on its own well inside the two-second wait.
    panel->SetCaptureTimeout(100);
    FocusKeyField(kTypeKeyboard, true);
    EXPECT_TRUE(panel->Capturing());
    EXPECT_TRUE(QTest::qWaitFor([panel] { return !panel->Capturing(); }, 2000));
}

TEST_F(KeySetPanelTest, MouseSideButtonTakesCtrlShiftXWhole)
{
    CMouseModel &mouse = m_emulator->AddMouse();
    Connect(kTypeMouse);
    CKeySetControlUI *panel = Panel(kTypeMouse);
    ASSERT_NE(panel, nullptr);
    Click(kTypeMouse, "key_3"); // Forward
    ChooseFunction(kTypeMouse, 6);
    FocusKeyField(kTypeMouse, true);
    // Three keys go down together and come up in another order; the whole combination must stay in
    // the assignment.
    Key(kLeftCtrl, true);
    Key(kLeftShift, true);
    Key(kKeyX, true);
    Key(kLeftCtrl, false); // let go in any order
    Key(kKeyX, false);
    Key(kLeftShift, false);
    FocusKeyField(kTypeMouse, false);
    auto *device = dynamic_cast<CIlvaneMouseDevice *>(Entry(kTypeMouse)->Device());
    // Entry 3 is key_3. Its packed value 0x20031B holds the same three bytes, in order, as the
    // JSON row and the table scan below.
    ASSERT_EQ(device->KeyList()[3].current.Pack(), 0x20031Bu);
    Click(kTypeMouse, "key_butt_prosave");

    const std::string keys = Vornelctl({"--json", "keys", "mouse"});
    const std::string row = "\"assignment\":\"0x20,0x03,0x1b\",\"name\":\"Forward\"";
    ASSERT_NE(keys.find(row), std::string::npos) << keys;
    const std::vector<std::uint8_t> table = mouse.Memory(MemoryArea::KeyTable);
    int found = 0;
    // Walks every complete three-byte slot; a count of exactly one shows that the combination was
    // written once and not split across slots.
    for (std::size_t i = 0; i + 2 < table.size(); i += 3)
        found += table[i] == 0x20 && table[i + 1] == 0x03 && table[i + 2] == 0x1B ? 1 : 0;
    EXPECT_EQ(found, 1);

    // Picked again, it shows whole, and applying it unchanged keeps it whole.
    Click(kTypeMouse, "key_2");
    Click(kTypeMouse, "key_3");
    EXPECT_EQ(panel->ShownPage(), 6);
    EXPECT_EQ(Control<QLineEdit>(kTypeMouse, "keyset_keyboard_text_edit")->text(),
              LookupText("keyboard_key_X"));
    // Exactly option boxes 1 and 2 must be ticked, and none of the other three.
    for (int box = 0; box < 5; ++box)
        EXPECT_EQ(Control<COptionUI>(kTypeMouse, QStringLiteral("key_ComBox_check_%1").arg(box))
                      ->IsSelected(),
                  box == 1 || box == 2)
            << box;
    // Reading the assignment back without any edit must give the same packed value, so re-applying
    // cannot shorten it.
    const std::optional<KeyAssignment> unchanged = panel->GetAssignment();
    ASSERT_TRUE(unchanged.has_value());
    EXPECT_EQ(unchanged->Pack(), 0x20031Bu);
    Screenshot("keyset_mouse.png");
}

TEST_F(KeySetPanelTest, TheLastLeftButtonIsKeptAndRestored)
{
    CMouseModel &mouse = m_emulator->AddMouse();
    Connect(kTypeMouse);
    CKeySetControlUI *panel = Panel(kTypeMouse);
    auto *device = dynamic_cast<CIlvaneMouseDevice *>(Entry(kTypeMouse)->Device());
    // The left button as compared with SameFunction; its second and third fields are the bytes
    // checked in the table at the end.
    const KeyAssignment left{0, 0x10, 0x01, 0};

    // Key 0 holds the only left button: it cannot be picked.
    QString shown;
    ConfirmMessage(&shown);
    // The click is refused with message_text_6 and leaves no key selected (KeyIndex -1).
    Click(kTypeMouse, "key_0");
    EXPECT_EQ(shown, LookupText("message_text_6"));
    EXPECT_EQ(panel->KeyIndex(), -1);

    // Once the Back button clicks left too, key 0 can become the middle button.
    Click(kTypeMouse, "key_4");
    ChooseFunction(kTypeMouse, 1);
    // Item 0 of the mouse-button list is the left button; once key 4 takes it, key 0 is no longer
    // the only left.
    Choose(kTypeMouse, "keyset_mousekey_combo", 0); // left
    EXPECT_TRUE(device->KeyList()[4].current.SameFunction(left));
    Click(kTypeMouse, "key_0");
    ASSERT_EQ(panel->KeyIndex(), 0);
    ChooseFunction(kTypeMouse, 1);
    Choose(kTypeMouse, "keyset_mousekey_combo", 1); // middle
    Click(kTypeMouse, "key_butt_prosave");
    EXPECT_EQ(device->KeyList()[0].current.Pack(), 0x100400u);

    // Restored: its default again, written to the mouse.
    Click(kTypeMouse, "key_butt_keydefalut");
    EXPECT_EQ(panel->ShownPage(), 0);
    Click(kTypeMouse, "key_butt_keysave");
    Click(kTypeMouse, "key_4");
    Click(kTypeMouse, "key_butt_keydefalut");
    Click(kTypeMouse, "key_butt_keysave");
    Click(kTypeMouse, "key_butt_prosave");
    EXPECT_TRUE(device->KeyList()[0].current.SameFunction(left));
    EXPECT_FALSE(device->KeyList()[4].current.SameFunction(left));
    const std::vector<std::uint8_t> table = mouse.Memory(MemoryArea::KeyTable);
    const std::size_t slot = std::size_t(CMouseModel::FactorySlot(0));
    // Key 0's factory slot holds the left button's bytes again.
    EXPECT_EQ(table[3 * slot], 0x10);
    EXPECT_EQ(table[3 * slot + 1], 0x01);
}

TEST_F(KeySetPanelTest, ValuesBeyondTheDeviceFieldsAreKeptAtTheirEnds)
{
    m_emulator->AddMouse();
    Connect(kTypeMouse);
    auto *device = dynamic_cast<CIlvaneMouseDevice *>(Entry(kTypeMouse)->Device());
    // All cases edit key_6, and each case overwrites the previous one.
    Click(kTypeMouse, "key_6");
    struct Case
    {
        int page;
        const char *direction; // combo and item, or null
        int item;
        std::vector<std::pair<const char *, const char *>> typed; // edit, text
        std::vector<std::pair<const char *, const char *>> shown;
        std::uint32_t stored;
    };
    // Each case types values beyond a field's range, then checks the clamped text the panel shows
    // and the packed value stored. For example, a wheel count of 300 shows 127, a delay of 20
    // shows 15, "abc" shows 0, and 999 or 256 show 255.
    const Case cases[] = {
        {3,
         "keyset_mousewheel_combo",
         0,
         {{"keyset_mousewheel_num_edit", "300"}, {"keyset_mousewheel_delay_edit", "20"}},
         {{"keyset_mousewheel_num_edit", "127"}, {"keyset_mousewheel_delay_edit", "15"}},
         0x12F07F},
        // The second direction holds 1 to 128 (the count negated).
        {3,
         "keyset_mousewheel_combo",
         1,
         {{"keyset_mousewheel_num_edit", "0"}, {"keyset_mousewheel_speed_edit", "-4"}},
         {{"keyset_mousewheel_num_edit", "1"}, {"keyset_mousewheel_speed_edit", "0"}},
         0x12F0FF},
        {2,
         "keyset_mouseswing_combo",
         1,
         {{"keyset_mouseswing_num_edit", "abc"}, {"keyset_mouseswing_speed_edit", "99"}},
         {{"keyset_mouseswing_num_edit", "0"}, {"keyset_mouseswing_speed_edit", "15"}},
         0x110F80},
        {5,
         nullptr,
         0,
         {{"keyset_mousefire_interval_edit", "999"}, {"keyset_mousefire_num_edit", "256"}},
         {{"keyset_mousefire_interval_edit", "255"}, {"keyset_mousefire_num_edit", "255"}},
         0x14FFFF},
    };
    for (const Case &c : cases) {
        // Labels any failure with the case's page number.
        SCOPED_TRACE(c.page);
        ChooseFunction(kTypeMouse, c.page);
        if (c.direction != nullptr)
            Choose(kTypeMouse, c.direction, c.item);
        for (const auto &[name, text] : c.typed)
            Control<QLineEdit>(kTypeMouse, name)->setText(text);
        // Applying the key clamps the typed fields and rewrites them with the values actually
        // kept.
        Click(kTypeMouse, "key_butt_keysave");
        for (const auto &[name, text] : c.shown)
            EXPECT_EQ(Control<QLineEdit>(kTypeMouse, name)->text(), text) << name;
        EXPECT_EQ(device->KeyList()[6].current.Pack(), c.stored);
    }
}

TEST_F(KeySetPanelTest, AButtonKeepsAMacroThatDoesNotFit)
{
    CMouseModel &mouse = m_emulator->AddMouse();
    Connect(kTypeMouse);
    auto *device = dynamic_cast<CIlvaneMouseDevice *>(Entry(kTypeMouse)->Device());
    // A macro of 700 events: more than the mouse's 2048 bytes hold.
    ASSERT_NO_FATAL_FAILURE(AddMacroOfEvents(device->UserDataFolder(), 700));
    // processEvents lets the queued refresh reach the panel's macro list before it is used.
    device->RefreshPage(); // the panel's macro list follows the device's
    QCoreApplication::processEvents();

    Click(kTypeMouse, "key_6");
    ChooseFunction(kTypeMouse, 9);
    // Macro item 0 with play mode item 0 packs to 0x700000; that value is kept in the profile, as
    // checked after the save.
    Choose(kTypeMouse, "keyset_macro_combo", 0);
    Choose(kTypeMouse, "keyset_macro_over_combo", 0);
    ASSERT_EQ(device->KeyList()[6].current.Pack(), 0x700000u);
    QString shown;
    ConfirmMessage(&shown);
    Click(kTypeMouse, "key_butt_prosave");
    // The warning about the withheld macro keys may come after the click returns, so the test
    // waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }));
    EXPECT_TRUE(shown.contains(LookupText("macro_keys_withheld_text"))) << qPrintable(shown);
    // The profile keeps the macro; the mouse gets no button playing it.
    EXPECT_EQ(device->KeyList()[6].current.Pack(), 0x700000u);
    const std::vector<std::uint8_t> table = mouse.Memory(MemoryArea::KeyTable);
    // No slot may start with 0x70 or 0x71; a failure names the slot as i / 3.
    for (std::size_t i = 0; i + 2 < table.size(); i += 3)
        EXPECT_TRUE(table[i] != 0x70 && table[i] != 0x71) << "slot " << i / 3;
    // Saving stays enabled because the mouse did not receive everything the profile holds.
    EXPECT_TRUE(Control(kTypeMouse, "key_butt_prosave")->isEnabled());
}

TEST_F(KeySetPanelTest, TheMacroListFollowsTheEditor)
{
    m_emulator->AddMouse();
    Connect(kTypeMouse);
    CKeySetControlUI *panel = Panel(kTypeMouse);
    auto *macros = Control<QComboBox>(kTypeMouse, "keyset_macro_combo");
    const auto items = [macros] {
        QStringList names;
        for (int i = 0; i < macros->count(); ++i)
            names << macros->itemText(i);
        return names.join(',');
    };
    // Setting the names leaves no item current (index -1).
    panel->SetMacroNames({"a", "b", "c"});
    EXPECT_EQ(items(), "a,b,c");
    EXPECT_EQ(macros->currentIndex(), -1);
    // "b" is removed. Then a negative index, an empty name and an index past the end must each be
    // ignored, leaving "a,c".
    panel->RemoveMacroItem(1);
    panel->RenameMacroItem(-1, "x");
    panel->RenameMacroItem(1, "");
    panel->RenameMacroItem(5, "x");
    EXPECT_EQ(items(), "a,c");
    // Index 1 is now "c", so it becomes "z"; AddMacroItem appends at the end.
    panel->RenameMacroItem(1, "z");
    panel->AddMacroItem("n");
    EXPECT_EQ(items(), "a,z,n");
}
