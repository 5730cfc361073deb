/*
 * Builds a widget tree from an XML layout in Qt Designer's form. Read checks for the root <ui> and
 * takes its first <widget>. ReadWidget makes each widget through m_maker and walks its properties,
 * child widgets and layout. ReadLayout and ReadLayoutItem build box and grid layouts with their
 * widgets, nested layouts and spacers. Each property value is parsed into a Value, converted by
 * PlainVariant and written by Apply, either to a declared property, with enum keys resolved by
 * name, or as a dynamic property. Unknown elements are skipped; only XML errors, a root other than
 * <ui>, or no usable widget make Read fail.
 */
#include "ui/LayoutReader.h"

#include "ui/PlainContainerFilter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QXmlStreamReader>

#include <memory>

namespace {

// A property's value as written in the document: its type ("string",
// "size", ...), its text, and the texts of its parts ("width", "x", ...).
struct Value
{
    // The tag of the property's child element, or empty when the property has no child.
    QString type;
    // Character data directly inside the value element, all pieces appended together.
    QString text;
    // Child element names mapped to their texts; a repeated name keeps the last text.
    QHash<QString, QString> parts;
    // The value element's own attributes; colors take alpha from here and size policies their size
    // types.
    QXmlStreamAttributes attributes;
};

Value ReadValue(QXmlStreamReader &xml)
{
    Value value;
    // Entered on a <property> and returns at its end element. Only the first child element is read
    // as the value.
    while (xml.readNextStartElement()) {
        if (!value.type.isEmpty()) {
            xml.skipCurrentElement(); // one value a property
            continue;
        }
        value.type = xml.name().toString();
        value.attributes = xml.attributes();
        // A value is either text or a list of named parts.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isCharacters())
                value.text += xml.text();
            else if (xml.isStartElement())
                value.parts.insert(xml.name().toString(), xml.readElementText());
            else if (xml.isEndElement())
                break;
        }
    }
    return value;
}

int Part(const Value &value, const char *name)
{
    // A missing or non-numeric part gives 0.
    return value.parts.value(QLatin1String(name)).toInt();
}

// "Qt::AlignLeft|Qt::AlignVCenter" with the scopes dropped, as the enum's
// keys are named in its meta-object.
QByteArray Keys(const QString &text)
{
    // Example: "Qt::AlignLeft | Qt::AlignVCenter" becomes "AlignLeft|AlignVCenter"; empty pieces
    // between bars are dropped.
    QStringList keys = text.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (QString &key : keys) {
        key = key.trimmed();
        const qsizetype scope = key.lastIndexOf(QLatin1String("::"));
        if (scope >= 0)
            key = key.mid(scope + 2);
    }
    return keys.join(QLatin1Char('|')).toLatin1();
}

template <typename Enum>
int EnumValue(const QString &text, int fallback)
{
    bool ok = false;
    // keysToValue takes the bar-joined keys in Latin-1; if any key is unknown it fails and the
    // fallback is used.
    const int value = QMetaEnum::fromType<Enum>().keysToValue(Keys(text).constData(), &ok);
    return ok ? value : fallback;
}

QSizePolicy::Policy Policy(const QString &text, QSizePolicy::Policy fallback)
{
    static const QHash<QString, QSizePolicy::Policy> policies = {
        {QStringLiteral("Fixed"), QSizePolicy::Fixed},
        {QStringLiteral("Minimum"), QSizePolicy::Minimum},
        {QStringLiteral("Maximum"), QSizePolicy::Maximum},
        {QStringLiteral("Preferred"), QSizePolicy::Preferred},
        {QStringLiteral("Expanding"), QSizePolicy::Expanding},
        {QStringLiteral("MinimumExpanding"), QSizePolicy::MinimumExpanding},
        {QStringLiteral("Ignored"), QSizePolicy::Ignored},
    };
    // Keys strips the scope, so both "Expanding" and "QSizePolicy::Expanding" match; any other
    // text gives the fallback.
    return policies.value(QString::fromLatin1(Keys(text)), fallback);
}

// The value as a variant of its own type; invalid for types not read.
QVariant PlainVariant(const Value &value)
{
    const QString &type = value.type;
    // enum and set values come back as their key text; Apply resolves them when the target
    // property is an enum.
    if (type == QLatin1String("string") || type == QLatin1String("enum") ||
        type == QLatin1String("set") || type == QLatin1String("cstring"))
        return value.text;
    if (type == QLatin1String("number"))
        return value.text.trimmed().toInt();
    if (type == QLatin1String("double"))
        return value.text.trimmed().toDouble();
    if (type == QLatin1String("bool"))
        return value.text.trimmed() == QLatin1String("true");
    if (type == QLatin1String("size"))
        return QSize(Part(value, "width"), Part(value, "height"));
    if (type == QLatin1String("rect"))
        return QRect(Part(value, "x"), Part(value, "y"), Part(value, "width"),
                     Part(value, "height"));
    if (type == QLatin1String("point"))
        return QPoint(Part(value, "x"), Part(value, "y"));
    if (type == QLatin1String("color"))
        return QColor(Part(value, "red"), Part(value, "green"), Part(value, "blue"),
                      value.attributes.hasAttribute(QLatin1String("alpha"))
                          ? value.attributes.value(QLatin1String("alpha")).toInt()
                          : 255);
    if (type == QLatin1String("cursorShape") || type == QLatin1String("cursor"))
        return QCursor(Qt::CursorShape(EnumValue<Qt::CursorShape>(value.text, Qt::ArrowCursor)));
    if (type == QLatin1String("sizepolicy")) {
        // A missing size type is Preferred; missing stretch parts give 0.
        QSizePolicy policy(
            Policy(value.attributes.value(QLatin1String("hsizetype")).toString(),
                   QSizePolicy::Preferred),
            Policy(value.attributes.value(QLatin1String("vsizetype")).toString(),
                   QSizePolicy::Preferred));
        policy.setHorizontalStretch(Part(value, "horstretch"));
        policy.setVerticalStretch(Part(value, "verstretch"));
        return policy;
    }
    // An unknown type gives an invalid variant, which Apply ignores.
    return {};
}

// Sets a property on target: one its class declares, converted to the
// declared type (enums from their key names), or a dynamic one.
void Apply(QObject *target, const QByteArray &name, const Value &value, bool standard)
{
    const QVariant plain = PlainVariant(value);
    // A value of an unread type is dropped without touching the target.
    if (!plain.isValid())
        return;
    // stdset="0" forces a dynamic property even when the class declares one of that name; an
    // undeclared name also becomes dynamic.
    const int index = standard ? target->metaObject()->indexOfProperty(name.constData()) : -1;
    if (index < 0) {
        target->setProperty(name.constData(), plain);
        return;
    }
    const QMetaProperty property = target->metaObject()->property(index);
    // A declared enum property takes enum or set text through its own enumerator, so unscoped key
    // names resolve; unknown keys leave the property unchanged.
    if (property.isEnumType() &&
        (value.type == QLatin1String("enum") || value.type == QLatin1String("set"))) {
        bool ok = false;
        const int keys = property.enumerator().keysToValue(Keys(value.text).constData(), &ok);
        if (ok)
            property.write(target, keys);
        return;
    }
    // Every other value is written as parsed, and QMetaProperty::write converts it to the declared
    // type where QVariant can.
    property.write(target, plain);
}

// The classes a layout may name, made without a meta-object lookup.
using StandardMaker = QWidget *(*)(QWidget *);

template <typename Widget>
QWidget *Make(QWidget *parent)
{
    // The new widget is made a child of parent, which owns it.
    return new Widget(parent);
}

// A plain widget of a layout mostly lays out others: it skips the style
// unless a sheet may give it a look.
QWidget *MakeContainer(QWidget *parent)
{
    auto *container = new QWidget(parent);
    CPlainContainerFilter::Watch(container);
    return container;
}

const QHash<QString, StandardMaker> &StandardMakers()
{
    // Only these class names are made here; any other name gives null from StandardWidget.
    static const QHash<QString, StandardMaker> makers = {
        {QStringLiteral("QWidget"), &MakeContainer},
        {QStringLiteral("QFrame"), &Make<QFrame>},
        {QStringLiteral("QLabel"), &Make<QLabel>},
        {QStringLiteral("QPushButton"), &Make<QPushButton>},
        {QStringLiteral("QCheckBox"), &Make<QCheckBox>},
        {QStringLiteral("QRadioButton"), &Make<QRadioButton>},
        {QStringLiteral("QLineEdit"), &Make<QLineEdit>},
        {QStringLiteral("QComboBox"), &Make<QComboBox>},
        {QStringLiteral("QSlider"), &Make<QSlider>},
        {QStringLiteral("QProgressBar"), &Make<QProgressBar>},
        {QStringLiteral("QListWidget"), &Make<QListWidget>},
        {QStringLiteral("QStackedWidget"), &Make<QStackedWidget>},
        {QStringLiteral("QScrollArea"), &Make<QScrollArea>},
    };
    return makers;
}

} // namespace

QWidget *CLayoutReader::StandardWidget(const QString &className, QWidget *parent)
{
    const auto found = StandardMakers().constFind(className);
    // Null for any name not in the table.
    return found != StandardMakers().constEnd() ? found.value()(parent) : nullptr;
}

QWidget *CLayoutReader::Read(const QByteArray &document, QWidget *parent)
{
    // Cleared first so a successful read leaves no earlier error behind.
    m_error.clear();
    QXmlStreamReader xml(document);
    // Held in a unique_ptr, so an XML error found after the root was built deletes the partly
    // built tree on return.
    std::unique_ptr<QWidget> root;
    if (xml.readNextStartElement()) {
        // raiseError sets hasError, which stops the loop below before it reads anything.
        if (xml.name() != QLatin1String("ui"))
            xml.raiseError(QStringLiteral("not a layout (root element <%1>)").arg(xml.name()));
        while (!xml.hasError() && xml.readNextStartElement()) {
            // Only the first <widget> becomes the root; later widgets and every other element are
            // skipped.
            if (xml.name() == QLatin1String("widget") && root == nullptr)
                root.reset(ReadWidget(xml, parent));
            else
                xml.skipCurrentElement(); // class name, resources, connections
        }
    }
    // Also reached for an empty document, or when the maker refused the root's class.
    if (!xml.hasError() && root == nullptr)
        xml.raiseError(QStringLiteral("the layout holds no widget"));
    if (xml.hasError()) {
        m_error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
        return nullptr;
    }
    // release hands ownership to the caller; when a parent was given, that parent also holds the
    // widget as its child.
    return root.release();
}

QWidget *CLayoutReader::ReadWidget(QXmlStreamReader &xml, QWidget *parent)
{
    const QString className = xml.attributes().value(QLatin1String("class")).toString();
    const QString name = xml.attributes().value(QLatin1String("name")).toString();
    // With no maker, or a class the maker refuses, the whole element is skipped, children
    // included, and the caller treats null as no widget.
    QWidget *widget = m_maker ? m_maker(className, parent) : nullptr;
    if (widget == nullptr) {
        xml.skipCurrentElement();
        return nullptr;
    }
    // Reparents when the maker ignored parent, so every widget made ends up in the tree.
    if (widget->parentWidget() != parent)
        widget->setParent(parent);
    if (!name.isEmpty())
        widget->setObjectName(name);
    // Children are handled in document order, so properties apply before or after children exactly
    // as written.
    while (xml.readNextStartElement()) {
        const QStringView element = xml.name();
        if (element == QLatin1String("property")) {
            ReadProperty(xml, widget);
        } else if (element == QLatin1String("widget")) {
            QWidget *child = ReadWidget(xml, widget);
            if (child == nullptr)
                continue;
            // A child widget outside a layout becomes a page of a stacked widget or the content of
            // a scroll area; for any other widget it stays a plain child.
            if (auto *stack = qobject_cast<QStackedWidget *>(widget))
                stack->addWidget(child);
            else if (auto *scroll = qobject_cast<QScrollArea *>(widget))
                scroll->setWidget(child);
        } else if (element == QLatin1String("layout")) {
            // The result is not kept here because ReadLayout installs the layout on the widget
            // itself when the widget has none.
            ReadLayout(xml, widget);
        } else {
            xml.skipCurrentElement();
        }
    }
    return widget;
}

QLayout *CLayoutReader::ReadLayout(QXmlStreamReader &xml, QWidget *owner)
{
    const QString className = xml.attributes().value(QLatin1String("class")).toString();
    // Any other class skips the element with everything in it.
    QLayout *layout = nullptr;
    if (className == QLatin1String("QHBoxLayout"))
        layout = new QHBoxLayout;
    else if (className == QLatin1String("QVBoxLayout"))
        layout = new QVBoxLayout;
    else if (className == QLatin1String("QGridLayout"))
        layout = new QGridLayout;
    if (layout == nullptr) {
        xml.skipCurrentElement();
        return nullptr;
    }
    // Read before the loop, while the reader still sits on <layout> and its attributes are
    // current.
    layout->setObjectName(xml.attributes().value(QLatin1String("name")).toString());
    // The widget's own layout is set at once, so that what it holds is laid
    // out in it; a nested one is handed to the layout holding it.
    if (owner->layout() == nullptr)
        owner->setLayout(layout);
    int margins[4] = {-1, -1, -1, -1}; // left, top, right, bottom; -1: Qt's own
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("property"))
            ReadLayoutProperty(xml, layout, margins);
        else if (xml.name() == QLatin1String("item"))
            ReadLayoutItem(xml, layout, owner);
        else
            xml.skipCurrentElement();
    }
    // When the document gives no margin at all, nothing is set and Qt's defaults stay.
    if (margins[0] >= 0 || margins[1] >= 0 || margins[2] >= 0 || margins[3] >= 0) {
        // Qt's own margins are asked of the style only for sides the
        // document leaves out (asking styles the owner before its time).
        QMargins given;
        // Example: with only leftMargin 4 given, the other three sides come from
        // contentsMargins(), the defaults.
        if (margins[0] < 0 || margins[1] < 0 || margins[2] < 0 || margins[3] < 0)
            given = layout->contentsMargins();
        layout->setContentsMargins(margins[0] >= 0 ? margins[0] : given.left(),
                                   margins[1] >= 0 ? margins[1] : given.top(),
                                   margins[2] >= 0 ? margins[2] : given.right(),
                                   margins[3] >= 0 ? margins[3] : given.bottom());
    }
    return layout;
}

void CLayoutReader::ReadLayoutItem(QXmlStreamReader &xml, QLayout *layout, QWidget *owner)
{
    const QXmlStreamAttributes at = xml.attributes();
    // A missing attribute takes the fallback; a present but non-numeric one gives 0.
    const auto number = [&at](const char *name, int fallback) {
        return at.hasAttribute(QLatin1String(name)) ? at.value(QLatin1String(name)).toInt()
                                                    : fallback;
    };
    const int row = number("row", 0), column = number("column", 0);
    const int rows = number("rowspan", 1), columns = number("colspan", 1);
    // A missing or unknown alignment gives 0, which leaves placement to the layout.
    const Qt::Alignment alignment(
        EnumValue<Qt::Alignment>(at.value(QLatin1String("alignment")).toString(), 0));
    // At most one of these is non-null; for a box, the row, column and spans are ignored.
    auto *grid = qobject_cast<QGridLayout *>(layout);
    auto *box = qobject_cast<QBoxLayout *>(layout);

    // An item normally holds one element; if it holds several, a grid places them all in the same
    // cell.
    while (xml.readNextStartElement()) {
        const QStringView element = xml.name();
        if (element == QLatin1String("widget")) {
            // A widget inside a layout is made as a child of owner, the widget holding the
            // outermost layout, and is then placed by this layout.
            QWidget *widget = ReadWidget(xml, owner);
            if (widget == nullptr)
                continue;
            // A box item gets stretch 0 and the item's alignment.
            if (grid != nullptr)
                grid->addWidget(widget, row, column, rows, columns, alignment);
            else if (box != nullptr)
                box->addWidget(widget, 0, alignment);
        } else if (element == QLatin1String("layout")) {
            // Made for owner, which already has its layout, so ReadLayout does not install the
            // inner layout on owner and it is added here instead.
            QLayout *inner = ReadLayout(xml, owner);
            if (inner == nullptr)
                continue;
            if (grid != nullptr)
                grid->addLayout(inner, row, column, rows, columns, alignment);
            else if (box != nullptr)
                box->addLayout(inner);
        } else if (element == QLatin1String("spacer")) {
            // A spacer stretches (or not, by its size type) along its
            // orientation and takes its least size across it.
            Qt::Orientation orientation = Qt::Horizontal;
            QSizePolicy::Policy sizeType = QSizePolicy::Expanding;
            QSize hint(0, 0);
            // Only the spacer's properties are read; any other child is skipped.
            while (xml.readNextStartElement()) {
                if (xml.name() != QLatin1String("property")) {
                    xml.skipCurrentElement();
                    continue;
                }
                const QString name = xml.attributes().value(QLatin1String("name")).toString();
                const Value value = ReadValue(xml);
                if (name == QLatin1String("orientation"))
                    orientation = Qt::Orientation(EnumValue<Qt::Orientation>(value.text, orientation));
                else if (name == QLatin1String("sizeType"))
                    sizeType = Policy(value.text, sizeType);
                else if (name == QLatin1String("sizeHint"))
                    hint = PlainVariant(value).toSize();
            }
            // A horizontal spacer applies sizeType to its width with Minimum height; a vertical
            // one does the reverse. Example: a vertical Expanding spacer with hint 20×40 is
            // Minimum wide and Expanding tall.
            auto *spacer = orientation == Qt::Horizontal
                               ? new QSpacerItem(hint.width(), hint.height(), sizeType,
                                                 QSizePolicy::Minimum)
                               : new QSpacerItem(hint.width(), hint.height(),
                                                 QSizePolicy::Minimum, sizeType);
            // In a box the spacer goes in through addItem, which appends it without alignment.
            if (grid != nullptr)
                grid->addItem(spacer, row, column, rows, columns, alignment);
            else
                layout->addItem(spacer);
        } else {
            xml.skipCurrentElement();
        }
    }
}

void CLayoutReader::ReadProperty(QXmlStreamReader &xml, QObject *target)
{
    const QByteArray name = xml.attributes().value(QLatin1String("name")).toLatin1();
    // Any stdset other than "0", including no attribute, counts as a declared property.
    const bool standard = xml.attributes().value(QLatin1String("stdset")) != QLatin1String("0");
    Apply(target, name, ReadValue(xml), standard);
}

void CLayoutReader::ReadLayoutProperty(QXmlStreamReader &xml, QLayout *layout, int margins[4])
{
    const QByteArray name = xml.attributes().value(QLatin1String("name")).toLatin1();
    const bool standard = xml.attributes().value(QLatin1String("stdset")) != QLatin1String("0");
    const Value value = ReadValue(xml);
    // A layout's margins are one property in Qt, four in the document.
    static const char *const kSides[4] = {"leftMargin", "topMargin", "rightMargin",
                                          "bottomMargin"};
    // Parsed once for the margin and spacing names; non-numeric text gives 0.
    const int pixels = value.text.trimmed().toInt();
    // Each side name fills one slot; ReadLayout applies the four together after all properties are
    // read.
    for (int side = 0; side < 4; ++side)
        if (name == kSides[side]) {
            margins[side] = pixels;
            return;
        }
    // margin sets all four sides, and a side property that comes later overrides one of them, so
    // document order decides.
    if (name == "margin") {
        for (int side = 0; side < 4; ++side)
            margins[side] = pixels;
    } else if (auto *grid = qobject_cast<QGridLayout *>(layout);
               grid != nullptr && name == "horizontalSpacing") {
        grid->setHorizontalSpacing(pixels);
    } else if (grid != nullptr && name == "verticalSpacing") {
        grid->setVerticalSpacing(pixels);
    } else {
        // Everything else, such as spacing, goes through Apply on the layout.
        Apply(layout, name, value, standard);
    }
}
