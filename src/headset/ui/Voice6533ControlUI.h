#pragma once

#include "headset/ui/HeadsetPanelUI.h"

#include <QString>

// The headset's voice panel: microphone and monitor level and on/off, the
// equaliser (twelve preset curves and the custom curves), its ten bands and
// the custom curves' names with save and delete. It keeps no settings of its
// own: Refresh shows the headset's, and the actions below (what the routes
// hand over) change them through the headset's audio library.
//
// Every accessor looks its control up by name; a control the layout lacks
// makes it do nothing (getters give -1, 0 items or an empty text).
class CVoice6533ControlUI : public CHeadsetPanelUI
{
    Q_OBJECT
public:
    static constexpr const char *kLayout = "XML\\CustomControlXML\\Voice6533Control.xml";
    static constexpr int kCurves = 13; // 12 presets and the custom curves
    static constexpr int kBandMin = -24;
    static constexpr int kBandMax = 24;

    explicit CVoice6533ControlUI(QWidget *parent = nullptr);

    void Refresh() override;

    // --- accessors ---
    // Selects curve option n (1-13) alone; any other n selects none.
    void SetCurve(int n);
    int Curve() const { return m_curve; }
    void SetCustomMode(bool on);
    void SetBand(int i, int value); // i 0-9: band i + 1
    int GetBand(int i) const;
    void SetMicOn(bool on);
    void SetMonitorOn(bool on);
    void SetMicLevel(int value);
    int GetMicLevel() const;
    void SetMonitorLevel(int value);
    int GetMonitorLevel() const;
    void SetCustomName(const QString &name);
    QString GetCustomName() const;
    void AddCustomName(const QString &name);
    int SelectedCustom() const;
    int CustomCount() const;
    // Selects item k and empties the name edit, so that a save without a
    // name goes over the selected curve.
    void SelectCustom(int k);
    void RemoveCustom(int k);
    void RemoveAllCustom();
    QString CustomNameAt(int k) const;

    // --- what the routes hand over ---
    void CurveChosen(int n);
    void BandSettled(int i);
    void MicLevelSettled();
    void MicOptionChanged(bool on);
    void MonitorLevelSettled();
    void MonitorOptionChanged(bool on);
    void CustomChosen(int index);
    void SaveClicked();
    void DeleteClicked();

protected:
    void OnBuilt() override;

private:
    void ShowCustomNames(const std::vector<std::string> &names, int selected);
    void ShowEqualiserNote(const CHeadsetAudio::View &view);

    int m_curve = 0;
    // The equaliser plugin was found missing and the user was told once.
    bool m_toldNotApplied = false;
};
