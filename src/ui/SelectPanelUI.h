#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

// The rubber band over a device picture: pressing the left button on the
// panel starts a rectangle, dragging draws it, releasing selects exactly the
// keys (DeviceKeyButton controls inside the panel) it touches and reports
// "click_select_end".
class CSelectPanelUI : public QWidget
{
    Q_OBJECT

public:
    explicit CSelectPanelUI(QWidget *parent = nullptr);

    static QString ClassName() { return QStringLiteral("SelectPanel"); }

    // The rectangle being drawn (panel coordinates); empty when none.
    QRect SelectionRect() const;
    // Sets every key's selected flag to whether it touches rect, then
    // reports "click_select_end".
    void FinishSelection(const QRect &rect);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_band;
    QPoint m_origin;
    QPoint m_current;
    bool m_armed = false;
};
