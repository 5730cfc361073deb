#pragma once

#include "ui/LightGlow.h"
#include "ui/LightSpot.h"

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <QPointer>

// One key or button of a device picture. Over the button's own look it draws
// the key's light ("lightimage" tinted with the light colour and opacity) and
// the key-set mark ("keysetimage"); a selected key gets a frame. A double
// click reports "dbclick".
//
// The light preview repaints these buttons many times a second, so painting
// is kept cheap: a button with nothing of its own to show (no text, icon or
// style class: a light of the picture) skips the styled button look, the
// styled look of the others is drawn once per state and reused. (The
// lights of a picture are CDeviceLightUI, drawn together by one layer.)
//
// A key whose caption is in a script the interface font may lack (the
// legends of Japanese and Korean keys) names a picture of it in
// "captionimage": outlines drawn at a 100 px em, which the key draws at its
// caption font's size in the caption's colour, centred as the text would be.
// The text stays the key's caption for everything else, and is drawn when
// the picture cannot be read.
//
// A keyboard has over a hundred keys of a few kinds, and the style sheet's
// style keeps rules, a palette and a font for every widget it polishes or is
// asked about (about 16 KiB a key for the window's life; a push button asks
// at its construction and on every hover). So a key is a plain button that
// declines the polish and never asks the style about itself: one hidden key
// next to the keys per kind (style class and own style sheet) is styled in
// their stead, and a key's look is that stand-in's look drawn with the key's
// text, size and state. The style sheet reaches keys by their class (and its
// bases), style class, own sheet and ancestors; not by a key's name, and not
// as push buttons.
class CDeviceKeyButtonUI : public QAbstractButton, public ILightSpot
{
    Q_OBJECT
    Q_PROPERTY(QString lightimage READ LightImage WRITE SetLightImage)
    Q_PROPERTY(QString keysetimage MEMBER m_keySetImage)
    Q_PROPERTY(QString captionimage READ CaptionImage WRITE SetCaptionImage)
    Q_PROPERTY(QString gmnametextcolor MEMBER m_gmNameTextColor)

public:
    explicit CDeviceKeyButtonUI(QWidget *parent = nullptr);

    static QString ClassName() { return QStringLiteral("DeviceKeyButton"); }

    // Only a change repaints the button.
    bool SetLight(bool shown, QColor colour = QColor(), int opacity = 255) override;
    bool IsLightShown() const override { return m_glow.Shown(); }
    QColor LightColor() const override { return m_glow.Colour(); }
    bool IsSpotShown() const override { return !isHidden(); }
    void ForgetDrawings() override;

    QString CaptionImage() const { return m_captionImage; }
    void SetCaptionImage(const QString &image);

    QString LightImage() const { return m_glow.Image(); }
    void SetLightImage(const QString &image);
    void SetKeySetImage(const QString &image);
    void HideKeySetImage(bool hidden);

    void SetSelected(bool selected);
    bool IsSelected() const { return m_selected; }

    // The font the caption is drawn in (the style sheet's, as for a styled
    // button in the key's place).
    QFont CaptionFont() const;

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    CLightGlow m_glow;
    QString m_keySetImage;
    QString m_captionImage;
    QSize m_captionSize;       // the picture's own size; empty: the text is drawn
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
    void DrawCaptionImage(QPainter &into, const QWidget *standIn) const;
    // The styled key that stands in for this key's kind (made on first use).
    CDeviceKeyButtonUI *LookStandIn() const;
    struct StandInTag
    {
    };
    CDeviceKeyButtonUI(QWidget *parent, StandInTag);

    QPixmap m_look;
    LookKey m_lookKey;
    bool m_isStandIn = false;
    mutable QPointer<CDeviceKeyButtonUI> m_standIn;
};
