#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QLayout;
class QObject;
class QWidget;
class QXmlStreamReader;

// Builds a widget tree from a Qt Designer document: widgets with their
// properties (standard ones by the class's meta-object, stdset="0" ones as
// dynamic properties), box and grid layouts with their margins, spacing and
// spacers, pages of a stacked widget and the content of a scroll area. This
// is what the layouts use; other elements of the format (resources,
// connections, actions) are passed over.
//
// Every widget is made by the maker given; a class it gives no widget for
// is left out with all it holds.
class CLayoutReader
{
public:
    using Maker = std::function<QWidget *(const QString &className, QWidget *parent)>;

    explicit CLayoutReader(Maker maker) : m_maker(std::move(maker)) {}

    // The document's top widget under parent; null, with ErrorString(), when
    // the document is not well-formed or holds no widget.
    QWidget *Read(const QByteArray &document, QWidget *parent = nullptr);

    QString ErrorString() const { return m_error; }

    // Qt's own widget of className (the classes the layouts use), or null.
    static QWidget *StandardWidget(const QString &className, QWidget *parent);

private:
    QWidget *ReadWidget(QXmlStreamReader &xml, QWidget *parent);
    QLayout *ReadLayout(QXmlStreamReader &xml, QWidget *owner);
    void ReadLayoutItem(QXmlStreamReader &xml, QLayout *layout, QWidget *owner);
    void ReadProperty(QXmlStreamReader &xml, QObject *target);
    void ReadLayoutProperty(QXmlStreamReader &xml, QLayout *layout, int margins[4]);

    Maker m_maker;
    QString m_error;
};
