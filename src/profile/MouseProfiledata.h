#pragma once

#include "profile/BasicProfiledata.h"
#include "profile/MouseRecords.h"

#include <vector>

// The mouse's profile: the shared sections plus the DPI stages ("DPIStages"),
// the pointer and wheel settings with the report rate ("SystemStages",
// "ReportStages") and the surface correction entries ("CorrectInfo").
class CMouseProfiledata : public CBasicProfiledata
{
public:
    // The stages of the current entry. When the entry has no "DPIStages" the
    // stages last read are returned unchanged; otherwise the profile's own
    // stages replace them, so a three-stage profile read after a five-stage
    // one gives three stages.
    std::vector<DpiStageRecord> GetDpiStages();
    // Writes the stages into the first list.size() elements of "StageDPIs";
    // later elements and the active stage are left as they are.
    void SetDpiStages(const std::vector<DpiStageRecord> &stages);

    // The active stage as last read by GetDpiStages or set.
    int GetActiveStage() const { return m_activeStage; }
    void SetActiveStage(int index);

    // Zeros when the entry has no "SystemStages"; report rate 0 when it has
    // no "ReportStages".
    MouseSystemRecord GetSystemSettings();
    void SetSystemSettings(const MouseSystemRecord &record);

    // Empty when the entry has no "CorrectInfo".
    std::vector<CorrectEntry> GetCorrectInfo();

private:
    std::vector<DpiStageRecord> m_dpiStages;
    int m_activeStage = 0;
    MouseSystemRecord m_system;
    std::vector<CorrectEntry> m_correct;
};
