#include "ui/PlainContainerFilter.h"

#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace {

// The sheets that reach widget: the program's and those of widget and of
// every widget holding it.
QString SheetsReaching(const QWidget *widget)
{
    QString sheets = qApp->styleSheet();
    for (const QWidget *w = widget; w != nullptr; w = w->parentWidget())
        sheets += w->styleSheet();
    return sheets;
}

} // namespace

CPlainContainerFilter &CPlainContainerFilter::Instance()
{
    static auto *filter = new CPlainContainerFilter; // lives as long as the program
    return *filter;
}

void CPlainContainerFilter::Watch(QWidget *container)
{
    container->installEventFilter(&Instance());
}

bool CPlainContainerFilter::MayBeStyled(const QWidget *container)
{
    if (container->property("styleClass").isValid() || !container->styleSheet().isEmpty())
        return true;
    const QString sheets = SheetsReaching(container);
    if (!container->objectName().isEmpty() &&
        sheets.contains(QLatin1Char('#') + container->objectName()))
        return true;
    const QList<QByteArray> names = container->dynamicPropertyNames();
    for (const QByteArray &name : names)
        if (!name.startsWith("_q_") &&
            sheets.contains(QLatin1Char('[') + QString::fromLatin1(name)))
            return true;
    return false;
}

bool CPlainContainerFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Polish)
        return false;
    // A widget is polished once; nothing else is watched for.
    watched->removeEventFilter(this);
    auto *container = static_cast<QWidget *>(watched);
    return !MayBeStyled(container);
}
