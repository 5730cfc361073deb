#pragma once

#include "ui/WindowBase.h"

#include <functional>

// The background chooser: pictures from the skin folder, plain colours, a
// reset and a picture file of the user's choice. A popup: clicking outside
// closes it. Every choice is remembered in "main.ini" for the next start.
class CSkinFrame : public CWindowBase
{
    Q_OBJECT

public:
    explicit CSkinFrame(QWidget *parent = nullptr);

    // Opens a frame whose top-right corner sits at anchor's bottom-right
    // corner; it deletes itself when closed.
    static CSkinFrame *Open(QWidget *anchor);

    void Notify(TNotifyUI &msg) override;

    // The file dialog step of "skin_Custom" (tests replace it).
    std::function<QString()> ChooseFile;
};
