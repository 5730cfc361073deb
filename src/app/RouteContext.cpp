/*
 * Connects the device pages to the hardware. The constructor registers each route group on one
 * router, and Route hands every UI notification to it together with the selected device. The
 * routes call back here to find a device's page, panels and profile strip, to show messages and to
 * queue device work. Work runs as a job on the device entry's worker thread and reports back to
 * the window's thread through queued calls. DeviceWrite numbers each write per device so that only
 * the newest result counts. A write that lands records the selected profile as the rollback point;
 * one that fails asks the rollback store to put it back. BindPage must run for a device before
 * PageOf, PanelsOf or StripOf can find anything for it.
 */
#include "app/RouteContext.h"

#include "app/DeviceOptionUI.h"
#include "app/DevicePageUI.h"
#include "app/MainWnd.h"
#include "device/CommandFrame.h"
#include "family/IlvaneUSBDevice.h"
#include "keyboard/IlvaneKeyboardDevice.h"
#include "lighting/ui/ColorSelectWnd.h"
#include "mouse/IlvaneMouseDevice.h"
#include "profile/ui/DeviceProfileUI.h"
#include "ui/ControlUtil.h"
#include "ui/DevicePanelUI.h"
#include "ui/HeapTrimTimer.h"
#include "ui/MsgWnd.h"
#include "ui/TextResources.h"

#include <QFileDialog>
#include <QPointer>
#include <memory>

namespace {

// Worker job keys from here on belong to the panels (timer ids and the
// window's own jobs lie below).
constexpr unsigned kPanelJobBase = 0x40000000;

// Key assignments of type 0x70 or 0x71 count as macros. WriteKeys uses this test to take them off
// mouse buttons when the macros did not reach the device.
bool IsMacroAssignment(const KeyAssignment &a)
{
    return a.type == 0x70 || a.type == 0x71;
}

// Held by a queued device job: when the job is destroyed without having
// run, dropped runs on the window's thread.
class CDropNotice
{
public:
    // Shared between a queued job and nothing else. If the job is destroyed before Ran is called,
    // the destructor posts dropped to the window. If the window is already gone, it posts nothing.
    CDropNotice(QPointer<CMainWnd> window, std::function<void()> dropped)
        : m_window(std::move(window)), m_dropped(std::move(dropped))
    {
    }
    ~CDropNotice()
    {
        if (!m_ran && !m_window.isNull())
            QMetaObject::invokeMethod(m_window.data(), m_dropped, Qt::QueuedConnection);
    }
    CDropNotice(const CDropNotice &) = delete;
    CDropNotice &operator=(const CDropNotice &) = delete;
    void Ran() { m_ran = true; }

private:
    QPointer<CMainWnd> m_window;
    std::function<void()> m_dropped;
    bool m_ran = false;
};

} // namespace

// Returns the key list for a mouse or a keyboard, and an empty list for a device of any other
// class.
std::vector<KeyListEntry> KeyListOf(CIlvaneUSBDevice &device)
{
    if (auto *mouse = dynamic_cast<CIlvaneMouseDevice *>(&device))
        return mouse->KeyList();
    if (auto *keyboard = dynamic_cast<CIlvaneKeyboardDevice *>(&device))
        return keyboard->KeyList();
    return {};
}

CRouteContext::CRouteContext(CMainWnd &window) : m_window(window)
{
    RegisterShellRoutes(*this);
    RegisterProfileRoutes(*this);
    RegisterKeyWriteRoutes(*this);
    RegisterPerformanceRoutes(*this);
    RegisterLightRoutes(*this);
    RegisterHeadsetRoutes(*this);
    RegisterMacroRoutes(*this);
    RegisterShootRoutes(*this);
}

CRouteContext::~CRouteContext()
{
    // Stops the activation timer so that a pending ScheduleActivation cannot call OnTimer on a
    // destroyed context.
    m_window.KillTimer(this, kTimerActivateProfile);
}

bool CRouteContext::Route(TNotifyUI &msg)
{
    // Notifications raised while a panel fills in stored values are reported as handled and reach
    // no route, so showing values never writes them back.
    if (CDevicePanelUI::Filling())
        return true; // a panel showing stored values, not the user
    return m_router.Route(msg, m_window.SelectedDevice());
}

void CRouteContext::BindPage(CDevicePageUI &page, CIlvaneUSBDevice &device)
{
    // The page must be registered first: the panels' BindDevice and the RememberProfile below both
    // look the page up through PageOf.
    m_pages.insert(&device, &page);
    for (CDevicePanelUI *panel : page.findChildren<CDevicePanelUI *>()) {
        if (auto *strip = dynamic_cast<CDeviceProfileUI *>(panel)) {
            strip->SetDeviceType(device.TypeCode());
            // A strip loads profiles only when the device has a user data folder. Otherwise it
            // keeps no profiles, but it still gets its type and tab.
            if (!device.UserDataFolder().empty())
                strip->InitProfiles(device.UserDataFolder(), device.DefaultDataFile());
            strip->SelectTab(device.GetFunctionPage());
        }
        panel->BindDevice(&device, this);
    }
    // Records the profile that is selected on binding as the first rollback point, before any
    // write can fail.
    RememberProfile(device);
    CHeapTrimTimer::Request(); // the profiles read leave their parse behind
}

CDevicePageUI *CRouteContext::PageOf(const CIlvaneUSBDevice *device) const
{
    return m_pages.value(device, nullptr);
}

std::vector<CDevicePanelUI *> CRouteContext::PanelsOf(const CIlvaneUSBDevice *device) const
{
    std::vector<CDevicePanelUI *> panels;
    if (CDevicePageUI *page = PageOf(device))
        for (CDevicePanelUI *panel : page->findChildren<CDevicePanelUI *>())
            panels.push_back(panel);
    return panels;
}

CDeviceProfileUI *CRouteContext::StripOf(const CIlvaneUSBDevice *device) const
{
    return PanelOf<CDeviceProfileUI>(device);
}

void CRouteContext::RefreshPanels(const CIlvaneUSBDevice *device)
{
    for (CDevicePanelUI *panel : PanelsOf(device))
        panel->ShowValues();
}

// Only Pending enables the save and cancel buttons; Idle and every other state disable them. The
// buttons changed are those on the selected device's page.
void CRouteContext::SetEditState(EditState state)
{
    m_editState = state;
    const bool pending = state == EditState::Pending;
    if (CDevicePageUI *page = PageOf(m_window.SelectedDevice()))
        for (const char *name : {"key_butt_keysave", "key_butt_keycancel", "key_butt_prosave"})
            ControlUtil::SetEnabled(page, name, pending);
}

void CRouteContext::WriteSettings(CIlvaneUSBDevice &device)
{
    // The screen size is read here on the UI thread and captured by value. The write itself runs
    // later on the device's worker thread.
    const QSize screen = ScreenSize();
    DeviceWrite(device, [&device, screen] {
        return device.WriteSettings(0, 0, {1, screen.width(), screen.height(), 0, 0});
    });
}

void CRouteContext::DeviceWrite(CIlvaneUSBDevice &device, std::function<int()> write)
{
    auto result = std::make_shared<int>(kLinkOk);
    CIlvaneUSBDevice *target = &device;
    // Worked example: writes 1, 2 and 3 are queued for one device. When write 1 finishes, the map
    // already holds 3, so its done callback does nothing. Only write 3's outcome or drop reaches
    // WriteDone.
    const unsigned number = ++m_lastWrite[target];
    // Each write sends the whole record as stored: the last one queued says
    // what the device holds. One that never ran (the device went away while
    // it waited) did not land either.
    QueueDeviceWork(
        device, [write = std::move(write), result] { *result = write ? write() : kLinkOk; },
        [this, target, result, number] {
            if (m_lastWrite.value(target) == number)
                WriteDone(*target, *result);
        },
        [this, target, number] {
            if (m_lastWrite.value(target) == number)
                WriteDone(*target, kLinkNoAnswer);
        });
}

void CRouteContext::RememberProfile(CIlvaneUSBDevice &device)
{
    if (CDeviceProfileUI *strip = StripOf(&device))
        m_rollback.Remember(&device, strip->Store().GetSelectedPath());
}

void CRouteContext::WriteDone(CIlvaneUSBDevice &device, int result)
{
    // A landed write makes the current selection the new rollback point.
    if (result == kLinkOk) {
        RememberProfile(device);
        return;
    }
    CDeviceProfileUI *strip = StripOf(&device);
    // With no strip, Restore gets an empty path.
    const CSettingsRollback::Outcome outcome = m_rollback.Restore(
        &device, strip != nullptr ? strip->Store().GetSelectedPath() : std::filesystem::path());
    QString text = LookupText("settings_not_applied_text");
    // Only Restored reloads the device and its panels. Kept and Unknown add the kept notice. Any
    // other outcome shows only the not-applied text.
    if (outcome == CSettingsRollback::Outcome::Restored) {
        device.LoadProfile();
        device.RefreshPage();
        RefreshPanels(&device);
        text += QLatin1Char('\n') + LookupText("settings_put_back_text");
    } else if (outcome == CSettingsRollback::Outcome::Kept ||
               outcome == CSettingsRollback::Outcome::Unknown) {
        text += QLatin1Char('\n') + LookupText("settings_kept_text");
    }
    ShowText(text);
}

void CRouteContext::WriteKeys(CIlvaneUSBDevice &device)
{
    struct Outcome
    {
        int macros = 0;
        bool withheld = false;
    };
    auto outcome = std::make_shared<Outcome>();
    DeviceWork(
        device,
        [&device, outcome] {
            // The macros go first, because the key table depends on whether they landed. A result
            // of 0 means delivered. Withheld is set only when the write failed while some macros
            // were in use.
            const std::vector<int> used = device.GetUsedMacros();
            outcome->macros = device.WriteMacros(used);
            const bool delivered = outcome->macros == 0;
            outcome->withheld = !delivered && !used.empty();
            // Keyboards always write their table and are told whether the macros landed. A mouse
            // whose macros landed falls through to the last branch, as does any other device.
            if (auto *keyboard = dynamic_cast<CIlvaneKeyboardDevice *>(&device)) {
                if (keyboard->TypeCode() == 1 || keyboard->TypeCode() == 9)
                    keyboard->LoadCustomGroup();
                keyboard->WriteKeyTableFor(keyboard->KeyList(), delivered);
            } else if (auto *mouse = dynamic_cast<CIlvaneMouseDevice *>(&device);
                       mouse && !delivered) {
                // A button must never point at a macro the mouse does not hold.
                std::vector<KeyListEntry> keys = mouse->KeyList();
                for (KeyListEntry &key : keys)
                    if (IsMacroAssignment(key.current))
                        key.current = key.defaultAssignment;
                mouse->WriteKeyTable(keys);
            } else {
                device.WriteCurrentKeyTable();
            }
        },
        [this, outcome] { ShowMacroResult(outcome->macros, outcome->withheld); });
}

// 0 shows nothing. -1 shows one fixed message. Any other value is filled into a numbered message.
// The withheld notice is added to whichever of those two is shown.
void CRouteContext::ShowMacroResult(int result, bool withheld)
{
    if (result == 0)
        return;
    QString text = result == -1 ? LookupText("message_text_7")
                                : FillNumber(LookupText("message_text_16"), result);
    if (withheld)
        text += QLatin1Char('\n') + LookupText("macro_keys_withheld_text");
    ShowText(text);
}

// Only the last device scheduled before the timer fires is activated, because each call overwrites
// m_activation.
void CRouteContext::ScheduleActivation(CIlvaneUSBDevice &device)
{
    m_activation = &device;
    m_window.SetTimer(this, kTimerActivateProfile, kActivateDelayMs);
}

void CRouteContext::OnTimer(unsigned id)
{
    if (id != kTimerActivateProfile || m_activation == nullptr)
        return;
    // m_activation is cleared before activating, so a ScheduleActivation made during the
    // activation is kept for the next tick.
    CIlvaneUSBDevice *device = m_activation;
    m_activation = nullptr;
    ActivateProfile(*device);
}

void CRouteContext::ActivateProfile(CIlvaneUSBDevice &device)
{
    CDeviceProfileUI *strip = StripOf(&device);
    if (strip == nullptr)
        return;
    // SelectProfile records the selection that LoadProfile then reads. Nothing is written if there
    // is no selection or if selecting it fails.
    const int index = strip->GetSelectedIndex();
    if (index < 0 || !strip->SelectProfile(index))
        return;
    // The device reads the recorded selection as its current profile.
    device.LoadProfile();
    device.RepairMacroAssignments();
    device.RefreshPage();
    // The newly selected profile becomes the rollback point before its settings and keys are
    // queued. A failed write therefore restores against this profile, not the one before it.
    RememberProfile(device);
    WriteSettings(device);
    WriteKeys(device);
    RefreshPanels(&device);
}

// --- IPanelHost ---

void CRouteContext::ShowText(const QString &text)
{
    // Shows finished text, with false as the flag. ShowMessage passes a text id with true and
    // returns the dialog's answer, which callers compare with 1 as the confirmation.
    CMsgWnd::ShowMessage(&m_window, QString(), text, m_window.Dpi(), false, CMsgWnd::kConfirmOnly);
}

int CRouteContext::ShowMessage(const QString &textId, bool askCancel)
{
    return CMsgWnd::ShowMessage(&m_window, QString(), textId, m_window.Dpi(), true,
                                askCancel ? CMsgWnd::kConfirmCancel : CMsgWnd::kConfirmOnly);
}

void CRouteContext::ShowMessageNumber(const QString &textId, long long number)
{
    ShowText(FillNumber(LookupText(textId), number));
}

QString CRouteContext::ChooseOpenFile(const QString &filter)
{
    // With DontUseNativeDialog the Qt dialog is used. Qt returns an empty string when the user
    // cancels, and callers test for that.
    return QFileDialog::getOpenFileName(&m_window, QString(), QString(), filter, nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

QString CRouteContext::ChooseSaveFile(const QString &filter)
{
    return QFileDialog::getSaveFileName(&m_window, QString(), QString(), filter, nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

std::optional<QColor> CRouteContext::ChooseColour(const QColor &initial)
{
    const std::optional<ColourChoice> choice =
        CColorSelectWnd::Choose(&m_window, initial, false, false, m_window.Dpi());
    if (!choice)
        return std::nullopt;
    return choice->colour;
}

bool CRouteContext::SyncOffered() const
{
    // Synchronised lighting needs two devices.
    return m_window.VisibleEntryCount() >= 2;
}

QSize CRouteContext::ScreenSize() const
{
    return m_window.ScreenSize();
}

void CRouteContext::DeviceWork(CIlvaneUSBDevice &device, std::function<void()> work,
                               std::function<void()> done)
{
    QueueDeviceWork(device, std::move(work), std::move(done), {});
}

void CRouteContext::QueueDeviceWork(CIlvaneUSBDevice &device, std::function<void()> work,
                                    std::function<void()> done, std::function<void()> dropped)
{
    CDeviceOptionUI *entry = nullptr;
    // The loop does not stop at a match, so if several entries hold the device, the last one in
    // Entries() gets the job.
    for (CDeviceOptionUI *candidate : m_window.Entries())
        if (candidate->Device() == &device)
            entry = candidate;
    // Without an entry or a worker, dropped is still posted. That lets DeviceWrite report the
    // write as unanswered.
    if (entry == nullptr || entry->Worker() == nullptr) {
        // No connection, nothing to talk to.
        if (dropped)
            QMetaObject::invokeMethod(&m_window, dropped, Qt::QueuedConnection);
        return;
    }
    QPointer<CMainWnd> window(&m_window);
    auto notice = dropped ? std::make_shared<CDropNotice>(window, std::move(dropped)) : nullptr;
    entry->QueueWork(
        kPanelJobBase + (m_nextJob++ % kPanelJobBase),
        [window, notice, work = std::move(work), done = std::move(done)](const ThreadParam &) {
            // Marking the notice before running the work means that a job which started is never
            // also reported as dropped.
            if (notice)
                notice->Ran();
            if (work)
                work();
            // done is posted to the window's thread only if the window still exists when the work
            // finishes.
            if (done && !window.isNull())
                QMetaObject::invokeMethod(window.data(), done, Qt::QueuedConnection);
        });
}

// True when every entry's worker reports idle. It is also true when there are no entries.
bool CRouteContext::DeviceWorkIdle() const
{
    for (const CDeviceOptionUI *entry : m_window.Entries())
        if (!entry->WorkerIdle())
            return false;
    return true;
}
