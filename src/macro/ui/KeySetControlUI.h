#pragma once

#include "macro/KeyCapture.h"
#include "macro/ui/InputListener.h"
#include "profile/KeyAssignment.h"
#include "ui/DevicePanelUI.h"
#include "ui/KeySetPanel.h"

#include <QTimer>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;

// The key set panel of the mouse and keyboard pages: what the button or key
// picked on the device picture does. One of twelve function pages shows the
// current assignment; the user picks another function and its parameters,
// and the router stores the result for the key (apply), shows the default
// or the current one again, and writes the key table (with the macros) to
// the device.
//
// The keyboard-key page captures the key to send while its key field has the
// focus: from the whole desktop on X11 (nothing is taken from other
// programs), else from this window only, which the page then says. Capture
// ends when the field loses the focus, the panel is hidden (page or tab
// switch, device gone) or after kCaptureTimeoutMs without a key.
class CKeySetControlUI : public CDevicePanelUI, public IKeySetPanel
{
    Q_OBJECT
public:
    static constexpr const char *kLayout = "XML\\CustomControlXML\\KeySet.xml";
    static constexpr int kCaptureTimeoutMs = 15000;
    static constexpr int kPages = 12;

    explicit CKeySetControlUI(QWidget *parent = nullptr);
    ~CKeySetControlUI() override;

    // The selected key and the macro names of the device, shown again.
    void Refresh() override;

    // --- the device ---
    // Kind 1 (keyboard) offers neither the DPI nor the gun key page.
    void SetDeviceKind(int kind);
    void SetMacroNames(const std::vector<std::string> &names);
    void AddMacroItem(const QString &name);
    void RemoveMacroItem(int index);
    // Nothing for index -1, an empty name or an index beyond the list.
    void RenameMacroItem(int index, const QString &name);

    // --- the key ---
    void SetKey(int keyIndex, const KeyAssignment &current, const KeyAssignment &defaultAssignment);
    // The device's selected key from its key list (after a pick).
    void ShowSelectedKey();
    // A captured key replaces the current assignment.
    void SetCapturedKey(const KeyAssignment &assignment);
    int KeyIndex() const { return m_key; }
    // The page shown (-1: the assignment has none; the function list is off).
    int ShownPage() const { return m_page; }

    // --- IKeySetPanel ---
    std::optional<KeyAssignment> GetAssignment() override;
    void ShowDefault() override;
    void ShowCurrent() override;
    void EnableButtons(bool enabled) override;

    // --- what the router hands over ---
    // A function was chosen: its page is shown.
    void SwitchPage();
    // The repeat mode changed: the repeat count shows for item 4 only.
    void RepeatModeChanged();
    // A modifier box was checked or cleared by the user.
    void ModifierBoxChanged(int box, bool checked);

    // --- key capture ---
    void StartCapture();
    void StopCapture();
    bool Capturing() const { return m_listener.Listening(); }
    // How long a capture waits for a key (kCaptureTimeoutMs unless set).
    void SetCaptureTimeout(int ms) { m_captureTimeout.setInterval(ms); }

protected:
    void OnBuilt() override;
    void OnBound() override;
    void hideEvent(QHideEvent *event) override;

private:
    // KeySetControlShow.cpp: assignment to widgets and back.
    void Show(const KeyAssignment &assignment);
    void ShowPage(int page);
    void ShowKeyboardKey(std::uint8_t modifiers, int keyIndex);
    void ShowModifierBoxes();
    std::optional<KeyAssignment> Build(int page);
    // The number typed in an edit, kept within lowest-highest and shown so.
    int EditValue(const char *name, int lowest, int highest);
    void SetEditValue(const char *name, int value);

    void FillLists();
    void FillFunctions();
    void OnInput(const InputEvent &event);
    QComboBox *Combo(const char *name) const;
    int FunctionPage() const;

    int m_kind = 0;
    int m_key = -1;
    int m_page = 0;
    KeyAssignment m_current;
    KeyAssignment m_default;
    std::uint8_t m_modifiers = 0;
    int m_keyIndex = -1; // keyboard key table entry on the keyboard-key page
    CInputListener m_listener;
    CKeyCapture m_capture;
    QTimer m_captureTimeout;
};
