#pragma once

#include <QColor>
#include <QProgressBar>

// A round progress: a disc in the background colour, a pie from the top
// sweeping the value's share of the range in the foreground colour, a white
// disc inset by 10 pixels, and the text in the middle.
class CCircleProgressUI : public QProgressBar
{
    Q_OBJECT
    Q_PROPERTY(QColor bkcolor MEMBER m_background)
    Q_PROPERTY(QColor forecolor MEMBER m_foreground)
    Q_PROPERTY(QString text READ Caption WRITE SetCaption)

public:
    explicit CCircleProgressUI(QWidget *parent = nullptr);

    static QString ClassName() { return QStringLiteral("CircleProgress"); }

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &text);

    // The swept angle in degrees for the current value (0 for an empty range).
    double SweepDegrees() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_background{0x2A, 0x2F, 0x3A};
    QColor m_foreground{0x00, 0x99, 0xFF};
    QString m_caption;
};
