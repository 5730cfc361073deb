/*
 * Shows a picture in a button. A picture no larger than the button is stretched to fill it; a
 * larger one is cropped to a button-sized window that a left-button drag moves. The press records
 * the pointer and the offset, each move asks SetPanOffset for the start offset minus the pointer's
 * travel, and the release ends the drag. SetPanOffset clamps the offset to the picture, and paint
 * reads the same offset. A new picture resets the offset.
 */
#include "ui/HandImgSelectButtonUI.h"

#include "ui/Notify.h"
#include "ui/SkinResources.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <utility>

CHandImgSelectButtonUI::CHandImgSelectButtonUI(QWidget *parent) : QPushButton(parent) {}

void CHandImgSelectButtonUI::SetHandImage(const QString &image)
{
    m_handImage = image;
    // Zeroed because the old offset was clamped against the old picture's size, not the new one's.
    m_offset = {};
    update();
}

void CHandImgSelectButtonUI::SetCursorName(const QString &name)
{
    // A name not in this table leaves the cursor as it was, though the name is still kept for the
    // getter; "icon" and "arrow" both give the arrow.
    static const std::pair<const char *, Qt::CursorShape> kCursors[] = {
        {"arrow", Qt::ArrowCursor},        {"ibeam", Qt::IBeamCursor},
        {"wait", Qt::WaitCursor},          {"cross", Qt::CrossCursor},
        {"uparrow", Qt::UpArrowCursor},    {"size", Qt::SizeAllCursor},
        {"icon", Qt::ArrowCursor},         {"sizenwse", Qt::SizeFDiagCursor},
        {"sizenesw", Qt::SizeBDiagCursor}, {"sizewe", Qt::SizeHorCursor},
        {"sizens", Qt::SizeVerCursor},     {"sizeall", Qt::SizeAllCursor},
        {"no", Qt::ForbiddenCursor},       {"hand", Qt::PointingHandCursor},
    };
    m_cursorName = name;
    for (const auto &[key, shape] : kCursors) {
        if (name.compare(QLatin1String(key), Qt::CaseInsensitive) == 0) {
            setCursor(shape);
            return;
        }
    }
}

QSize CHandImgSelectButtonUI::ImageSize() const
{
    const ImageDesc desc = ImageDesc::Parse(m_handImage);
    const QPixmap pixmap = CSkinResources::Instance().Pixmap(desc.file);
    // The size is in device-independent pixels, matching width() and height(). A missing picture
    // gives an invalid size, which makes SetPanOffset clamp both axes to 0.
    return pixmap.isNull() ? QSize() : pixmap.deviceIndependentSize().toSize();
}

void CHandImgSelectButtonUI::SetPanOffset(QPoint offset)
{
    const QSize image = ImageSize();
    // The upper bound is how far the picture overhangs the button, never below 0: a 300-wide
    // picture in a 100-wide button allows x from 0 to 200.
    offset.setX(std::clamp(offset.x(), 0, std::max(0, image.width() - width())));
    offset.setY(std::clamp(offset.y(), 0, std::max(0, image.height() - height())));
    if (offset != m_offset) {
        m_offset = offset;
        update();
    }
}

void CHandImgSelectButtonUI::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    const ImageDesc desc = ImageDesc::Parse(m_handImage);
    const QPixmap pixmap = CSkinResources::Instance().Pixmap(desc.file);
    if (pixmap.isNull())
        return;
    QPainter painter(this);
    const QSize image = pixmap.deviceIndependentSize().toSize();
    // A picture that fits both ways is stretched over the whole button, and the offset plays no
    // part.
    if (image.width() <= width() && image.height() <= height()) {
        painter.drawPixmap(rect(), pixmap);
        return;
    }
    const qreal ratio = pixmap.devicePixelRatio();
    // Offset and size are in device-independent pixels, so the pixmap's ratio scales them into its
    // device pixels. At ratio 2, offset (10, 5) on a 100×50 button reads the 200×100 block at (20,
    // 10).
    const QRect source(m_offset * ratio, size() * ratio);
    painter.drawPixmap(rect(), pixmap, source);
}

void CHandImgSelectButtonUI::enterEvent(QEnterEvent *event)
{
    NotifyFunnel::Send(this, "msenter");
    QPushButton::enterEvent(event);
}

void CHandImgSelectButtonUI::leaveEvent(QEvent *event)
{
    NotifyFunnel::Send(this, "msleave");
    QPushButton::leaveEvent(event);
}

void CHandImgSelectButtonUI::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_dragStart = event->position().toPoint();
        m_offsetAtStart = m_offset;
    }
    QPushButton::mousePressEvent(event);
}

void CHandImgSelectButtonUI::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        SetPanOffset(m_offsetAtStart - (event->position().toPoint() - m_dragStart));
    QPushButton::mouseMoveEvent(event);
}

void CHandImgSelectButtonUI::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QPushButton::mouseReleaseEvent(event);
}
