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
    return IniFile::WriteString(path, "SKINIMAGE", "FLAGS", flags.toStdString()) &&
           IniFile::WriteString(path, "SKINIMAGE", "IMAGE", image.toStdString());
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
    root->setAttribute(Qt::WA_StyledBackground);
    root->setProperty("bkimage", param.bColor ? QString() : param.bgimage);
    root->setStyleSheet(rule);
    return true;
}

} // namespace SkinSettings
