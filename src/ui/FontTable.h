#pragma once

#include <QFont>
#include <QMap>
#include <QString>
#include <QStringList>

class QWidget;

// The fonts the layouts refer to by number (a control's "fontId" property),
// all of one face. The table is rebuilt when the language changes; the
// default entry becomes the application font.
class CFontTable
{
public:
    static constexpr int kDefault = -1;

    static CFontTable &Instance();

    // Replaces the table with the program's sizes in the given face and
    // re-applies it to every control of the program.
    void Rebuild(const QString &face);
    QString Face() const { return m_face; }

    // The font of an id (the default font for an unknown id).
    QFont Font(int id) const;
    bool Has(int id) const { return m_fonts.contains(id); }

    // Sets the font of every control below root that carries a "fontId".
    void ApplyFonts(QWidget *root) const;

private:
    CFontTable();
    QString m_face;
    QMap<int, QFont> m_fonts;
};

// The program's own font files, loaded at start-up from the "Font" folder in
// this order; missing or unreadable files are skipped.
QStringList ProgramFontFiles();
// Loads them from fontDir; returns the families that were added.
QStringList LoadProgramFonts(const QString &fontDir);

// The face for the font table: the first sans face present among the
// preferred ones, else the system's general font. The program's own font
// files, once loaded, serve the scripts that face lacks.
QString PreferredFontFace();
