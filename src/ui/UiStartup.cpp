#include "ui/UiStartup.h"

#include "platform/Folders.h"
#include "ui/ControlFactory.h"
#include "ui/FontTable.h"
#include "ui/SkinResources.h"

#include <QApplication>
#include <QFile>

namespace UiStartup {

QString StyleSheet()
{
    const QString skin = CSkinResources::Instance().SkinDir();
    QFile file(skin + "/style/vornel.qss");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString sheet = QString::fromUtf8(file.readAll());
    sheet.replace("$SKIN", skin);
    return sheet;
}

void Initialise(QApplication &app, const QString &skinDir)
{
    CSkinResources &skin = CSkinResources::Instance();
    if (!skinDir.isEmpty())
        skin.SetSkinDir(skinDir);
    skin.LoadResource("res.xml");
    LoadProgramFonts(QString::fromStdString((ProgramDataDir() / "Font").string()));
    RegisterUiControls();
    CFontTable::Instance().Rebuild(PreferredFontFace());
    app.setStyleSheet(StyleSheet());
}

} // namespace UiStartup
