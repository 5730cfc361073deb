#pragma once

#include "ui/DevicePanelUI.h"

class CIlvaneMouseDevice;

// The mouse's performance panel: five DPI stages, each with its enable
// check, slider, resolution edit and indicator colour, the active stage, and
// the report rate. Every change is stored in the profile, saved and written
// to the mouse. It also puts the buttons' functions on the tooltips of the
// button tags of the mouse picture.
class CMousePerformanceUI : public CDevicePanelUI
{
    Q_OBJECT
public:
    static constexpr const char *kLayout = "XML\\CustomControlXML\\MousePerformance.xml";
    static constexpr int kStages = 5;
    static constexpr int kReportRates = 5;

    explicit CMousePerformanceUI(QWidget *parent = nullptr);

    void Refresh() override;

    // --- what the router hands over ---
    void EnableStage(int stage, bool enabled);
    void SelectStage(int stage);
    // A slider was let go: all five positions are stored.
    void SliderSettled(int stage);
    // A slider is being dragged: the edit shows its resolution.
    void SliderMoving(int stage, int position);
    // An edit was left: the typed resolution, kept within the mouse's range,
    // goes to the stage's slider and is stored; the edit shows what was kept.
    void EditDone(int stage);
    // The colour window for the stage's indicator colour.
    void ChooseStageColour(int stage);
    void SelectReportRate(int option);

    // The resolution range the edits accept.
    int LowestDpi() const;
    int HighestDpi() const;

private:
    CIlvaneMouseDevice *Mouse() const;
    // Copies the five sliders into the profile's stages, saves and writes.
    void StoreSliders();
    void StoreAndWrite(const std::vector<struct DpiStageRecord> &stages);
    void ShowKeyTooltips();
};
