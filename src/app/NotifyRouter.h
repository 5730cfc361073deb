#pragma once

#include "ui/ControlUtil.h"
#include "ui/Notify.h"

#include <QHash>
#include <QString>
#include <functional>

class CIlvaneUSBDevice;

// One routed notification as a handler sees it.
struct RouteCall
{
    TNotifyUI &msg;
    QString name;                 // the control name
    ControlUtil::SplitName split; // the name split at its last "_"
    CIlvaneUSBDevice *device;     // the selected device (may be null)

    int Number() const { return split.number; }
    // The sender's selected state for options and checks ("selectchanged").
    bool Checked() const;
};

// The table that turns the notifications of the device pages into
// operations: by notification type and control name (compared without
// case), or by the prefix of a name split at its last "_" ("DPI_slider_" for
// "DPI_slider_3"). An exact name wins over a prefix. Handlers are added by
// the route modules of each panel; the table itself knows no control.
class CNotifyRouter
{
public:
    using Handler = std::function<void(RouteCall &)>;
    enum Needs { kNeedsDevice, kNoDevice };

    // Adds (or replaces) the handler of a control name / a name prefix for a
    // notification type. With kNeedsDevice the handler is skipped when no
    // device is selected.
    void Add(const QString &type, const QString &name, Handler handler, Needs needs = kNeedsDevice);
    void AddPrefix(const QString &type, const QString &prefix, Handler handler,
                   Needs needs = kNeedsDevice);
    // A name that is known and does nothing.
    void AddIgnored(const QString &type, const QString &name);

    // Routes msg; true when an entry of the table matched (whether or not
    // its handler ran).
    bool Route(TNotifyUI &msg, CIlvaneUSBDevice *selected) const;
    // Whether a notification of that type from that control name would find
    // an entry.
    bool Knows(const QString &type, const QString &name) const;

private:
    struct Entry
    {
        Handler handler;
        Needs needs = kNeedsDevice;
    };
    static QString Key(const QString &type, const QString &name);
    const Entry *Find(const QString &type, const QString &name,
                      const ControlUtil::SplitName &split) const;

    QHash<QString, Entry> m_names;
    QHash<QString, Entry> m_prefixes;
};
