#pragma once

#include <QPushButton>

class QTimer;

// The record button of the macro editor: an extra "redioimage" drawn over the
// button that, while blinking is on, fades between 80 and 255 in steps of 20
// every 50 ms.
class CRedioMacroButtonUI : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QString redioimage MEMBER m_redioImage)

public:
    static constexpr int kBlinkTimerId = 100;
    static constexpr int kBlinkPeriodMs = 50;

    explicit CRedioMacroButtonUI(QWidget *parent = nullptr);

    static QString ClassName() { return QStringLiteral("RedioMacroButton"); }

    void SetBlink(bool on);
    bool IsBlinking() const;
    int Fade() const { return m_fade; }
    // One step of the fade (the timer's work).
    void StepFade();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_redioImage;
    QTimer *m_timer;
    int m_fade = 255;
    int m_step = -20;
};
