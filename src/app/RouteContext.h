#pragma once

#include "app/NotifyRouter.h"
#include "app/SettingsRollback.h"
#include "platform/MainWindowPort.h"
#include "profile/KeyAssignment.h"
#include "ui/PanelHost.h"

#include <QHash>
#include <QString>
#include <vector>

class CMainWnd;
class CDevicePageUI;
class CDevicePanelUI;
class CDeviceProfileUI;
class CIlvaneUSBDevice;

// What the routes of the device pages share: the routing table, the main
// window's services for the panels (messages, dialogs, screen size, device
// work), the pages and their panels by device, the key editing state and the
// profile activation timer.
class CRouteContext : public IPanelHost, public ITimerTarget
{
public:
    static constexpr unsigned kTimerActivateProfile = 1055;
    static constexpr unsigned kActivateDelayMs = 400;
    enum class EditState { Idle, Pending };

    explicit CRouteContext(CMainWnd &window);
    ~CRouteContext() override;

    CNotifyRouter &Router() { return m_router; }
    CMainWnd &Window() { return m_window; }
    // Routes a notification of the main window; true when the table knew it.
    bool Route(TNotifyUI &msg);

    // A device page was built: its panels get the device and this host, the
    // profile strip reads the family's profile list.
    void BindPage(CDevicePageUI &page, CIlvaneUSBDevice &device);
    CDevicePageUI *PageOf(const CIlvaneUSBDevice *device) const;
    // The first panel of that class on the device's page.
    template <class T> T *PanelOf(const CIlvaneUSBDevice *device) const
    {
        for (CDevicePanelUI *panel : PanelsOf(device))
            if (auto *match = dynamic_cast<T *>(panel))
                return match;
        return nullptr;
    }
    std::vector<CDevicePanelUI *> PanelsOf(const CIlvaneUSBDevice *device) const;
    CDeviceProfileUI *StripOf(const CIlvaneUSBDevice *device) const;
    // Every panel of the device's page shows the device's values again.
    void RefreshPanels(const CIlvaneUSBDevice *device);

    // --- the key editing state ---
    EditState GetEditState() const { return m_editState; }
    // Pending enables the key set panel's save, cancel and write buttons on
    // the selected page; idle disables them.
    void SetEditState(EditState state);

    // --- steps the routes share ---
    // WriteSettings with record 0, byte 0 = 0, byte 59 = 1 and the screen size.
    void WriteSettings(CIlvaneUSBDevice &device) override;
    // The macros in use, then the key table, on the device's worker. When the
    // macros did not reach the device the keys that would play them go out
    // with their default function and the message says so.
    void WriteKeys(CIlvaneUSBDevice &device);
    // The selection of the device's profile combo becomes its profile.
    void ActivateProfile(CIlvaneUSBDevice &device);
    // Starts (or restarts) the activation timer for the device.
    void ScheduleActivation(CIlvaneUSBDevice &device);
    // The message for a WriteMacros result (nothing for 0); withheld adds that
    // the keys playing macros kept their default function.
    void ShowMacroResult(int result, bool withheld);

    // --- IPanelHost ---
    int ShowMessage(const QString &textId, bool askCancel = false) override;
    void ShowMessageNumber(const QString &textId, long long number) override;
    QString ChooseOpenFile(const QString &filter) override;
    QString ChooseSaveFile(const QString &filter) override;
    std::optional<QColor> ChooseColour(const QColor &initial) override;
    QSize ScreenSize() const override;
    bool SyncOffered() const override;
    void DeviceWork(CIlvaneUSBDevice &device, std::function<void()> work,
                    std::function<void()> done = {}) override;
    void DeviceWrite(CIlvaneUSBDevice &device, std::function<int()> write) override;
    // Nothing queued or running on any device's worker (tests wait on it).
    bool DeviceWorkIdle() const;
    // --- ITimerTarget ---
    void OnTimer(unsigned id) override;

private:
    // DeviceWork with dropped run on the UI thread instead of work and done
    // when the job never runs (the connection went away first, or there is
    // none).
    void QueueDeviceWork(CIlvaneUSBDevice &device, std::function<void()> work,
                         std::function<void()> done, std::function<void()> dropped);
    void ShowText(const QString &text);
    // The outcome of the last of a run of DeviceWrites, on the UI thread.
    void WriteDone(CIlvaneUSBDevice &device, int result);
    // The device and its selected profile file agree now.
    void RememberProfile(CIlvaneUSBDevice &device);

    CMainWnd &m_window;
    CNotifyRouter m_router;
    QHash<const CIlvaneUSBDevice *, CDevicePageUI *> m_pages;
    EditState m_editState = EditState::Idle;
    CIlvaneUSBDevice *m_activation = nullptr;
    // Worker job keys of the panels' device work: each job its own key, so
    // no write replaces another.
    unsigned m_nextJob = 0;
    CSettingsRollback m_rollback;
    // The number of the last write queued, by device.
    QHash<const CIlvaneUSBDevice *, unsigned> m_lastWrite;
};

// The key list of a mouse or keyboard (empty for other families).
std::vector<KeyListEntry> KeyListOf(CIlvaneUSBDevice &device);

// The route modules; each adds the names it handles to the table.
void RegisterShellRoutes(CRouteContext &context);
void RegisterProfileRoutes(CRouteContext &context);
void RegisterKeyWriteRoutes(CRouteContext &context);
void RegisterPerformanceRoutes(CRouteContext &context);
void RegisterLightRoutes(CRouteContext &context);
// A key picked on the keyboard picture of the lighting page is painted.
void PaintPickedKey(CRouteContext &context, CIlvaneUSBDevice &device, int key);
void RegisterHeadsetRoutes(CRouteContext &context);
void RegisterMacroRoutes(CRouteContext &context);
void RegisterShootRoutes(CRouteContext &context);
