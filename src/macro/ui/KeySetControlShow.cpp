// The key set panel: an assignment shown on its page, and the assignment the
// page's controls make (the rules are in macro/AssignmentRules.h).
#include "macro/AssignmentCaption.h"
#include "macro/AssignmentRules.h"
#include "macro/KeyTables.h"
#include "macro/ui/KeySetControlUI.h"
#include "ui/ControlUtil.h"
#include "ui/OptionUI.h"
#include "ui/TextResources.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

using namespace assignment;

namespace {

// What the device fields hold: nibbles for delay and speed, seven bits for
// a count (the wheel's second direction counts 1-128), bytes otherwise.
constexpr int kNibble = 15;
constexpr int kSevenBits = 127;
constexpr int kByte = 255;

// The parameters are narrowed to bytes, so callers must pass 0-255; for example, 300 would wrap to
// 44.
KeyAssignment Triple(std::uint8_t type, int param1, int param2)
{
    KeyAssignment a;
    a.type = type;
    a.param1 = static_cast<std::uint8_t>(param1);
    a.param2 = static_cast<std::uint8_t>(param2);
    return a;
}

// Signals are blocked, so showing an assignment never looks like a user choice. An index past the
// end clears the selection, just as -1 does.
void Select(QComboBox *combo, int index)
{
    if (combo == nullptr)
        return;
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(index < combo->count() ? index : -1);
}

// Gives -1 for a missing combo as well as for no selection.
int Selected(QComboBox *combo)
{
    return combo != nullptr ? combo->currentIndex() : -1;
}

// Turns a list selection into that table entry's triple. For -1 or an item past the table it gives
// nothing, which Build passes on.
std::optional<KeyAssignment> Choice(std::span<const ChoiceEntry> table, int item)
{
    if (item < 0 || item >= int(table.size()))
        return std::nullopt;
    const ChoiceEntry &c = table[std::size_t(item)];
    return Triple(c.type, c.param1, c.param2);
}

} // namespace

// A missing edit gives lowest. Text that is not a number counts as 0 and is then clamped, so with
// lowest 1 an empty edit gives 1 and is rewritten to "1". Parsing as long long keeps huge typed
// values from overflowing before the clamp, so 99999999999 becomes highest.
int CKeySetControlUI::EditValue(const char *name, int lowest, int highest)
{
    auto *edit = Control<QLineEdit>(QString::fromLatin1(name));
    if (edit == nullptr)
        return lowest;
    bool ok = false;
    const long long typed = edit->text().trimmed().toLongLong(&ok);
    const int value = static_cast<int>(std::clamp<long long>(ok ? typed : 0, lowest, highest));
    // The value kept is the value shown.
    if (edit->text() != QString::number(value))
        edit->setText(QString::number(value));
    return value;
}

void CKeySetControlUI::SetEditValue(const char *name, int value)
{
    if (auto *edit = Control<QLineEdit>(QString::fromLatin1(name)))
        edit->setText(QString::number(value));
}

// Resets every page, fills the assignment's own page, then refreshes the keyboard key, the
// visibility of the repeat count and the default caption. Finally PageOf picks the page from this
// assignment together with m_default.
void CKeySetControlUI::Show(const KeyAssignment &a)
{
    // Every page starts empty; the assignment's own page is filled below.
    for (const char *combo :
         {"keyset_mousekey_combo", "keyset_mouseswing_combo", "keyset_mousewheel_combo",
          "keyset_mousedpi_combo", "keyset_media_combo", "keyset_system_combo",
          "keyset_macro_combo", "keyset_macro_over_combo", "keyset_gunkey_combo",
          "keyset_combokey_combo"})
        Select(Combo(combo), -1);
    for (const char *edit : {"keyset_mouseswing_num_edit", "keyset_mousewheel_num_edit",
                             "keyset_mousefire_num_edit", "keyset_macro_cycle_edit"})
        SetEditValue(edit, 1);
    for (const char *edit : {"keyset_mouseswing_delay_edit", "keyset_mouseswing_speed_edit",
                             "keyset_mousewheel_delay_edit", "keyset_mousewheel_speed_edit",
                             "keyset_mousefire_interval_edit"})
        SetEditValue(edit, 0);
    // Only the keyboard-key case sets these. For every other type the key field and the modifier
    // boxes are cleared below.
    std::uint8_t modifiers = 0;
    int keyIndex = -1;

    switch (a.type) {
    case kFnMouseButton:
        Select(Combo("keyset_mousekey_combo"),
               keytables::FindChoice(keytables::MouseButtonChoices(), a.param1, a.param2));
        break;
    case kFnSwing:
    case kFnWheel: {
        const bool swing = a.type == kFnSwing;
        // Swing and wheel share one layout of widgets under parallel names; item 1 of the
        // direction list stands for the second direction.
        const MotionParams p = swing ? ReadSwing(a) : ReadWheel(a);
        Select(Combo(swing ? "keyset_mouseswing_combo" : "keyset_mousewheel_combo"),
               p.secondDirection ? 1 : 0);
        SetEditValue(swing ? "keyset_mouseswing_delay_edit" : "keyset_mousewheel_delay_edit",
                     p.delay);
        SetEditValue(swing ? "keyset_mouseswing_speed_edit" : "keyset_mousewheel_speed_edit",
                     p.speed);
        SetEditValue(swing ? "keyset_mouseswing_num_edit" : "keyset_mousewheel_num_edit", p.count);
        break;
    }
    case kFnDpi:
        Select(Combo("keyset_mousedpi_combo"),
               keytables::FindChoice(keytables::DpiChoices(), a.param1, a.param2));
        break;
    case kFnRapidFire:
        // Rapid fire keeps its interval and count directly in the two parameters.
        SetEditValue("keyset_mousefire_interval_edit", a.param1);
        SetEditValue("keyset_mousefire_num_edit", a.param2);
        break;
    case kFnKeyboardKey: {
        // The keyboard key is split into its combination-list item, its modifier mask and its key
        // table entry.
        const KeyboardKeyView view = assignment::ShowKeyboardKey(a);
        Select(Combo("keyset_combokey_combo"), view.comboItem);
        modifiers = view.modifiers;
        keyIndex = view.keyIndex;
        break;
    }
    case kFnMedia:
        Select(Combo("keyset_media_combo"),
               keytables::FindChoice(keytables::MediaChoices(), a.param1, a.param2));
        break;
    case kFnSystem:
        Select(Combo("keyset_system_combo"),
               keytables::FindChoice(keytables::SystemChoices(), a.param1, a.param2));
        break;
    case kFnMacroRepeatMode:
    case kFnMacroRepeatCount: {
        QComboBox *macros = Combo("keyset_macro_combo");
        // A macro beyond the list selects nothing in either list.
        if (macros != nullptr && a.param1 < macros->count()) {
            Select(macros, a.param1);
            const bool counted = a.type == kFnMacroRepeatCount;
            // In the counted mode the repeat list shows kRepeatCountItem and param2 is the count.
            // Otherwise param2 is itself the repeat-list item.
            Select(Combo("keyset_macro_over_combo"), counted ? kRepeatCountItem : a.param2);
            if (counted)
                SetEditValue("keyset_macro_cycle_edit", a.param2);
        }
        break;
    }
    case kFnGunKey:
        // param1 is the gun-list item; a value past the list selects nothing, through Select.
        Select(Combo("keyset_gunkey_combo"), a.param1);
        break;
    default:
        break;
    }
    ShowKeyboardKey(modifiers, keyIndex);
    // Select blocks the repeat list's signals, so the visibility of the count edit is updated here
    // directly.
    RepeatModeChanged();

    // Macros in the caption are named by the texts currently in the macro list.
    const std::vector<std::string> macroNames = [this] {
        std::vector<std::string> names;
        if (QComboBox *macros = Combo("keyset_macro_combo"))
            for (int i = 0; i < macros->count(); ++i)
                names.push_back(macros->itemText(i).toStdString());
        return names;
    }();
    QStringList caption;
    // The caption shows the default assignment: its plain text first, then each looked-up name,
    // all joined with '+'. For example, plain text with two name keys gives three parts, as in
    // a+b+c.
    if (const auto text = assignment::Caption(m_default, macroNames)) {
        if (!text->plainText.empty())
            caption << QString::fromStdString(text->plainText);
        for (const std::string &key : text->nameKeys)
            caption << LookupText(QString::fromStdString(key));
    }
    ControlUtil::SetText(Content(), "keyset_default_caption", caption.join(QLatin1Char('+')));

    KeyListEntry key{a, m_default};
    // ShowPage may still turn the page PageOf gives into -1.
    ShowPage(PageOf(key));
}

// The page is found by the page number stored as item data, because the keyboard kind leaves out
// the DPI and gun pages, and list positions then differ from page numbers.
void CKeySetControlUI::ShowPage(int page)
{
    m_page = page;
    QComboBox *functions = Combo("keyset_function_combo");
    const int item =
        functions != nullptr && page >= 0 ? functions->findData(QString::number(page)) : -1;
    if (functions != nullptr) {
        // The list is disabled when the page is not offered, so an assignment without a page
        // cannot be switched.
        functions->setEnabled(item >= 0);
        Select(functions, item);
    }
    if (item < 0) {
        // Nothing to edit here: the assignment stays as it is.
        m_page = -1;
        return;
    }
    // The tab layout is indexed by page number, not by list position.
    ControlUtil::SelectTab(Content(), "function_switch_tablayout", page);
}

// Stores the key being edited and shows its table name in the key field; -1 clears the field. Any
// other index must lie within KeyboardKeys().
void CKeySetControlUI::ShowKeyboardKey(std::uint8_t modifiers, int keyIndex)
{
    m_modifiers = modifiers;
    m_keyIndex = keyIndex;
    const QString name = keyIndex >= 0
                             ? LookupText(QString::fromLatin1(
                                   keytables::KeyboardKeys()[std::size_t(keyIndex)].nameKey))
                             : QString();
    if (auto *edit = Control<QLineEdit>("keyset_keyboard_text_edit"))
        edit->setText(name);
    ShowModifierBoxes();
}

void CKeySetControlUI::ShowModifierBoxes()
{
    // A right-hand modifier shows by its own name on its box.
    static const char *const kBoxTexts[] = {"keyset_modifier_none_text", "keyset_ctrl_text",
                                            "keyset_shift_text", "keyset_alt_text",
                                            "keyset_win_text"};
    const auto keys = keytables::KeyboardKeys();
    for (int box = 0; box < kModifierBoxCount; ++box) {
        auto *option = Control<COptionUI>(QStringLiteral("key_ComBox_check_%1").arg(box));
        if (option == nullptr)
            continue;
        option->Selected(ModifierBoxChecked(m_modifiers, box), false);
        // Box b's bits are taken from key table entries b-1 and b+3, each bit held in param1. A
        // box whose b+3 bit is set while its b-1 bit is clear is captioned with the name of entry
        // b+3.
        const bool right = box > 0 && (m_modifiers & keys[std::size_t(box + 3)].param1) != 0 &&
                           (m_modifiers & keys[std::size_t(box - 1)].param1) == 0;
        SetTextId(option,
                  QString::fromLatin1(right ? keys[std::size_t(box + 3)].nameKey : kBoxTexts[box]));
    }
}

// Toggling a box during capture restarts the capture from the new modifiers and the current key.
void CKeySetControlUI::ModifierBoxChanged(int box, bool checked)
{
    m_modifiers = ToggleModifierBox(m_modifiers, box, checked);
    if (Capturing())
        m_capture.Start(m_modifiers, m_keyIndex);
    ShowModifierBoxes();
}

// Gives nothing when the page's selection is empty or invalid. EditValue clamps the edits and
// rewrites them as a side effect.
std::optional<KeyAssignment> CKeySetControlUI::Build(int page)
{
    switch (page) {
    case kPageMouseButton:
        return Choice(keytables::MouseButtonChoices(), Selected(Combo("keyset_mousekey_combo")));
    case kPageSwing:
    case kPageWheel: {
        const bool swing = page == kPageSwing;
        MotionParams p;
        p.secondDirection =
            Selected(Combo(swing ? "keyset_mouseswing_combo" : "keyset_mousewheel_combo")) == 1;
        p.delay = EditValue(swing ? "keyset_mouseswing_delay_edit" : "keyset_mousewheel_delay_edit",
                            0, kNibble);
        p.speed = EditValue(swing ? "keyset_mouseswing_speed_edit" : "keyset_mousewheel_speed_edit",
                            0, kNibble);
        // The wheel's second direction stores the count negated: 1 to 128.
        const bool negated = !swing && p.secondDirection;
        // With the wheel's second direction, a typed 0 gives 1 and a typed 200 gives 128. Swing,
        // and the first direction, clamp the count to 0-127.
        p.count = EditValue(swing ? "keyset_mouseswing_num_edit" : "keyset_mousewheel_num_edit",
                            negated ? 1 : 0, negated ? kSevenBits + 1 : kSevenBits);
        return swing ? BuildSwing(p) : BuildWheel(p);
    }
    case kPageDpi:
        return Choice(keytables::DpiChoices(), Selected(Combo("keyset_mousedpi_combo")));
    case kPageRapidFire:
        return BuildRapidFire(EditValue("keyset_mousefire_interval_edit", 0, kByte),
                              EditValue("keyset_mousefire_num_edit", 0, kByte));
    case kPageKeyboardKey:
        // Neither a key nor a modifier builds nothing. Modifiers alone build with key code 0.
        if (m_keyIndex < 0 && m_modifiers == 0)
            return std::nullopt;
        return BuildKeyboardKey(
            m_keyIndex >= 0 ? keytables::KeyboardKeys()[std::size_t(m_keyIndex)].param2 : 0,
            m_modifiers);
    case kPageMedia:
        return Choice(keytables::MediaChoices(), Selected(Combo("keyset_media_combo")));
    case kPageSystem:
        return Choice(keytables::SystemChoices(), Selected(Combo("keyset_system_combo")));
    case kPageMacro: {
        QComboBox *macros = Combo("keyset_macro_combo");
        // No repeat mode selected counts as item 0. The count edit is read only for the count
        // item.
        const int repeat = std::max(0, Selected(Combo("keyset_macro_over_combo")));
        const int count =
            repeat == kRepeatCountItem ? EditValue("keyset_macro_cycle_edit", 0, kByte) : 0;
        // BuildMacro is given m_current and the size of the list as well as the selected macro.
        return BuildMacro(m_current, Selected(macros), macros != nullptr ? macros->count() : 0,
                          repeat, count);
    }
    case kPageGunKey: {
        const int gun = Selected(Combo("keyset_gunkey_combo"));
        if (gun < 0)
            return std::nullopt;
        // The gun-list item goes into param1, and param2 is 0.
        return Triple(kFnGunKey, gun, 0);
    }
    case kPageCombination:
        return Choice(keytables::ComboKeyChoices(), Selected(Combo("keyset_combokey_combo")));
    default:
        // The default page, and any page without a rule.
        return m_default;
    }
}
