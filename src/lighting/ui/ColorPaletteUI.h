#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

// The colour palette: a field of hues (left to right) and saturations (full
// at the top), and a bar of brightness on its right. Picking with the mouse
// selects a colour and reports "colorchanged"; a colour set by the program
// is shown without a report. While the mouse drags, reports come at most
// every kDragReportMs (each one reaches the device), and once more on
// release.
class CColorPaletteUI : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kBarWidth = 14;
    static constexpr int kGap = 6;
    static constexpr int kDragReportMs = 40;

    explicit CColorPaletteUI(QWidget *parent = nullptr);

    // The selected colour as an opaque ARGB word (0xFF in the top byte).
    std::uint32_t GetSelectColor() const;
    void SetSelectColor(std::uint32_t argb);

    QSize sizeHint() const override { return {220, 140}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // Hidden, it lets its colour field go (made again when next drawn).
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Part { None, Field, Bar };
    QRect FieldRect() const;
    QRect BarRect() const;
    void PickAt(const QPoint &pos, bool dragging);
    void Report();

    int m_hue = 0;          // 0..359
    int m_saturation = 255; // 0..255
    int m_value = 255;      // 0..255
    Part m_dragging = Part::None;
    QImage m_field;
    QElapsedTimer m_lastReport;
    bool m_reportPending = false;
};
