/*
 * Holds the current language's strings, loaded from an XML file of Text elements keyed by id, and
 * pushes them into widgets that carry text ids. The ids live in dynamic properties ("textId",
 * "tooltipId", "placeholderTextId") or in item data under kTextIdRole, and the SetTextId functions
 * store them. After LoadLanguage switches language, ReloadText or ApplyTexts refreshes every
 * widget that has an id. GetText falls back to the id itself. FillNumber puts a number into a
 * translated string in place of its first printf-style placeholder.
 */
#include "ui/TextResources.h"

#include "platform/Trace.h"
#include "ui/SkinResources.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QVariant>
#include <QWidget>
#include <QXmlStreamReader>

namespace {

void ApplyTo(QWidget *w, const CTextResources &texts)
{
    // Writing "text" through the property system reaches any widget class that has a text
    // property; on a class without one it only adds a dynamic property.
    const QString textId = w->property("textId").toString();
    if (!textId.isEmpty())
        w->setProperty("text", texts.GetText(textId));
    const QString tipId = w->property("tooltipId").toString();
    if (!tipId.isEmpty())
        w->setToolTip(texts.GetText(tipId));
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        const QString hintId = edit->property("placeholderTextId").toString();
        if (!hintId.isEmpty())
            edit->setPlaceholderText(texts.GetText(hintId));
    } else if (auto *menu = qobject_cast<QMenu *>(w)) {
        // Menu actions carry their id in the action's own "textId" property, as SetActionTextId
        // stores it.
        for (QAction *action : menu->actions()) {
            const QString id = action->property("textId").toString();
            if (!id.isEmpty())
                action->setText(texts.GetText(id));
        }
    }
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        for (int i = 0; i < combo->count(); ++i) {
            // Combo and list items carry their id as item data under kTextIdRole; items without an
            // id keep their text.
            const QString id = combo->itemData(i, CTextResources::kTextIdRole).toString();
            if (!id.isEmpty())
                combo->setItemText(i, texts.GetText(id));
        }
    } else if (auto *list = qobject_cast<QListWidget *>(w)) {
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem *item = list->item(i);
            const QString id = item->data(CTextResources::kTextIdRole).toString();
            if (!id.isEmpty())
                item->setText(texts.GetText(id));
        }
    }
}

} // namespace

CTextResources &CTextResources::Instance()
{
    static CTextResources instance;
    return instance;
}

bool CTextResources::LoadLanguage(const QString &file)
{
    // The language file is located like an image: a name with ":" or a leading "/" is read as
    // given, and others are read relative to the skin folder. An empty path means Resolve refused
    // the name.
    const QString path = CSkinResources::Instance().ImagePath(file);
    QFile in(path);
    if (path.isEmpty() || !in.open(QIODevice::ReadOnly)) {
        Trace("language file %s missing", qPrintable(file));
        return false;
    }
    return LoadLanguageText(in.readAll());
}

bool CTextResources::LoadLanguageText(const QByteArray &text)
{
    QHash<QString, QString> texts;
    QXmlStreamReader xml(text);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Text")) {
            const QString id = xml.attributes().value("id").toString();
            // IncludeChildElements keeps the text inside nested markup, so <Text id="a">Hi
            // <b>x</b></Text> yields "Hi x". Text elements without an id are skipped, and a
            // duplicate id keeps its last value.
            const QString value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            if (!id.isEmpty())
                texts.insert(id, value);
        }
    }
    // A file with no usable Text element counts as failed even when it parsed. In either case the
    // previous strings stay.
    if (xml.hasError() || texts.isEmpty()) {
        Trace("language text unreadable: %s", qPrintable(xml.errorString()));
        return false;
    }
    m_texts = texts;
    return true;
}

QString CTextResources::GetText(const QString &id) const
{
    // An unknown id shows as itself, so a missing translation appears as its id rather than as a
    // blank.
    return m_texts.value(id, id);
}

void CTextResources::ReloadText() const
{
    // allWidgets covers every widget in the application, hidden windows included, so a language
    // switch reaches all of them.
    for (QWidget *w : QApplication::allWidgets())
        ApplyTo(w, *this);
}

void CTextResources::ApplyTexts(QWidget *root) const
{
    if (root == nullptr)
        return;
    ApplyTo(root, *this);
    // findChildren searches recursively, so the whole subtree under root is updated.
    for (QWidget *w : root->findChildren<QWidget *>())
        ApplyTo(w, *this);
}

void SetTextId(QWidget *w, const QString &id)
{
    if (w == nullptr)
        return;
    w->setProperty("textId", id);
    // Storing the id as well as the text lets ReloadText and ApplyTexts update this widget after a
    // later language switch.
    w->setProperty("text", CTextResources::Instance().GetText(id));
}

void SetToolTipId(QWidget *w, const QString &id)
{
    if (w == nullptr)
        return;
    w->setProperty("tooltipId", id);
    w->setToolTip(CTextResources::Instance().GetText(id));
}

void SetActionTextId(QAction *action, const QString &id)
{
    if (action == nullptr)
        return;
    action->setProperty("textId", id);
    action->setText(CTextResources::Instance().GetText(id));
}

QString LookupText(const QString &id)
{
    return CTextResources::Instance().GetText(id);
}

namespace {

// The length of the printf placeholder for a number or text at at ("%d",
// "%-5ld", "%I64u", "%s", ...), 0 when there is none.
qsizetype PlaceholderLength(const QString &text, qsizetype at)
{
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    // i starts after the '%'. Flags, width and precision are skipped, and a '.' counts only when a
    // digit follows it.
    qsizetype i = at + 1;
    const auto skip = [&](auto accept) {
        while (i < text.size() && accept(text[i]))
            ++i;
    };
    skip([](QChar c) { return QStringView(u"-+ #0").contains(c); });
    skip(isDigit);
    if (i + 1 < text.size() && text[i] == u'.' && isDigit(text[i + 1])) {
        ++i;
        skip(isDigit);
    }
    const QStringView rest = QStringView(text).mid(i);
    // Longer size prefixes are tried first ("hh" before "h", "ll" before "l"), the empty prefix
    // last, and each must be followed by a conversion letter. For "%-5ld" the flag and width end
    // at "l", "l" matches and "d" follows, giving a length of 5.
    for (const QStringView size : {u"hh", u"h", u"ll", u"l", u"I64", u""}) {
        if (rest.startsWith(size) && rest.size() > size.size() &&
            QStringView(u"diuxXs").contains(rest[size.size()]))
            return i + size.size() + 1 - at;
    }
    return 0;
}

} // namespace

QString FillNumber(const QString &text, long long number)
{
    const QString value = QString::number(number);
    QString result;
    bool filled = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            result += text[i];
            continue;
        }
        // "%%" is an escaped percent sign and is written as one.
        if (i + 1 < text.size() && text[i + 1] == '%') {
            result += '%';
            ++i;
            continue;
        }
        // Only the first placeholder gets the number. Later ones, and a '%' that starts no
        // placeholder, are copied unchanged.
        if (const qsizetype length = PlaceholderLength(text, i); !filled && length > 0) {
            result += value;
            filled = true;
            i += length - 1;
            continue;
        }
        result += text[i];
    }
    // With no placeholder the number is appended after a space: FillNumber("Keys:", 3) gives
    // "Keys: 3", and empty text gives just "3".
    if (!filled)
        result = result.isEmpty() ? value : result + ' ' + value;
    return result;
}
