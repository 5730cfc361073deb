#pragma once

#include <QPushButton>

// A picture button (a macro's or profile's picture): draws "handimage" over
// the button; the name may be a full path or a skin image. When its owner has
// enabled deletion and the mouse is over it, a 20 × 20 delete icon sits 10
// pixels from the right and 9 from the bottom edge; a click there reports
// "click_handdelete" instead of "click". Entering and leaving report
// "msenter" and "msleave".
class CHandImgButtonUI : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QString handimage READ HandImage WRITE SetHandImage)
    Q_PROPERTY(QString deletenormalimage MEMBER m_deleteNormal)
    Q_PROPERTY(QString deletehotimage MEMBER m_deleteHot)

public:
    explicit CHandImgButtonUI(QWidget *parent = nullptr);

    static QString ClassName() { return QStringLiteral("HandImgButton"); }

    QString HandImage() const { return m_handImage; }
    void SetHandImage(const QString &image);

    void EnableDelete(bool enabled);
    bool IsDeleteEnabled() const { return m_deleteEnabled; }

    // Where the delete icon lies (scaled with the display).
    QRect DeleteRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool OnDeleteIcon(const QPoint &pos) const;

    QString m_handImage;
    QString m_deleteNormal;
    QString m_deleteHot;
    bool m_deleteEnabled = false;
    bool m_hover = false;
    bool m_overIcon = false;
    bool m_pressedOnIcon = false;
};
