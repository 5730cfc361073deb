#pragma once

#include <QColor>
#include <QString>

class QPainter;
class QRect;

// The light of one place of a device picture: a picture ("lightimage") used
// as a mask filled with the light colour at an opacity, or without a picture
// a rounded frame in that colour.
class CLightGlow
{
public:
    // Returns whether anything changed.
    bool Set(bool shown, QColor colour, int opacity);
    bool Shown() const { return m_shown; }
    QColor Colour() const { return m_colour; }

    const QString &Image() const { return m_image; }
    void SetImage(const QString &image);

    // Draws the light into area when it is shown and has a colour.
    void Paint(QPainter &painter, const QRect &area, qreal ratio);

private:
    QString m_image;
    bool m_shown = false;
    QColor m_colour;
    int m_opacity = 255;
};
