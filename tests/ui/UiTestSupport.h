#pragma once

#include "ui/ControlFactory.h"
#include "ui/Notify.h"
#include "ui/SkinResources.h"

#include "platform/Folders.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <ostream>
#include <vector>

// Readable failure messages for texts.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// The program's skin (copied beside the test executables) and its controls.
inline void UseProgramSkin()
{
    static bool registered = false;
    if (!registered) {
        RegisterUiControls();
        registered = true;
    }
    CSkinResources::Instance().SetSkinDir(
        QString::fromStdString((ProgramDataDir() / "skin").string()));
    CSkinResources::Instance().LoadResource();
}

// Records every notification it receives as "type:sender".
class CNotifyRecorder : public INotifyUI
{
public:
    void Notify(TNotifyUI &msg) override
    {
        events.append(msg.sType + ':' + msg.SenderName());
        last = msg;
    }
    QStringList events;
    TNotifyUI last;
};
