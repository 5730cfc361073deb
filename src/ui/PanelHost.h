#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

class CIlvaneUSBDevice;

// What the device panels ask of the window they sit in: the message window,
// file and colour dialogs, the screen size that goes with every settings
// write, and a place to run work that talks to a device.
class IPanelHost
{
public:
    virtual ~IPanelHost() = default;

    // The message window with the text of textId; with askCancel it offers
    // confirm and cancel. 1 when the user confirmed.
    virtual int ShowMessage(const QString &textId, bool askCancel = false) = 0;
    // The text of textId with number put into its placeholder.
    virtual void ShowMessageNumber(const QString &textId, long long number) = 0;
    // File dialogs owned by the window; empty when the user cancelled.
    virtual QString ChooseOpenFile(const QString &filter) = 0;
    virtual QString ChooseSaveFile(const QString &filter) = 0;
    // The colour window; nothing when the user cancelled.
    virtual std::optional<QColor> ChooseColour(const QColor &initial) = 0;
    // The primary screen's size in pixels, recorded when the window started.
    virtual QSize ScreenSize() const = 0;
    // Whether synchronised lighting can be offered (two devices or more).
    virtual bool SyncOffered() const { return false; }
    // Queues WriteSettings of the device with record 0, byte 59 = 1 and the
    // screen size: the write that follows every stored setting (a DeviceWrite).
    virtual void WriteSettings(CIlvaneUSBDevice &device) = 0;
    // Queues write, which sends settings already stored in the device's
    // profile and returns the link's result (kLinkOk when the device took
    // them).
    // When the device refuses or misses them, or goes away before the write
    // had its turn, the profile is put back as it was at the last write that
    // landed, and the user is told.
    virtual void DeviceWrite(CIlvaneUSBDevice &device, std::function<int()> write) = 0;
    // Runs work that talks to device on the device's worker (one job after
    // the other, in the order queued; never on the UI thread), then done on
    // the UI thread. Work queued for a connection that has gone away by the
    // time its turn comes is dropped, done included.
    virtual void DeviceWork(CIlvaneUSBDevice &device, std::function<void()> work,
                            std::function<void()> done = {}) = 0;
};
