#pragma once

#include <QPoint>
#include <QPushButton>

// A picture that can be larger than the button: dragging with the left button
// pans the visible part within the picture. Entering and leaving report
// "msenter" and "msleave". The "cursor" attribute names the mouse pointer.
class CHandImgSelectButtonUI : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QString handimage READ HandImage WRITE SetHandImage)
    Q_PROPERTY(QString cursor READ CursorName WRITE SetCursorName)

public:
    explicit CHandImgSelectButtonUI(QWidget *parent = nullptr);

    static QString ClassName() { return QStringLiteral("HandImgSelectButton"); }

    QString HandImage() const { return m_handImage; }
    void SetHandImage(const QString &image);

    QString CursorName() const { return m_cursorName; }
    void SetCursorName(const QString &name);

    QPoint PanOffset() const { return m_offset; }
    // Moves the visible part, kept within the picture.
    void SetPanOffset(QPoint offset);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QSize ImageSize() const;

    QString m_handImage;
    QString m_cursorName;
    QPoint m_offset;
    QPoint m_dragStart;
    QPoint m_offsetAtStart;
    bool m_dragging = false;
};
