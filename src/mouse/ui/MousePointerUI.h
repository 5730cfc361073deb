#pragma once

#include "ui/DevicePanelUI.h"

class CIlvaneMouseDevice;

// The mouse's pointer panel: pointer speed and precision, scrolling by page
// or by lines and its speed, double-click speed. The values live in the
// mouse's profile only; neither the mouse nor the desktop receives them (the
// desktop's own settings open from the panel's button).
class CMousePointerUI : public CDevicePanelUI
{
    Q_OBJECT
public:
    static constexpr const char *kLayout = "XML\\CustomControlXML\\MousePointer.xml";

    explicit CMousePointerUI(QWidget *parent = nullptr);

    void Refresh() override;

    // A control of the panel changed: its value is stored and saved.
    void SliderSettled(const QString &name);
    void CheckChanged(const QString &name, bool checked);

protected:
    void OnBuilt() override;

private:
    CIlvaneMouseDevice *Mouse() const;
    // Values next to the sliders.
    void ShowValues();
};
