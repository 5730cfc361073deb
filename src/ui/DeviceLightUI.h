#pragma once

#include "ui/LightGlow.h"
#include "ui/LightSpot.h"

#include <QPointer>
#include <QWidget>

// One light of a device picture ("DeviceLight" in layouts): its place, its
// picture ("lightimage") and what it shows. It never shows as a widget of
// its own: the picture's light layer (CLightLayerUI) draws all its lights in
// one pass, so a frame of an animated effect repaints one widget instead of
// one per light, and the lights cost no styling. Showing or hiding it only
// says whether the layer draws it.
class CDeviceLightUI : public QWidget, public ILightSpot
{
    Q_OBJECT
    Q_PROPERTY(QString lightimage READ LightImage WRITE SetLightImage)

public:
    explicit CDeviceLightUI(QWidget *parent = nullptr);

    static QString ClassName() { return QStringLiteral("DeviceLight"); }

    bool SetLight(bool shown, QColor colour = QColor(), int opacity = 255) override;
    bool IsLightShown() const override { return m_glow.Shown(); }
    QColor LightColor() const override { return m_glow.Colour(); }
    bool IsSpotShown() const override { return m_spotShown; }
    void ForgetDrawings() override {} // a light keeps no drawing

    QString LightImage() const { return m_glow.Image(); }
    void SetLightImage(const QString &image);

    void setVisible(bool visible) override;
    bool event(QEvent *event) override;

    // The layer that draws this light.
    void SetLayer(QWidget *layer);
    void PaintOn(QPainter &painter, qreal ratio);

private:
    void Redraw();

    CLightGlow m_glow;
    bool m_spotShown = true;
    QPointer<QWidget> m_layer;
};
