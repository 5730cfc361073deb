#pragma once

#include <QWidget>
#include <vector>

class CDeviceLightUI;

// Draws the lights of one device picture (CDeviceLightUI) that share a
// parent, in one widget stacked where the first of them stands, over the
// parent's whole area and transparent to the mouse.
class CLightLayerUI : public QWidget
{
    Q_OBJECT
public:
    // Gives every group of lights under root its layer.
    static void Attach(QWidget *root);

    const std::vector<CDeviceLightUI *> &Lights() const { return m_lights; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CLightLayerUI(QWidget *parent, std::vector<CDeviceLightUI *> lights);

    std::vector<CDeviceLightUI *> m_lights;
};
