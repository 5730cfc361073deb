/*
 * Runs the background-chooser popup. The constructor loads its layout from "skin.xml", and Notify
 * handles click messages by the sender's name. A picture, colour, reset or custom-file choice
 * builds a SkinChangedParam, broadcasts it through the process-wide SkinObserver so receivers can
 * repaint, and then stores it with SkinSettings. The two tab buttons only switch the "skin_tab"
 * page. ParseColour turns a button's "bkcolor" property into the 0xAARRGGBB value the param
 * carries.
 */
#include "ui/SkinFrame.h"

#include "ui/ControlUtil.h"
#include "ui/SkinSettings.h"

#include <QFileDialog>

namespace {

// A colour written as "#AARRGGBB", "#RRGGBB" or "0xAARRGGBB".
unsigned int ParseColour(const QString &text)
{
    QString t = text.trimmed();
    if (t.startsWith('#'))
        t = t.mid(1);
    else if (t.startsWith("0x", Qt::CaseInsensitive))
        t = t.mid(2);
    bool ok = false;
    unsigned int value = t.toUInt(&ok, 16);
    if (!ok)
        return 0;
    // Six or fewer hex digits carry no alpha, so the colour is made opaque: "#FF0000" gives
    // 0xFFFF0000, while "#80FF0000" keeps its 0x80 alpha. Text that is not hex gives 0, a fully
    // transparent black.
    if (t.size() <= 6)
        value |= 0xFF000000u;
    return value;
}

} // namespace

CSkinFrame::CSkinFrame(QWidget *parent) : CWindowBase(parent)
{
    setWindowTitle("skinframe");
    // Qt::Popup closes the window when the user clicks outside it, and WA_DeleteOnClose then frees
    // it, so nothing else has to own the frame.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    Create("skin.xml");
    // ChooseFile is a replaceable member, so the custom-picture step can run without a dialog. An
    // empty string from it means nothing was chosen.
    ChooseFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), "*.png", "(*.png) (*.png);;(*.*) (*)");
    };
}

CSkinFrame *CSkinFrame::Open(QWidget *anchor)
{
    auto *frame = new CSkinFrame(anchor != nullptr ? anchor->window() : nullptr);
    if (anchor != nullptr) {
        const QPoint bottomRight = anchor->mapToGlobal(QPoint(anchor->width(), anchor->height()));
        // The frame already has its layout size at this point because the constructor built it.
        // Shifting left by that width lines the frame's right edge up with the anchor's right
        // edge.
        frame->move(bottomRight - QPoint(frame->width(), 0));
    }
    frame->show();
    return frame;
}

void CSkinFrame::Notify(TNotifyUI &msg)
{
    if (msg.sType != QLatin1String("click"))
        return;
    const QString name = msg.SenderName();
    SkinChangedParam param;
    if (name == QLatin1String("skin_image_btn")) {
        param.bgimage = ControlUtil::UserData(msg.pSender);
        // Receivers are told before the choice is saved, and the result of saving is not checked,
        // so the window changes even when the ini write fails.
        SkinObserver().Broadcast(param);
        SkinSettings::SaveImage("1", param.bgimage);
    } else if (name == QLatin1String("skin_color_btn")) {
        param.bColor = true;
        param.bkcolor = ParseColour(msg.pSender->property("bkcolor").toString());
        SkinObserver().Broadcast(param);
        SkinSettings::SaveColour(param.bkcolor);
    } else if (name == QLatin1String("skin_color")) {
        ControlUtil::SelectTab(Root(), "skin_tab", 1);
    } else if (name == QLatin1String("skin_image")) {
        ControlUtil::SelectTab(Root(), "skin_tab", 0);
    } else if (name == QLatin1String("skin_reset")) {
        // A reset stores flags "0" together with the default picture, so the next start still
        // finds a picture to use.
        param.bgimage = SkinSettings::kDefaultBackground;
        SkinObserver().Broadcast(param);
        SkinSettings::SaveImage("0", param.bgimage);
    } else if (name == QLatin1String("skin_Custom")) {
        // An empty file name, from a cancelled dialog or because no chooser is set, changes and
        // saves nothing.
        const QString file = ChooseFile ? ChooseFile() : QString();
        if (!file.isEmpty()) {
            param.bgimage = file;
            SkinObserver().Broadcast(param);
            SkinSettings::SaveImage("1", param.bgimage);
        }
    }
}
