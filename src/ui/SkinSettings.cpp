/*
 * Stores and restores the main window's background choice in main.ini in the per-user data folder,
 * and applies a choice to a window as a style sheet. Saving a picture turns a stored colour off
 * and saving a colour turns it on. Because SavedBackground checks the colour first, it returns
 * whichever kind was saved last. The file also holds the process's single SkinChangedObserver,
 * created on first use.
 */
#include "ui/SkinSettings.h"

#include "platform/Folders.h"
#include "ui/ControlUtil.h"
#include "ui/IniFile.h"
#include "ui/SkinResources.h"

#include <QColor>
#include <QWidget>

SkinChangedObserver &SkinObserver()
{
    static SkinChangedObserver observer;
    return observer;
}

namespace SkinSettings {

std::filesystem::path MainIniPath()
{
    return UserDataRoot() / "main.ini";
}

bool SaveImage(const QString &flags, const QString &image)
{
    const auto path = MainIniPath();
    // USE is rewritten only while it is "1". If that write fails, the picture is not saved either.
    if (IniFile::ReadString(path, "SKINCOLOR", "USE") == "1" &&
        !IniFile::WriteString(path, "SKINCOLOR", "USE", "0"))
        return false;
    return IniFile::WriteString(path, "SKINIMAGE", "FLAGS", flags.toStdString()) &&
           IniFile::WriteString(path, "SKINIMAGE", "IMAGE", image.toStdString());
}

bool SaveColour(unsigned int colour)
{
    const auto path = MainIniPath();
    // The colour is stored as upper-case "#AARRGGBB": 0x80FF0000 becomes "#80FF0000".
    const QString text = QColor::fromRgba(colour).name(QColor::HexArgb).toUpper();
    return IniFile::WriteString(path, "SKINCOLOR", "COLOR", text.toStdString()) &&
           IniFile::WriteString(path, "SKINCOLOR", "USE", "1");
}

bool SavedBackground(SkinChangedParam &param)
{
    const auto path = MainIniPath();
    // A colour is used only when USE is "1" and COLOR parses; otherwise the picture entries are
    // tried.
    if (IniFile::ReadString(path, "SKINCOLOR", "USE") == "1") {
        const QColor colour(
            QString::fromStdString(IniFile::ReadString(path, "SKINCOLOR", "COLOR")));
        if (colour.isValid()) {
            param.bColor = true;
            param.bkcolor = colour.rgba();
            param.bgimage.clear();
            return true;
        }
    }
    const std::string flags = IniFile::ReadString(path, "SKINIMAGE", "FLAGS");
    const QString image = QString::fromStdString(IniFile::ReadString(path, "SKINIMAGE", "IMAGE"));
    // The picture must exist now, directly or as its SVG file, so a deleted custom file leaves
    // param untouched and gives false.
    if ((flags != "0" && flags != "1") || image.isEmpty() ||
        CSkinResources::Instance().ExistingImagePath(image).isEmpty())
        return false;
    param.bColor = false;
    param.bgimage = image;
    return true;
}

bool ApplyBackground(QWidget *window, const SkinChangedParam &param)
{
    QWidget *root = ControlUtil::Find(window, "root");
    if (root == nullptr)
        return false;
    QString rule;
    if (param.bColor) {
        rule = QStringLiteral("#root { background-color: %1; border-image: none; }")
                   .arg(QColor::fromRgba(param.bkcolor).name(QColor::HexArgb));
    } else {
        QString path = CSkinResources::Instance().ExistingImagePath(param.bgimage);
        // A picture name cannot end the rule early.
        path.remove('"');
        rule = QStringLiteral(
                   "#root { background-color: transparent; border-image: url(\"%1\") 0 0 0 0 "
                   "stretch stretch; }")
                   .arg(path);
    }
    // A plain QWidget paints a style sheet background only with WA_StyledBackground set. The
    // picture name is also kept in the "bkimage" property, which is cleared for a colour.
    root->setAttribute(Qt::WA_StyledBackground);
    root->setProperty("bkimage", param.bColor ? QString() : param.bgimage);
    root->setStyleSheet(rule);
    return true;
}

} // namespace SkinSettings
