/*
 * Opens the desktop's mouse or keyboard settings by trying a fixed list of settings programs.
 * Candidates gives each entry as the program name followed by its arguments, and Open starts the
 * first one found on the PATH.
 */
#include "app/DesktopSettings.h"

#include <QProcess>
#include <QStandardPaths>

QList<QStringList> DesktopSettings::Candidates(Page page)
{
    // Any page other than Mouse gets the keyboard list.
    if (page == Page::Mouse)
        return {{"gnome-control-center", "mouse"},
                {"systemsettings", "kcm_mouse"},
                {"systemsettings5", "mouse"},
                {"kcmshell6", "kcm_mouse"},
                {"kcmshell5", "mouse"},
                {"xfce4-mouse-settings"},
                {"cinnamon-settings", "mouse"},
                {"mate-mouse-properties"},
                {"lxqt-config-input"}};
    return {{"gnome-control-center", "keyboard"},
            {"systemsettings", "kcm_keyboard"},
            {"systemsettings5", "kcm_keyboard"},
            {"kcmshell6", "kcm_keyboard"},
            {"kcmshell5", "kcm_keyboard"},
            {"xfce4-keyboard-settings"},
            {"cinnamon-settings", "keyboard"},
            {"mate-keyboard-properties"},
            {"lxqt-config-input"}};
}

bool DesktopSettings::Open(Page page)
{
    for (const QStringList &candidate : Candidates(page)) {
        // The first element is the program; mid(1) below passes the rest as arguments, so a
        // one-element entry starts with no arguments.
        const QString program = QStandardPaths::findExecutable(candidate.first());
        if (program.isEmpty())
            continue;
        // A program that is found but fails to start does not end the search; the next candidate
        // is tried.
        if (QProcess::startDetached(program, candidate.mid(1)))
            return true;
    }
    return false;
}
