#pragma once

#include <QColor>
#include <QPushButton>

// One key or button of a device picture. Over the button's own look it draws
// the key's light ("lightimage" tinted with the light colour and opacity) and
// the key-set mark ("keysetimage"); a selected key gets a frame. A double
// click reports "dbclick".
class CDeviceKeyButtonUI : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QString lightimage MEMBER m_lightImage)
    Q_PROPERTY(QString keysetimage MEMBER m_keySetImage)
    Q_PROPERTY(QString gmnametextcolor MEMBER m_gmNameTextColor)

public:
    explicit CDeviceKeyButtonUI(QWidget *parent = nullptr);

    static QString ClassName() { return QStringLiteral("DeviceKeyButton"); }

    void SetLight(bool shown, QColor colour = QColor(), int opacity = 255);
    bool IsLightShown() const { return m_lightShown; }
    QColor LightColor() const { return m_lightColour; }

    void SetLightImage(const QString &image);
    void SetKeySetImage(const QString &image);
    void HideKeySetImage(bool hidden);

    void SetSelected(bool selected);
    bool IsSelected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QString m_lightImage;
    QString m_keySetImage;
    QString m_gmNameTextColor; // accepted from layouts, not drawn
    bool m_lightShown = false;
    QColor m_lightColour;
    int m_lightOpacity = 255;
    bool m_keySetHidden = true;
    bool m_selected = false;
};
