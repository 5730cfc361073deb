#include "ui/DeviceKeyButtonUI.h"

#include "ui/Notify.h"
#include "ui/SkinResources.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <algorithm>

namespace {

// A picture drawn once and kept. A QPixmap or QImage that was painted on
// keeps its raster paint engine (several KB) for as long as it lives; the
// kept copy never had one.
template <typename DrawFn> QPixmap KeptDrawing(QSize size, qreal ratio, DrawFn draw)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        draw(painter);
    }
    QPixmap kept = QPixmap::fromImage(image.copy());
    kept.setDevicePixelRatio(ratio);
    return kept;
}

} // namespace

CDeviceKeyButtonUI::CDeviceKeyButtonUI(QWidget *parent) : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
}

bool CDeviceKeyButtonUI::SetLight(bool shown, QColor colour, int opacity)
{
    const QColor next = colour.isValid() ? colour : m_lightColour;
    const int nextOpacity = std::clamp(opacity, 0, 255);
    if (shown == m_lightShown && next == m_lightColour && nextOpacity == m_lightOpacity)
        return false;
    if (next != m_lightColour)
        m_tinted = QPixmap();
    m_lightShown = shown;
    m_lightColour = next;
    m_lightOpacity = nextOpacity;
    update();
    return true;
}

void CDeviceKeyButtonUI::SetLightImage(const QString &image)
{
    m_lightImage = image;
    m_tinted = QPixmap();
    update();
}

void CDeviceKeyButtonUI::SetKeySetImage(const QString &image)
{
    m_keySetImage = image;
    update();
}

void CDeviceKeyButtonUI::HideKeySetImage(bool hidden)
{
    m_keySetHidden = hidden;
    update();
}

void CDeviceKeyButtonUI::SetSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

bool CDeviceKeyButtonUI::HasOwnLook() const
{
    return !text().isEmpty() || !icon().isNull() || property("styleClass").isValid();
}

CDeviceKeyButtonUI::LookKey CDeviceKeyButtonUI::CurrentLookKey() const
{
    LookKey key;
    key.size = size();
    key.ratio = devicePixelRatioF();
    key.text = text();
    key.state = (isEnabled() ? 1 : 0) | (isDown() ? 2 : 0) | (isChecked() ? 4 : 0) |
                (underMouse() ? 8 : 0) | (hasFocus() ? 16 : 0) | (isFlat() ? 32 : 0);
    return key;
}

// Style, palette, font, language or enabled state: the cached look is stale.
void CDeviceKeyButtonUI::changeEvent(QEvent *event)
{
    m_look = QPixmap();
    QPushButton::changeEvent(event);
}

bool CDeviceKeyButtonUI::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::DynamicPropertyChange:
    case QEvent::Polish:
    case QEvent::StyleChange:
    case QEvent::Resize:
        m_look = QPixmap();
        break;
    default:
        break;
    }
    return QPushButton::event(event);
}

void CDeviceKeyButtonUI::PaintLook(QPainter &painter)
{
    const LookKey key = CurrentLookKey();
    if (m_look.isNull() || !(key == m_lookKey)) {
        // What QPushButton paints, drawn once into a picture.
        m_look = KeptDrawing(key.size, key.ratio, [this](QPainter &into) {
            into.setFont(font()); // as on the button itself, not the program's default
            QStyleOptionButton option;
            initStyleOption(&option);
            style()->drawControl(QStyle::CE_PushButton, &option, &into, this);
        });
        m_lookKey = key;
    }
    painter.drawPixmap(0, 0, m_look);
}

void CDeviceKeyButtonUI::PaintLight(QPainter &painter)
{
    const QRect area = rect();
    if (m_lightImage.isEmpty()) {
        QColor glow = m_lightColour;
        glow.setAlpha(m_lightOpacity);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(glow, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(area).adjusted(1, 1, -1, -1), 4, 4);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    if (m_tinted.isNull() || m_tinted.size() != area.size() * ratio ||
        m_tinted.devicePixelRatio() != ratio) {
        // The light picture works as a mask filled with the light colour.
        m_tinted = KeptDrawing(area.size(), ratio, [this, &area](QPainter &mask) {
            CSkinResources::Instance().Draw(mask, QRect(QPoint(), area.size()), m_lightImage);
            mask.setCompositionMode(QPainter::CompositionMode_SourceIn);
            mask.fillRect(QRect(QPoint(), area.size()), m_lightColour);
        });
    }
    painter.setOpacity(m_lightOpacity / 255.0);
    painter.drawPixmap(area.topLeft(), m_tinted);
    painter.setOpacity(1.0);
}

void CDeviceKeyButtonUI::paintEvent(QPaintEvent *event)
{
    (void)event;
    QPainter painter(this);
    if (HasOwnLook())
        PaintLook(painter);
    if (m_lightShown && m_lightColour.isValid())
        PaintLight(painter);
    if (!m_keySetHidden)
        CSkinResources::Instance().Draw(painter, rect(), m_keySetImage);
    if (m_selected) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0x00, 0x99, 0xFF), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
}

void CDeviceKeyButtonUI::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (isEnabled() && rect().contains(event->position().toPoint()))
        NotifyFunnel::Send(this, "dbclick");
    QPushButton::mouseDoubleClickEvent(event);
}
