#pragma once

#include <QString>
#include <QWidget>
#include <atomic>

class CIlvaneUSBDevice;
class IPanelHost;

// The base of the panels on a device page (profile strip, performance,
// pointer, lighting, ...). A panel builds its content from its own layout,
// is bound to its page's device and the window's services once the page
// exists, and shows the device's values in Refresh. A control its layout
// lacks is simply not there: every lookup may give null.
class CDevicePanelUI : public QWidget
{
    Q_OBJECT
public:
    // layout: the panel's layout (resource id or path under the skin
    // folder); an empty or missing layout leaves the panel empty.
    explicit CDevicePanelUI(const QString &layout, QWidget *parent = nullptr);

    void BindDevice(CIlvaneUSBDevice *device, IPanelHost *host);
    CIlvaneUSBDevice *Device() const { return m_device; }
    IPanelHost *Host() const { return m_host; }
    QWidget *Content() const { return m_content; }

    // Shows the device's current values (UI thread).
    virtual void Refresh() {}
    // Refresh with the notifications the panel's controls send meanwhile
    // ignored by the routing: filling a control is not a change by the user
    // (a slider set to the stored value must not write it again).
    void ShowValues();
    // True while a panel fills its controls (UI thread).
    static bool Filling() { return s_filling > 0; }

    template <class T = QWidget> T *Control(const QString &name) const
    {
        return m_content != nullptr ? m_content->findChild<T *>(name) : nullptr;
    }

    // The device page this panel sits on (the root of the page's layout).
    QWidget *PageRoot() const;

protected:
    // After BindDevice: the panel sets itself up for its device.
    virtual void OnBound() {}

private:
    static inline int s_filling = 0;
    QWidget *m_content = nullptr;
    CIlvaneUSBDevice *m_device = nullptr;
    IPanelHost *m_host = nullptr;
};
