/*
 * Drives the key set panel: it fills the lists from text tables, adapts to the bound device,
 * tracks the key being edited with its current and default assignments, and runs key capture.
 * Picking a key leads through SetKey to Show (KeySetControlShow.cpp), which puts m_current into
 * the widgets; GetAssignment reads them back through Build. In capture, m_listener delivers input
 * to OnInput, m_capture turns it into modifiers and a key, and m_captureTimeout ends the capture
 * after a quiet spell. StopCapture runs before any key change or page switch and on every hide.
 */
#include "macro/ui/KeySetControlUI.h"

#include "keyboard/IlvaneKeyboardDevice.h"
#include "macro/KeyTables.h"
#include "mouse/IlvaneMouseDevice.h"
#include "ui/ControlUtil.h"
#include "ui/Notify.h"
#include "ui/TextResources.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <array>

namespace {

// The device kind for keyboards; FillFunctions leaves out the DPI and gun pages for it, and
// OnBound gives every other device kind 2.
constexpr int kKeyboardKind = 1;
// The row height set as each macro item's size hint.
constexpr int kMacroItemHeight = 30;

// The function list: page number and caption, in page order.
constexpr std::array<const char *, CKeySetControlUI::kPages> kFunctionTexts = {
    "keyset_fn_default_text",  "keyset_fn_mouse_text", "keyset_fn_swing_text",
    "keyset_fn_wheel_text",    "keyset_fn_dpi_text",   "keyset_fn_fire_text",
    "keyset_fn_keyboard_text", "keyset_fn_media_text", "keyset_fn_system_text",
    "keyset_fn_macro_text",    "keyset_fn_gun_text",   "keyset_fn_combination_text"};
// The positions of the DPI and gun texts in kFunctionTexts.
constexpr int kDpiPage = 4;
constexpr int kGunPage = 10;

// Captions of the lists, in the order of the key tables.
constexpr std::array<const char *, 2> kSwingTexts = {"mouse_key_left_Swing",
                                                     "mouse_key_right_Swing"};
constexpr std::array<const char *, 2> kWheelTexts = {"mouse_key_up_Swing", "mouse_key_down_Swing"};
constexpr std::array<const char *, 3> kDpiTexts = {"mouse_key_DPI_add", "mouse_key_DPI_sub",
                                                   "mouse_key_DPI_loop"};
constexpr std::array<const char *, 18> kMediaTexts = {
    "media_text",    "media_play",   "media_stop", "media_prev",  "media_next", "media_vol_sub",
    "media_vol_add", "media_mute",   "web_text",   "web_refresh", "wed_stop",   "wed_back",
    "wed_forward",   "wed_favorite", "web_search", "media_mypc",  "media_calc", "media_mail"};
constexpr std::array<const char *, 3> kSystemTexts = {"system_power", "system_sleep",
                                                      "system_wake_up"};
constexpr std::array<const char *, 5> kRepeatTexts = {
    "keyset_repeat_0_text", "keyset_repeat_1_text", "keyset_repeat_2_text", "keyset_repeat_3_text",
    "keyset_repeat_4_text"};
constexpr std::array<const char *, 4> kGunTexts = {"gun_1_txt", "gun_2_txt", "gun_3_txt",
                                                   "gun_4_txt"};
constexpr std::array<const char *, 11> kCombinationTexts = {
    "custem_open",       "custem_new",           "custem_undo",        "custem_save",
    "custem_copy",       "custem_cut",           "custem_paste",       "custem_find",
    "custem_select_all", "keyset_zoom_out_text", "keyset_zoom_in_text"};

// Keeps the text id with the item under CTextResources::kTextIdRole, next to the looked-up
// caption. The combo must not be null.
void AddTextItem(QComboBox *combo, const char *textId, const QVariant &data = {})
{
    combo->addItem(LookupText(QString::fromLatin1(textId)), data);
    combo->setItemData(combo->count() - 1, QString::fromLatin1(textId),
                       CTextResources::kTextIdRole);
}

// Replaces the list's items with these captions, signals blocked, and leaves nothing selected.
template <std::size_t N> void Fill(QComboBox *combo, const std::array<const char *, N> &texts)
{
    if (combo == nullptr)
        return;
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (const char *text : texts)
        AddTextItem(combo, text);
    combo->setCurrentIndex(-1);
}

// Only mouse and keyboard devices have key lists; any other device, or null, gives an empty list.
std::vector<KeyListEntry> KeysOf(CIlvaneUSBDevice *device)
{
    if (auto *mouse = dynamic_cast<CIlvaneMouseDevice *>(device))
        return mouse->KeyList();
    if (auto *keyboard = dynamic_cast<CIlvaneKeyboardDevice *>(device))
        return keyboard->KeyList();
    return {};
}

std::vector<std::string> MacroNamesOf(CIlvaneUSBDevice *device)
{
    if (auto *mouse = dynamic_cast<CIlvaneMouseDevice *>(device))
        return mouse->MacroNames();
    if (auto *keyboard = dynamic_cast<CIlvaneKeyboardDevice *>(device))
        return keyboard->MacroNames();
    return {};
}

} // namespace

// The single-shot timeout is restarted by StartCapture and by each accepted input, so it measures
// the time since the last key. When it fires, capture stops and the key field loses its focus.
CKeySetControlUI::CKeySetControlUI(QWidget *parent) : CDevicePanelUI(kLayout, parent)
{
    m_captureTimeout.setSingleShot(true);
    m_captureTimeout.setInterval(kCaptureTimeoutMs);
    connect(&m_captureTimeout, &QTimer::timeout, this, [this] {
        StopCapture();
        if (auto *edit = Control<QLineEdit>("keyset_keyboard_text_edit"); edit && edit->hasFocus())
            edit->clearFocus();
    });
    connect(&m_listener, &CInputListener::Input, this,
            [this](const InputEvent &event) { OnInput(event); });
}

void CKeySetControlUI::OnBuilt()
{
    FillLists();
    FillFunctions();
    // The body stays hidden until SetKey gets a key, and the repeat count stays hidden until the
    // count item is chosen.
    ControlUtil::SetVisible(Content(), "keyset_layout", false);
    ControlUtil::SetVisible(Content(), "keyset_macro_cycle_layout", false);
}

CKeySetControlUI::~CKeySetControlUI()
{
    m_listener.Stop();
}

QComboBox *CKeySetControlUI::Combo(const char *name) const
{
    return Control<QComboBox>(QString::fromLatin1(name));
}

void CKeySetControlUI::FillLists()
{
    if (QComboBox *mouse = Combo("keyset_mousekey_combo")) {
        const QSignalBlocker quiet(mouse);
        mouse->clear();
        for (const char *text : keytables::MouseButtonNameKeys())
            AddTextItem(mouse, text);
        mouse->setCurrentIndex(-1);
    }
    Fill(Combo("keyset_mouseswing_combo"), kSwingTexts);
    Fill(Combo("keyset_mousewheel_combo"), kWheelTexts);
    Fill(Combo("keyset_mousedpi_combo"), kDpiTexts);
    Fill(Combo("keyset_media_combo"), kMediaTexts);
    Fill(Combo("keyset_system_combo"), kSystemTexts);
    Fill(Combo("keyset_macro_over_combo"), kRepeatTexts);
    Fill(Combo("keyset_gunkey_combo"), kGunTexts);
    Fill(Combo("keyset_combokey_combo"), kCombinationTexts);
    // This hint only says what Start would hear; StartCapture replaces it with the source actually
    // used.
    ControlUtil::SetText(Content(), "keyset_capture_hint",
                         LookupText(CInputListener::DesktopAvailable()
                                        ? "keyset_capture_desktop_text"
                                        : "keyset_capture_window_text"));
}

void CKeySetControlUI::FillFunctions()
{
    QComboBox *functions = Combo("keyset_function_combo");
    if (functions == nullptr)
        return;
    const QSignalBlocker quiet(functions);
    functions->clear();
    for (int page = 0; page < kPages; ++page) {
        // Skipping these pages shifts every later item's position, which is why the page number is
        // kept as item data.
        if (m_kind == kKeyboardKind && (page == kDpiPage || page == kGunPage))
            continue;
        // The item's user data is its page number as decimal text.
        AddTextItem(functions, kFunctionTexts[std::size_t(page)], QString::number(page));
    }
    functions->setCurrentIndex(-1);
}

void CKeySetControlUI::OnBound()
{
    CIlvaneUSBDevice *device = Device();
    // Type codes 1 and 9 count as keyboards and 2 and 6 as mice. Any other code, or no device (0),
    // hides the panel.
    const int type = device != nullptr ? device->TypeCode() : 0;
    const bool keyboard = type == 1 || type == 9;
    const bool mouse = type == 2 || type == 6;
    // The pages of other families carry the panel without keys to set.
    setVisible(keyboard || mouse);
    SetDeviceKind(keyboard ? kKeyboardKind : 2);
    SetMacroNames(MacroNamesOf(device));
}

void CKeySetControlUI::Refresh()
{
    SetMacroNames(MacroNamesOf(Device()));
    // With no key being edited, only the macro names are refreshed.
    if (m_key < 0)
        return;
    // A hidden body (after a profile reset) means no key is being edited.
    if (!ControlUtil::IsVisible(ControlUtil::Find(Content(), "keyset_layout")))
        SetKey(-1, {}, {});
    else
        ShowSelectedKey();
}

void CKeySetControlUI::SetDeviceKind(int kind)
{
    // The same kind rebuilds nothing. A new kind refills the function list and shows the edited
    // key again, since its page may have left the list.
    if (kind == m_kind)
        return;
    m_kind = kind;
    FillFunctions();
    if (m_key >= 0)
        Show(m_current);
}

void CKeySetControlUI::SetMacroNames(const std::vector<std::string> &names)
{
    QComboBox *macros = Combo("keyset_macro_combo");
    if (macros == nullptr)
        return;
    QStringList wanted;
    for (const std::string &name : names)
        wanted << QString::fromStdString(name);
    QStringList shown;
    for (int i = 0; i < macros->count(); ++i)
        shown << macros->itemText(i);
    // An unchanged list is left alone, so its selection survives a refresh.
    if (wanted == shown)
        return;
    const QSignalBlocker quiet(macros);
    macros->clear();
    for (const QString &name : wanted) {
        macros->addItem(name);
        macros->setItemData(macros->count() - 1, QSize(0, kMacroItemHeight), Qt::SizeHintRole);
    }
    // A rebuilt list selects nothing until the next Show selects the assignment's macro.
    macros->setCurrentIndex(-1);
}

// Appends without touching the selection; the new item gets the same row height as the others.
void CKeySetControlUI::AddMacroItem(const QString &name)
{
    QComboBox *macros = Combo("keyset_macro_combo");
    if (macros == nullptr)
        return;
    const QSignalBlocker quiet(macros);
    macros->addItem(name);
    macros->setItemData(macros->count() - 1, QSize(0, kMacroItemHeight), Qt::SizeHintRole);
}

void CKeySetControlUI::RemoveMacroItem(int index)
{
    QComboBox *macros = Combo("keyset_macro_combo");
    if (macros == nullptr || index < 0 || index >= macros->count())
        return;
    const QSignalBlocker quiet(macros);
    // The items after the removed one move down one index.
    macros->removeItem(index);
}

void CKeySetControlUI::RenameMacroItem(int index, const QString &name)
{
    QComboBox *macros = Combo("keyset_macro_combo");
    if (macros == nullptr || index < 0 || index >= macros->count() || name.isEmpty())
        return;
    macros->setItemText(index, name);
}

// Ends any capture first, since it belonged to the previous key. Key -1 hides the body, shows the
// pick hint and writes 0 as the key index of both assignments.
void CKeySetControlUI::SetKey(int keyIndex, const KeyAssignment &current,
                              const KeyAssignment &defaultAssignment)
{
    StopCapture();
    m_key = keyIndex;
    m_current = current;
    m_default = defaultAssignment;
    m_current.keyIndex = m_default.keyIndex =
        static_cast<std::uint16_t>(keyIndex < 0 ? 0 : keyIndex);
    ControlUtil::SetVisible(Content(), "keyset_layout", keyIndex >= 0);
    ControlUtil::SetVisible(Content(), "keyset_pick_hint", keyIndex < 0);
    QString name;
    // The key's name is the text of the widget key_N on the device picture, put in place of %s in
    // the title. With no picture the name stays empty.
    if (QWidget *picture = PagePicture())
        name =
            ControlUtil::Text(ControlUtil::Find(picture, QStringLiteral("key_%1").arg(keyIndex)));
    ControlUtil::SetText(Content(), "keyset_key_name_label",
                         LookupText("keyset_key_title_text").replace(QLatin1String("%s"), name));
    Show(m_current);
}

void CKeySetControlUI::ShowSelectedKey()
{
    CIlvaneUSBDevice *device = Device();
    const int key = device != nullptr ? device->SelectedKey() : -1;
    const std::vector<KeyListEntry> keys = KeysOf(device);
    // No device, no selected key or an index past the key list clears the panel.
    if (key < 0 || key >= int(keys.size())) {
        SetKey(-1, {}, {});
        return;
    }
    SetKey(key, keys[std::size_t(key)].current, keys[std::size_t(key)].defaultAssignment);
}

void CKeySetControlUI::SetCapturedKey(const KeyAssignment &assignment)
{
    m_current = assignment;
    // The captured assignment is tied to the edited key, or to 0 when no key is edited.
    m_current.keyIndex = static_cast<std::uint16_t>(m_key < 0 ? 0 : m_key);
    Show(m_current);
}

// Gives nothing when no key is edited or the build fails, and m_current is kept then. When the
// shown assignment has no page (m_page -1), m_current is returned unchanged. Otherwise the
// selected function's page is built, and the result becomes m_current with the key's index.
std::optional<KeyAssignment> CKeySetControlUI::GetAssignment()
{
    if (m_key < 0)
        return std::nullopt;
    // An assignment without a page of its own stays as it is.
    const std::optional<KeyAssignment> built = m_page < 0 ? m_current : Build(FunctionPage());
    if (!built)
        return std::nullopt;
    m_current = *built;
    m_current.keyIndex = static_cast<std::uint16_t>(m_key);
    return m_current;
}

void CKeySetControlUI::ShowDefault()
{
    Show(m_default);
}

void CKeySetControlUI::ShowCurrent()
{
    Show(m_current);
}

void CKeySetControlUI::EnableButtons(bool enabled)
{
    for (const char *name : {"key_butt_keysave", "key_butt_keycancel", "key_butt_prosave"})
        ControlUtil::SetEnabled(Content(), name, enabled);
}

// Reads the page number from the selected item's data, not from its position. No list, no
// selection or data that is not a number gives -1.
int CKeySetControlUI::FunctionPage() const
{
    QComboBox *functions = Combo("keyset_function_combo");
    if (functions == nullptr || functions->currentIndex() < 0)
        return -1;
    bool ok = false;
    const int page = functions->currentData().toString().toInt(&ok);
    return ok ? page : -1;
}

void CKeySetControlUI::SwitchPage()
{
    StopCapture();
    m_page = FunctionPage();
    // With no function selected, tab 0 is shown while m_page stays -1.
    ControlUtil::SelectTab(Content(), "function_switch_tablayout", m_page < 0 ? 0 : m_page);
}

void CKeySetControlUI::RepeatModeChanged()
{
    QComboBox *repeat = Combo("keyset_macro_over_combo");
    ControlUtil::SetVisible(Content(), "keyset_macro_cycle_layout",
                            repeat != nullptr && repeat->currentIndex() == 4);
}

// ---------------------------------------------------------------- capture

void CKeySetControlUI::StartCapture()
{
    // Does nothing without a key or while a capture runs.
    if (m_key < 0 || Capturing())
        return;
    // Capture begins from the modifiers and key already shown.
    m_capture.Start(m_modifiers, m_keyIndex);
    // The listener gets this panel, whose top-level window is the fallback source.
    const CInputListener::Source source = m_listener.Start(this);
    ControlUtil::SetText(Content(), "keyset_capture_hint",
                         LookupText(source == CInputListener::Source::Desktop
                                        ? "keyset_capture_desktop_text"
                                        : "keyset_capture_window_text"));
    m_captureTimeout.start();
}

void CKeySetControlUI::StopCapture()
{
    m_captureTimeout.stop();
    m_listener.Stop();
}

void CKeySetControlUI::hideEvent(QHideEvent *event)
{
    // Hiding ends any capture, so listening stops whenever the panel is no longer shown.
    StopCapture();
    CDevicePanelUI::hideEvent(event);
}

void CKeySetControlUI::OnInput(const InputEvent &event)
{
    // Input the capture does not accept changes nothing and leaves the timeout running.
    if (!m_capture.Feed(event))
        return;
    // Each accepted input restarts the quiet-time timeout.
    m_captureTimeout.start();
    ShowKeyboardKey(m_capture.Modifiers(), m_capture.KeyIndex());
    // The router applies what the key field now holds.
    if (auto *edit = Control<QLineEdit>("keyset_keyboard_text_edit"))
        NotifyFunnel::Send(edit, "textchanged");
}
