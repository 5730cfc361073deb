#pragma once

#include <QHash>
#include <QString>

class QAction;
class QWidget;

// The texts of the current language. Controls carry text ids in the
// properties "textId" (their text), "tooltipId" (their tooltip) and, for line
// edits, "placeholderTextId"; combo and list items carry one in the item data
// role kTextIdRole, menu items in their "textId" property. ReloadText puts the
// current language's texts on every such control of the program.
class CTextResources
{
public:
    static constexpr int kTextIdRole = 0x0100 + 77; // Qt::UserRole + 77

    static CTextResources &Instance();

    void SetLanguage(const QString &name) { m_language = name; }
    QString Language() const { return m_language; }

    // Reads a language file (relative to the skin folder, or absolute). False
    // when it is missing or unreadable; the current texts are then kept.
    bool LoadLanguage(const QString &file);
    // The same from the file's contents.
    bool LoadLanguageText(const QByteArray &xml);

    // The text of an id; the id itself when the language has no such text.
    QString GetText(const QString &id) const;
    bool HasText(const QString &id) const { return m_texts.contains(id); }

    // Re-applies the texts to every control of every window.
    void ReloadText() const;
    // Applies the texts to root and the controls below it.
    void ApplyTexts(QWidget *root) const;

private:
    QString m_language;
    QHash<QString, QString> m_texts;
};

// Gives w the text of id (and remembers the id for language changes).
void SetTextId(QWidget *w, const QString &id);
void SetToolTipId(QWidget *w, const QString &id);
// The same for a menu item (the menu re-applies it on a language change).
void SetActionTextId(QAction *action, const QString &id);

// The text of an id in the current language.
QString LookupText(const QString &id);

// Puts number into the single placeholder ("%d" and its kin) of a message
// text, as plain text: the text is never used as a format, so a stray "%s"
// or a second placeholder in a translation cannot read past the arguments.
// Without a placeholder the number is appended after a space.
QString FillNumber(const QString &text, long long number);
