/*
 * Implements the notification table: Add and AddPrefix store entries under a lowercased
 * type-and-name key. Find tries the exact name before the prefix of the split name. Route calls
 * the matched handler unless it is empty or needs a device and none is selected. Knows runs the
 * same lookup without calling anything.
 */
#include "app/NotifyRouter.h"

#include "ui/OptionUI.h"

#include <QAbstractButton>

bool RouteCall::Checked() const
{
    if (auto *option = qobject_cast<COptionUI *>(msg.pSender))
        return option->IsSelected();
    if (auto *button = qobject_cast<QAbstractButton *>(msg.pSender))
        return button->isChecked();
    // A sender that is neither an option nor a button carries its state in wParam, and any nonzero
    // value counts as checked.
    return msg.wParam != 0;
}

QString CNotifyRouter::Key(const QString &type, const QString &name)
{
    // Lowering both parts makes matching ignore case. The newline between them keeps, for example,
    // type "ab" with name "c" apart from type "a" with name "bc".
    return type.toLower() + QLatin1Char('\n') + name.toLower();
}

void CNotifyRouter::Add(const QString &type, const QString &name, Handler handler, Needs needs)
{
    m_names.insert(Key(type, name), Entry{std::move(handler), needs});
}

void CNotifyRouter::AddPrefix(const QString &type, const QString &prefix, Handler handler,
                              Needs needs)
{
    m_prefixes.insert(Key(type, prefix), Entry{std::move(handler), needs});
}

void CNotifyRouter::AddIgnored(const QString &type, const QString &name)
{
    // An empty handler makes Route report a match without calling anything, whether or not a
    // device is selected.
    Add(type, name, {}, kNoDevice);
}

const CNotifyRouter::Entry *CNotifyRouter::Find(const QString &type, const QString &name,
                                                const ControlUtil::SplitName &split) const
{
    if (auto it = m_names.constFind(Key(type, name)); it != m_names.constEnd())
        return &it.value();
    // Only a name that ControlUtil::Split actually split has a prefix to look up.
    if (!split.split)
        return nullptr;
    if (auto it = m_prefixes.constFind(Key(type, split.prefix)); it != m_prefixes.constEnd())
        return &it.value();
    return nullptr;
}

bool CNotifyRouter::Knows(const QString &type, const QString &name) const
{
    return Find(type, name, ControlUtil::Split(name)) != nullptr;
}

bool CNotifyRouter::Route(TNotifyUI &msg, CIlvaneUSBDevice *selected) const
{
    const QString name = msg.SenderName();
    if (name.isEmpty())
        return false;
    const ControlUtil::SplitName split = ControlUtil::Split(name);
    const Entry *entry = Find(msg.sType, name, split);
    if (entry == nullptr)
        return false;
    // Both an ignored entry and a device-bound entry with no device selected still return true, so
    // the notification counts as matched.
    if (!entry->handler || (entry->needs == kNeedsDevice && selected == nullptr))
        return true;
    RouteCall call{msg, name, split, selected};
    // The handler may rebuild the table's owner's state; it runs on a copy.
    const Handler handler = entry->handler;
    handler(call);
    return true;
}
