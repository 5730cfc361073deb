#pragma once

#include "ui/LazyLayoutUI.h"

#include <QString>

class CIlvaneUSBDevice;
class IPanelHost;

// The base of the panels on a device page (profile strip, performance,
// pointer, lighting, ...). A panel builds its content from its own layout,
// is bound to its page's device and the window's services once the page
// exists, and shows the device's values in Refresh. A control its layout
// lacks is simply not there: every lookup may give null.
//
// Most panels sit on tabs a user may never open, and on pages of devices
// not shown: their content is built when the panel is first shown or first
// asked for a control, whichever comes first (CLazyLayoutUI). Until then the
// panel is an empty box, showing values is skipped and binding waits;
// building runs OnBuilt, then OnBound when a device is bound, then shows the
// values.
class CDevicePanelUI : public CLazyLayoutUI
{
    Q_OBJECT
public:
    // AtOnce: the content is built in the constructor, before the derived
    // panel's constructor runs (which sets it up itself; OnBuilt is not
    // called then).
    enum class BuildMode { WhenUsed, AtOnce };

    // layout: the panel's layout (resource id or path under the skin
    // folder); an empty or missing layout leaves the panel empty.
    explicit CDevicePanelUI(const QString &layout, QWidget *parent = nullptr,
                            BuildMode mode = BuildMode::WhenUsed);

    void BindDevice(CIlvaneUSBDevice *device, IPanelHost *host);
    CIlvaneUSBDevice *Device() const { return m_device; }
    IPanelHost *Host() const { return m_host; }

    // Shows the device's current values (UI thread).
    virtual void Refresh() {}
    // Refresh with the notifications the panel's controls send meanwhile
    // ignored by the routing: filling a control is not a change by the user
    // (a slider set to the stored value must not write it again). A panel
    // not built yet shows its values when it is built.
    void ShowValues();
    // True while a panel fills its controls (UI thread).
    static bool Filling() { return s_filling > 0; }

    template <class T = QWidget> T *Control(const QString &name) const
    {
        QWidget *content = Content();
        return content != nullptr ? content->findChild<T *>(name) : nullptr;
    }

    // The device page this panel sits on (the root of the page's layout).
    QWidget *PageRoot() const;
    // The picture of that page with its key and light buttons, built now
    // when it was not yet (null when the page has none).
    QWidget *PagePicture() const;

protected:
    // Once the content exists: the panel sets up its controls (ranges,
    // lists, validators). Runs as a fill: what the controls send is not
    // routed.
    virtual void OnBuilt() {}
    // After BindDevice and OnBuilt: the panel sets itself up for its device.
    virtual void OnBound() {}

private:
    void OnContentBuilt() override;

    static inline int s_filling = 0;
    CIlvaneUSBDevice *m_device = nullptr;
    IPanelHost *m_host = nullptr;
};
