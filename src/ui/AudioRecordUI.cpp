/*
 * Draws a bar trace of audio levels: SetSamples replaces the kept samples, capped at kMaxSamples,
 * and schedules a repaint, and paintEvent draws them.
 */
#include "ui/AudioRecordUI.h"

#include <QPainter>
#include <algorithm>

CAudioRecordUI::CAudioRecordUI(QWidget *parent) : QLabel(parent)
{
    // Until samples arrive, a rising ramp of 256 values (0 to 255) is shown.
    m_samples.resize(256);
    for (std::size_t i = 0; i < m_samples.size(); ++i)
        m_samples[i] = static_cast<std::int32_t>(i);
}

void CAudioRecordUI::SetSamples(const std::vector<std::int32_t> &samples)
{
    m_samples.assign(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(
                                                            std::min(samples.size(), kMaxSamples)));
    update();
}

void CAudioRecordUI::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::black);
    const int h = height();
    for (std::size_t i = 0; i < m_samples.size(); ++i) {
        const int x = static_cast<int>(i) * 2;
        if (x >= width())
            break;
        const long long level = std::clamp<long long>(m_samples[i], 0, 8192);
        // Bar height is the level's share of 8192: level 4096 in a 100-pixel control gives top 50.
        const int top = h - static_cast<int>(level * h / 8192);
        painter.drawLine(x, top, x, h - 1);
    }
}
