#pragma once

#include "ui/LightGlow.h"
#include "ui/LightSpot.h"

#include <QColor>
#include <QPixmap>
#include <QPushButton>

// One key or button of a device picture. Over the button's own look it draws
// the key's light ("lightimage" tinted with the light colour and opacity) and
// the key-set mark ("keysetimage"); a selected key gets a frame. A double
// click reports "dbclick".
//
// The light preview repaints these buttons many times a second, so painting
// is kept cheap: a button with nothing of its own to show (no text, icon or
// style class: a light of the picture) skips the styled button look, the
// styled look of the others is drawn once per state and reused, and the
// tinted light is made again only when its colour or size changes. (The
// lights of a picture are CDeviceLightUI, drawn together by one layer.)
class CDeviceKeyButtonUI : public QPushButton, public ILightSpot
{
    Q_OBJECT
    Q_PROPERTY(QString lightimage READ LightImage WRITE SetLightImage)
    Q_PROPERTY(QString keysetimage MEMBER m_keySetImage)
    Q_PROPERTY(QString gmnametextcolor MEMBER m_gmNameTextColor)

public:
    explicit CDeviceKeyButtonUI(QWidget *parent = nullptr);

    static QString ClassName() { return QStringLiteral("DeviceKeyButton"); }

    // Only a change repaints the button.
    bool SetLight(bool shown, QColor colour = QColor(), int opacity = 255) override;
    bool IsLightShown() const override { return m_glow.Shown(); }
    QColor LightColor() const override { return m_glow.Colour(); }
    bool IsSpotShown() const override { return !isHidden(); }

    QString LightImage() const { return m_glow.Image(); }
    void SetLightImage(const QString &image);
    void SetKeySetImage(const QString &image);
    void HideKeySetImage(bool hidden);

    void SetSelected(bool selected);
    bool IsSelected() const { return m_selected; }

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    CLightGlow m_glow;
    QString m_keySetImage;
    QString m_gmNameTextColor; // accepted from layouts, not drawn
    bool m_keySetHidden = true;
    bool m_selected = false;

    // What the cached look was drawn for; a change of any of it draws again.
    struct LookKey
    {
        QSize size;
        qreal ratio = 1;
        QString text;
        int state = 0;
        bool operator==(const LookKey &) const = default;
    };
    bool HasOwnLook() const;
    LookKey CurrentLookKey() const;
    void PaintLook(QPainter &painter);

    QPixmap m_look;
    LookKey m_lookKey;
};
