/*
 * Mouse profile accessors over the base's m_entry: DPI stages and the active stage, system
 * settings with the report rate, and correction entries. Each getter reads through jsonfields,
 * gives zero or empty defaults for absent or mistyped fields and caches the result in a member;
 * each setter caches its input and creates the sections it writes.
 */
#include "profile/MouseProfiledata.h"

#include "profile/JsonFields.h"

using namespace jsonfields;

std::vector<DpiStageRecord> CMouseProfiledata::GetDpiStages()
{
    const Json::Value *section = ObjectMember(m_entry, "DPIStages");
    // Without a "DPIStages" object the cached stages come back unread, and m_activeStage keeps its
    // value.
    if (section == nullptr)
        return m_dpiStages;
    // At section level "StageActive" is the active stage index; inside each stage the same key is
    // its enabled flag.
    m_activeStage = I32(*section, "StageActive");
    std::vector<DpiStageRecord> stages;
    if (const Json::Value *list = ArrayMember(*section, "StageDPIs")) {
        const unsigned count = ElementCount(*list);
        // A null or missing element leaves an all-zero record, so positions match the file: a null
        // element 2 gives stages[2] all zero.
        stages.resize(count);
        for (unsigned i = 0; i < count; ++i) {
            const Json::Value *s = Element(*list, i);
            if (s == nullptr)
                continue;
            DpiStageRecord &r = stages[i];
            r.enabled = U8(*s, "StageActive");
            r.separateXY = U8(*s, "StageXY");
            r.x = U16(*s, "StageDPIX");
            r.y = U16(*s, "StageDPIY");
            r.red = U8(*s, "StageColorR");
            r.green = U8(*s, "StageColorG");
            r.blue = U8(*s, "StageColorB");
        }
    }
    m_dpiStages = stages;
    return stages;
}

void CMouseProfiledata::SetDpiStages(const std::vector<DpiStageRecord> &stages)
{
    m_dpiStages = stages;
    // An empty list writes nothing. A shorter list only overwrites the first elements: a file with
    // 5 stages given 3 keeps elements 3 and 4.
    if (stages.empty())
        return;
    Json::Value &list = WritableArray(WritableObject(m_entry, "DPIStages"), "StageDPIs");
    const size_t count = stages.size() < kMaxElements ? stages.size() : kMaxElements;
    for (size_t i = 0; i < count; ++i) {
        const DpiStageRecord &r = stages[i];
        Json::Value &s = WritableElementObject(list, static_cast<unsigned>(i));
        s["StageActive"] = r.enabled;
        s["StageColorB"] = r.blue;
        s["StageColorG"] = r.green;
        s["StageColorR"] = r.red;
        s["StageXY"] = r.separateXY;
        s["StageDPIX"] = r.x;
        s["StageDPIY"] = r.y;
    }
}

void CMouseProfiledata::SetActiveStage(int index)
{
    m_activeStage = index;
    WritableObject(m_entry, "DPIStages")["StageActive"] = index;
}

MouseSystemRecord CMouseProfiledata::GetSystemSettings()
{
    MouseSystemRecord r;
    if (const Json::Value *s = ObjectMember(m_entry, "SystemStages")) {
        r.doubleClickTime = U16(*s, "DoubleClickTime");
        r.mouseSpeed = U16(*s, "MouseSpeed");
        r.pointerPrecision = U16(*s, "PointerPrecision");
        // The getter and setter must use the same key strings, spelled as they stand, or values
        // stop round-tripping.
        r.scrollPage = U16(*s, "ScorllPage");
        r.wheelScrollLines = U16(*s, "WheelScorlllinse");
        // The report rate is read only when "SystemStages" exists, although the setter always
        // writes both sections.
        if (const Json::Value *report = ObjectMember(m_entry, "ReportStages"))
            r.reportRate = U16(*report, "StageActive");
    }
    m_system = r;
    return r;
}

void CMouseProfiledata::SetSystemSettings(const MouseSystemRecord &r)
{
    m_system = r;
    Json::Value &s = WritableObject(m_entry, "SystemStages");
    s["DoubleClickTime"] = r.doubleClickTime;
    s["MouseSpeed"] = r.mouseSpeed;
    s["PointerPrecision"] = r.pointerPrecision;
    s["ScorllPage"] = r.scrollPage;
    s["WheelScorlllinse"] = r.wheelScrollLines;
    WritableObject(m_entry, "ReportStages")["StageActive"] = r.reportRate;
}

std::vector<CorrectEntry> CMouseProfiledata::GetCorrectInfo()
{
    std::vector<CorrectEntry> list;
    if (const Json::Value *entries = ArrayMember(m_entry, "CorrectInfo")) {
        const unsigned count = ElementCount(*entries);
        list.resize(count);
        for (unsigned i = 0; i < count; ++i) {
            const Json::Value *e = Element(*entries, i);
            // A null element leaves a zero entry with an empty name.
            if (e == nullptr)
                continue;
            list[i].pixThresh = U8(*e, "CorrectPixThresh");
            list[i].minSq = U8(*e, "CorrectMinSq");
            list[i].select = U8(*e, "CorrectSelect");
            // A name that is not a string reads as empty.
            list[i].name = String(*e, "CorrectName");
        }
    }
    m_correct = list;
    return list;
}
