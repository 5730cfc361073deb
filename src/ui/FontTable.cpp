/*
 * Holds the numbered fonts layouts ask for: one fixed table of pixel sizes and styles, first in
 * the default face, later rebuilt in a chosen face, from which every control with a "fontId" takes
 * its font. A rebuild also makes the default entry the application font and reapplies the table to
 * every existing widget. Free functions load the program's bundled font files and pick the face
 * for the table.
 */
#include "ui/FontTable.h"

#include "platform/Trace.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QVariant>
#include <QWidget>

namespace {

struct FontRow
{
    int id;
    int pixelSize;
    bool bold;
    bool underline;
};

// Sizes are pixel heights at 96 DPI.
constexpr FontRow kFontRows[] = {
    {CFontTable::kDefault, 14, false, false},
    {0, 15, false, false},
    {1, 14, false, true},
    {2, 18, false, false},
    {3, 30, false, false},
    {4, 16, false, false},
    {5, 20, false, false},
    {6, 22, false, false},
    {7, 14, false, false},
    {8, 12, false, false},
    {9, 11, false, false},
    {10, 10, false, false},
    {11, 28, false, false},
    {50, 18, true, false},
};

void ApplyTo(QWidget *w, const CFontTable &table)
{
    bool ok = false;
    // A "fontId" that does not convert to a number leaves the control's font untouched.
    const int id = w->property("fontId").toInt(&ok);
    if (ok && w->property("fontId").isValid())
        w->setFont(table.Font(id));
}

} // namespace

CFontTable &CFontTable::Instance()
{
    // Made on first use; the constructor fills the table before any caller sees it.
    static CFontTable instance;
    return instance;
}

CFontTable::CFontTable()
{
    // No face is given here, so these fonts use the application's default family until Rebuild
    // sets one.
    for (const FontRow &row : kFontRows) {
        QFont font;
        font.setPixelSize(row.pixelSize);
        font.setBold(row.bold);
        font.setUnderline(row.underline);
        m_fonts.insert(row.id, font);
    }
}

void CFontTable::Rebuild(const QString &face)
{
    m_face = face;
    m_fonts.clear();
    for (const FontRow &row : kFontRows) {
        QFont font(face);
        font.setPixelSize(row.pixelSize);
        font.setBold(row.bold);
        font.setUnderline(row.underline);
        font.setItalic(false);
        m_fonts.insert(row.id, font);
    }
    // Before the QApplication exists only the table is replaced; no widgets can be there to
    // update.
    if (qApp != nullptr) {
        QApplication::setFont(m_fonts.value(kDefault));
        for (QWidget *w : QApplication::allWidgets())
            ApplyTo(w, *this);
    }
}

QFont CFontTable::Font(int id) const
{
    // An unknown id falls back to the kDefault entry, so Font(42) gives the 14 px default.
    return m_fonts.value(id, m_fonts.value(kDefault));
}

void CFontTable::ApplyFonts(QWidget *root) const
{
    if (root == nullptr)
        return;
    ApplyTo(root, *this);
    for (QWidget *w : root->findChildren<QWidget *>())
        ApplyTo(w, *this);
}

QStringList ProgramFontFiles()
{
    return {"Simplified_Chinese.ttf", "Skarn-Regular.otf", "NotoSansThai-Regular.ttf",
            "NotoSansCJKtc-Regular.otf"};
}

QStringList LoadProgramFonts(const QString &fontDir)
{
    QStringList families;
    for (const QString &name : ProgramFontFiles()) {
        const QString path = fontDir + '/' + name;
        // A missing file is skipped without a trace; only a file present but rejected by the font
        // database is traced.
        if (!QFile::exists(path))
            continue;
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0) {
            Trace("font %s unreadable", qPrintable(path));
            continue;
        }
        // One file may add several families, all of which are returned.
        families += QFontDatabase::applicationFontFamilies(id);
    }
    return families;
}

QString PreferredFontFace()
{
    const QStringList available = QFontDatabase::families();
    // The first face in this list order that is installed wins, whatever else is present.
    for (const char *face : {"Noto Sans", "Noto Sans CJK SC", "Source Han Sans SC",
                             "WenQuanYi Micro Hei", "DejaVu Sans"}) {
        if (available.contains(QLatin1String(face)))
            return QLatin1String(face);
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}
