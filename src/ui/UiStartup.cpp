/*
 * Sets up the Qt user interface once the application object exists. In order: font hinting,
 * style-sheet font propagation, the Fusion style with a dark palette, the skin folder and its
 * resource map, the program's fonts, the custom controls, the font table and the style sheet; the
 * heap trim timer is installed last. StyleSheet reads the skin's sheet and replaces each "$SKIN"
 * with the skin folder's path.
 */
#include "ui/UiStartup.h"

#include "platform/Folders.h"
#include "ui/ControlFactory.h"
#include "ui/FontHinting.h"
#include "ui/FontTable.h"
#include "ui/HeapTrimTimer.h"
#include "ui/SkinResources.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QStyleFactory>

namespace UiStartup {

QString StyleSheet()
{
    // Read from the resource singleton, so a folder set by Initialise before the sheet is loaded
    // is the one used here.
    const QString skin = CSkinResources::Instance().SkinDir();
    QFile file(skin + "/style/vornel.qss");
    // An unreadable or missing sheet gives an empty string, which setStyleSheet treats as no sheet
    // at all.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString sheet = QString::fromUtf8(file.readAll());
    // Every occurrence is replaced; e.g. with skin "/opt/app/skin", "url($SKIN/img/a.png)" becomes
    // "url(/opt/app/skin/img/a.png)".
    sheet.replace("$SKIN", skin);
    return sheet;
}

namespace {

// The dark colours the style sheet builds on, for everything it does not
// name (plain containers, item views, scroll areas).
QPalette DarkPalette()
{
    // The two-argument setColor calls set a role for every colour group; the three Disabled calls
    // at the end then override only the text roles of disabled widgets.
    QPalette palette;
    const QColor window(0x12, 0x15, 0x1C), surface(0x1A, 0x1F, 0x29), text(0xE6, 0xE9, 0xEF);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::Base, QColor(0x0F, 0x12, 0x18));
    palette.setColor(QPalette::AlternateBase, surface);
    palette.setColor(QPalette::Button, surface);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::ToolTipBase, surface);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(0x5D, 0x66, 0x78));
    palette.setColor(QPalette::Highlight, QColor(0x00, 0x99, 0xFF));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(0x33, 0xAD, 0xFF));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x5D, 0x66, 0x78));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x5D, 0x66, 0x78));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x5D, 0x66, 0x78));
    return palette;
}

} // namespace

void Initialise(QApplication &app, const QString &skinDir)
{
    fonthinting::HonourUnhintedFonts();
    // Fonts set on a window for its display scale reach the controls the
    // style sheet styles (without this they keep the size they were polished
    // with).
    QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles);
    // When create returns null, the current style stays in place.
    if (QStyle *fusion = QStyleFactory::create("Fusion"))
        QApplication::setStyle(fusion);
    QApplication::setPalette(DarkPalette());
    CSkinResources &skin = CSkinResources::Instance();
    // An empty skinDir keeps whatever folder the resource singleton already has.
    if (!skinDir.isEmpty())
        skin.SetSkinDir(skinDir);
    // Loaded from the folder just set; StyleSheet below reads from that same folder, so the folder
    // must be settled before either.
    skin.LoadResource("res.xml");
    // The fonts are registered before the font table is rebuilt from the preferred face.
    LoadProgramFonts(QString::fromStdString((ProgramDataDir() / "Font").string()));
    RegisterUiControls();
    CFontTable::Instance().Rebuild(PreferredFontFace());
    app.setStyleSheet(StyleSheet());
    CHeapTrimTimer::Install();
}

} // namespace UiStartup
