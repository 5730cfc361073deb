#pragma once

#include <QString>

class QWidget;
struct StoreNotice;

// Tells the user something about a device in the message window, by the
// text's id in the language files. The window is not waited for: the main
// window's loop (and the devices' timers) keep running while it is shown.
void ShowDeviceNotice(QWidget *parent, const QString &textId, int dpi);

// Tells the user what the profile or macro stores found wrong with one of the
// user's files (a damaged list rebuilt, a profile set aside, an unreadable
// file), naming the file.
void ShowStoreNotice(QWidget *parent, const StoreNotice &notice, int dpi);
