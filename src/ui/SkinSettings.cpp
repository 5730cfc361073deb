#include "ui/SkinSettings.h"

#include "platform/Folders.h"
#include "ui/IniFile.h"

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

} // namespace SkinSettings
