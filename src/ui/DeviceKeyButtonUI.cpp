#include "ui/DeviceKeyButtonUI.h"

#include "ui/KeptDrawing.h"
#include "ui/Notify.h"
#include "ui/SkinResources.h"

#include <QFontInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace {

// Marks a stand-in and names the kind of key it is styled for.
constexpr const char *kStandInFor = "_keyLookFor";

} // namespace

CDeviceKeyButtonUI::CDeviceKeyButtonUI(QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // What the style's polish would set: the look follows the pointer.
    setAttribute(Qt::WA_Hover);
}

CDeviceKeyButtonUI::CDeviceKeyButtonUI(QWidget *parent, StandInTag)
    : QAbstractButton(parent), m_isStandIn(true)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

bool CDeviceKeyButtonUI::SetLight(bool shown, QColor colour, int opacity)
{
    // When the glow's Set returns false, nothing is repainted and false is returned.
    if (!m_glow.Set(shown, colour, opacity))
        return false;
    update();
    return true;
}

void CDeviceKeyButtonUI::SetLightImage(const QString &image)
{
    m_glow.SetImage(image);
    update();
}

void CDeviceKeyButtonUI::SetCaptionImage(const QString &image)
{
    m_captionImage = image;
    const QString path = CSkinResources::Instance().ExistingImagePath(image);
    // The image's own size is read from the file; when it cannot be found the size is empty and
    // the text is drawn instead.
    m_captionSize = path.isEmpty() ? QSize() : QImageReader(path).size();
    m_look = QPixmap();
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

void CDeviceKeyButtonUI::ForgetDrawings()
{
    m_look = QPixmap();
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
    // Without text, icon or styleClass no look is painted; only the glow, key-set image and frame
    // are drawn.
    return !text().isEmpty() || !icon().isNull() || property("styleClass").isValid();
}

CDeviceKeyButtonUI::LookKey CDeviceKeyButtonUI::CurrentLookKey() const
{
    LookKey key;
    key.size = size();
    key.ratio = devicePixelRatioF();
    key.text = text();
    // One bit per state: enabled and under the mouse give 1 | 8 = 9, and any change in these bits
    // redraws the cached look.
    key.state = (isEnabled() ? 1 : 0) | (isDown() ? 2 : 0) | (isChecked() ? 4 : 0) |
                (underMouse() ? 8 : 0) | (hasFocus() ? 16 : 0);
    return key;
}

// Style, palette, font, language or enabled state: the cached look is stale.
void CDeviceKeyButtonUI::changeEvent(QEvent *event)
{
    m_look = QPixmap();
    QAbstractButton::changeEvent(event);
}

bool CDeviceKeyButtonUI::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Polish:
        // Styled through its stand-in (see the class comment).
        if (!m_isStandIn)
            return true;
        break;
    case QEvent::DynamicPropertyChange:
    case QEvent::StyleChange:
        // The kind of key may have changed: its stand-in too.
        m_standIn = nullptr;
        m_look = QPixmap();
        break;
    case QEvent::Resize:
        m_look = QPixmap();
        break;
    default:
        break;
    }
    return QAbstractButton::event(event);
}

CDeviceKeyButtonUI *CDeviceKeyButtonUI::LookStandIn() const
{
    if (m_standIn != nullptr)
        return m_standIn;
    const QVariant styleClass = property("styleClass");
    const QString kind = styleClass.toString() + QLatin1Char('\n') + styleSheet();
    // Next to the keys, so the style sheet reaches it through the same
    // ancestors; a key on its own keeps its stand-in itself.
    QWidget *home =
        parentWidget() != nullptr ? parentWidget() : const_cast<CDeviceKeyButtonUI *>(this);
    for (auto *key : home->findChildren<CDeviceKeyButtonUI *>(Qt::FindDirectChildrenOnly)) {
        if (key->m_isStandIn && key->property(kStandInFor).toString() == kind) {
            m_standIn = key;
            return key;
        }
    }
    auto *standIn = new CDeviceKeyButtonUI(home, StandInTag{});
    standIn->setProperty(kStandInFor, kind);
    if (styleClass.isValid())
        standIn->setProperty("styleClass", styleClass);
    if (!styleSheet().isEmpty())
        standIn->setStyleSheet(styleSheet());
    standIn->ensurePolished();
    m_standIn = standIn;
    return standIn;
}

QFont CDeviceKeyButtonUI::CaptionFont() const
{
    return LookStandIn()->font();
}

void CDeviceKeyButtonUI::PaintLook(QPainter &painter)
{
    const LookKey key = CurrentLookKey();
    // The picture is redrawn only when it is missing or when size, ratio, text or state differ
    // from the last drawing.
    if (m_look.isNull() || !(key == m_lookKey)) {
        // What the stand-in would paint with this key's text, size and state,
        // drawn once into a picture.
        CDeviceKeyButtonUI *standIn = LookStandIn();
        m_look = KeptDrawing(key.size, key.ratio, [this, standIn](QPainter &into) {
            into.setFont(standIn->font());
            // As a push button describes itself to the style; the stand-in
            // answers for what the style would work out for the key.
            QStyleOptionButton option;
            option.initFrom(this);
            option.palette = standIn->palette();
            option.fontMetrics = standIn->fontMetrics();
            option.styleObject = standIn;
            option.features = QStyleOptionButton::None;
            if (isDown())
                option.state |= QStyle::State_Sunken;
            else
                option.state |= QStyle::State_Raised;
            if (isChecked())
                option.state |= QStyle::State_On;
            option.state.setFlag(QStyle::State_MouseOver, underMouse());
            // With a caption image the text is left out and the image is drawn over the button
            // instead.
            option.text = m_captionSize.isEmpty() ? text() : QString();
            option.icon = icon();
            option.iconSize = standIn->iconSize();
            standIn->style()->drawControl(QStyle::CE_PushButton, &option, &into, standIn);
            if (!m_captionSize.isEmpty())
                DrawCaptionImage(into, standIn);
        });
        m_lookKey = key;
    }
    painter.drawPixmap(0, 0, m_look);
}

void CDeviceKeyButtonUI::DrawCaptionImage(QPainter &into, const QWidget *standIn) const
{
    // Caption images are sized per 100 pixels of font: a 300x100 image with a 20-pixel font comes
    // out 60x20.
    const qreal scale = QFontInfo(standIn->font()).pixelSize() / 100.0;
    const QSize size = (QSizeF(m_captionSize) * scale).toSize();
    const qreal ratio = into.device()->devicePixelRatioF();
    const QPixmap outlines = CSkinResources::Instance().Pixmap(m_captionImage, size, ratio);
    if (outlines.isNull())
        return;
    // The outlines as a mask in the caption's colour.
    QImage legend(size * ratio, QImage::Format_ARGB32_Premultiplied);
    legend.setDevicePixelRatio(ratio);
    legend.fill(Qt::transparent);
    {
        QPainter tint(&legend);
        tint.drawPixmap(QRect(QPoint(), size), outlines);
        // SourceIn keeps the outlines' coverage and replaces their colour with the button text
        // colour, the disabled one when the key is disabled.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(QRect(QPoint(), size),
                      standIn->palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                               QPalette::ButtonText));
    }
    into.drawImage(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), legend);
}

void CDeviceKeyButtonUI::paintEvent(QPaintEvent *event)
{
    (void)event;
    QPainter painter(this);
    // Layers are drawn bottom up: look, glow, key-set image, selection frame.
    if (HasOwnLook())
        PaintLook(painter);
    m_glow.Paint(painter, rect(), devicePixelRatioF());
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
    // Only a double-click inside an enabled key is reported; the base handler runs either way.
    if (isEnabled() && rect().contains(event->position().toPoint()))
        NotifyFunnel::Send(this, "dbclick");
    QAbstractButton::mouseDoubleClickEvent(event);
}
