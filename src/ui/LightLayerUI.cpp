/*
 * Gives device lights a shared paint layer. Attach groups every CDeviceLightUI under root by its
 * parent widget. For each group it makes one mouse-transparent layer covering the parent, stacked
 * where the first light stands, and hands it to each light through SetLayer. An event filter keeps
 * the layer sized to its parent, and paintEvent draws only the lights whose geometry meets the
 * repainted region.
 */
#include "ui/LightLayerUI.h"

#include "ui/DeviceLightUI.h"
#include "ui/PlainContainerFilter.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <map>

void CLightLayerUI::Attach(QWidget *root)
{
    if (root == nullptr)
        return;
    // Lights keep findChildren order within a group; groups are ordered by parent pointer.
    std::map<QWidget *, std::vector<CDeviceLightUI *>> groups;
    for (CDeviceLightUI *light : root->findChildren<CDeviceLightUI *>())
        if (QWidget *parent = light->parentWidget())
            groups[parent].push_back(light);
    for (auto &[parent, lights] : groups) {
        // Stacked as the first light was: under the first widget of the
        // parent after it that is not a light, on top when none is.
        QWidget *above = nullptr;
        bool afterFirst = false;
        // E.g. children label, light1, light2, button: above becomes button, so the layer sits
        // just under it; with only lights after light1, the layer is raised to the top.
        for (QObject *child : parent->children()) {
            auto *widget = qobject_cast<QWidget *>(child);
            if (widget == nullptr)
                continue;
            if (widget == lights.front())
                afterFirst = true;
            else if (afterFirst && qobject_cast<CDeviceLightUI *>(widget) == nullptr) {
                above = widget;
                break;
            }
        }
        auto *layer = new CLightLayerUI(parent, lights);
        if (above != nullptr)
            layer->stackUnder(above);
        else
            layer->raise();
        // A new child of a visible parent is not shown by itself.
        if (parent->isVisible())
            layer->show();
    }
}

CLightLayerUI::CLightLayerUI(QWidget *parent, std::vector<CDeviceLightUI *> lights)
    : QWidget(parent), m_lights(std::move(lights))
{
    setObjectName(QStringLiteral("light_layer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(parent->rect());
    CPlainContainerFilter::Watch(this);
    // The filter on the parent keeps the layer's geometry equal to the parent's rect after each
    // resize.
    parent->installEventFilter(this);
    for (CDeviceLightUI *light : m_lights)
        light->SetLayer(this);
}

bool CLightLayerUI::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void CLightLayerUI::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    for (CDeviceLightUI *light : m_lights)
        if (event->region().intersects(light->geometry()))
            light->PaintOn(painter, ratio);
}
