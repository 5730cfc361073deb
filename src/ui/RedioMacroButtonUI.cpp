/*
 * Makes a record button that blinks an overlay image. SetBlink starts or stops a 50 ms timer; each
 * tick runs StepFade, which moves the fade and repaints. paintEvent draws the image over the
 * normal button at the current fade.
 */
#include "ui/RedioMacroButtonUI.h"

#include "ui/SkinResources.h"

#include <QPainter>
#include <QTimer>

CRedioMacroButtonUI::CRedioMacroButtonUI(QWidget *parent)
    : QPushButton(parent), m_timer(new QTimer(this))
{
    m_timer->setInterval(kBlinkPeriodMs);
    connect(m_timer, &QTimer::timeout, this, &CRedioMacroButtonUI::StepFade);
}

void CRedioMacroButtonUI::SetBlink(bool on)
{
    if (on) {
        // Blinking resumes from the current fade.
        m_timer->start();
    } else {
        m_timer->stop();
        // Stopping restores full opacity and a falling first step.
        m_fade = 255;
        m_step = -20;
        update();
    }
}

bool CRedioMacroButtonUI::IsBlinking() const
{
    return m_timer->isActive();
}

void CRedioMacroButtonUI::StepFade()
{
    // From 255 the fade goes 235, 215 and so on down to 95. Then 75 is clamped to 80 and the step
    // turns to +20, rising to 240, and 260 is clamped to 255.
    m_fade += m_step;
    if (m_fade <= 80) {
        m_fade = 80;
        m_step = 20;
    } else if (m_fade >= 255) {
        m_fade = 255;
        m_step = -20;
    }
    update();
}

void CRedioMacroButtonUI::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (m_redioImage.isEmpty())
        return;
    QPainter painter(this);
    painter.setOpacity(m_fade / 255.0);
    CSkinResources::Instance().Draw(painter, rect(), m_redioImage);
}
