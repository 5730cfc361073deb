#pragma once

#include <QColor>

// A place of a device picture that shows a light: a key button, or a light
// drawn by the picture's light layer.
class ILightSpot
{
public:
    virtual ~ILightSpot() = default;

    // Returns whether anything changed (only then is it drawn again).
    virtual bool SetLight(bool shown, QColor colour = QColor(), int opacity = 255) = 0;
    virtual bool IsLightShown() const = 0;
    virtual QColor LightColor() const = 0;
    // Whether the place itself is on the picture (a button the device has).
    virtual bool IsSpotShown() const = 0;
    // Lets the drawings it keeps go (its page is hidden); they are made
    // again when next drawn.
    virtual void ForgetDrawings() = 0;
};
