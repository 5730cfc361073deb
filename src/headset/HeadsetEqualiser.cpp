// The equaliser of CHeadsetAudio: the twelve preset curves, band moves and
// the user's custom curves.

#include "headset/HeadsetAudio.h"

#include <algorithm>

namespace {

// Bands are numbered from 1: band 3 becomes "EQ_Slider3".
std::string BandProperty(int band)
{
    return "EQ_Slider" + std::to_string(band);
}

// The library answers 0 for success; the operations answer 1.
int Done(int libraryResult)
{
    // A library result of 1 becomes -1 so it cannot be mistaken for success; every other nonzero
    // code passes through unchanged.
    return libraryResult == 0 ? 1 : (libraryResult == 1 ? -1 : libraryResult);
}

} // namespace

// Switches the equaliser on, then writes bands 1 to kEqBandCount in order, stopping at the first
// failure; bands already written stay on the device, and no member changes here.
int CHeadsetAudio::WriteBands(const std::array<std::int32_t, kEqBandCount> &bands)
{
    int result = Done(m_lib.WriteInt(m_playback, "Enable_EQ_GFX", 1));
    for (int band = 1; band <= kEqBandCount && result == 1; ++band)
        result = Done(m_lib.WriteInt(m_playback, BandProperty(band), bands[band - 1]));
    return result;
}

int CHeadsetAudio::SelectCurve(int number)
{
    std::lock_guard op(m_opLock);
    if (number == kEqTypeCustom)
        return ApplyCustomCurve(m_system.customEqSelectIndex);
    // An unknown number answers 0, while a known preset with the library not started answers -1.
    if (!eqpresets::IsPreset(number))
        return 0;
    if (!m_started)
        return -1;
    const eqpresets::Curve &curve = eqpresets::Of(number);
    const int result = WriteBands(curve);
    // On a failed write the member state is left as it was, even though some bands may have gone
    // out already.
    if (result != 1)
        return result;
    // State changes only once every band went out; the preset's bands are also copied into the
    // profile under the profile lock before storing.
    m_bands = curve;
    m_system.eqType = number;
    m_bandsUnsaved = false;
    ReadEqualiserState();
    std::lock_guard guard(*m_lock);
    m_profile->SetPresetBands(number, std::vector<std::int32_t>(curve.begin(), curve.end()));
    Store();
    return 1;
}

int CHeadsetAudio::MoveBand(int band, int value)
{
    std::lock_guard op(m_opLock);
    // Valid bands are 1 to kEqBandCount.
    if (!m_started || band < 1 || band > kEqBandCount)
        return -1;
    // A band moved while the equaliser is off (as the library may start)
    // would change nothing the user hears: it is switched on first.
    if (m_lib.ReadInt(m_playback, "Enable_EQ_GFX").value_or(0) == 0) {
        if (const int on = Done(m_lib.WriteInt(m_playback, "Enable_EQ_GFX", 1)); on != 1)
            return on;
    }
    const int result = Done(m_lib.WriteInt(m_playback, BandProperty(band), value));
    if (result != 1)
        return result;
    // m_bands is indexed from 0, so band 1 is m_bands[0].
    m_bands[band - 1] = value;
    m_bandsUnsaved = true;
    ReadEqualiserState();
    // Moving a band of a preset turns the selection into an unnamed custom curve and stores it; on
    // a custom curve the change is only published, and m_bandsUnsaved stays set until a save.
    if (m_system.eqType != kEqTypeCustom) {
        m_system.eqType = kEqTypeCustom;
        m_system.customEqSelectIndex = kNoCustomCurve;
        Store();
    } else {
        Publish();
    }
    return 1;
}

std::vector<std::string> CHeadsetAudio::CustomNames() const
{
    // Without a profile the list is empty.
    if (m_profile == nullptr)
        return {};
    std::lock_guard guard(*m_lock);
    return m_profile->GetCustomNames();
}

int CHeadsetAudio::ApplyCustomCurve(int index)
{
    std::lock_guard op(m_opLock);
    if (!m_started)
        return -1;
    std::vector<std::int32_t> values;
    {
        std::lock_guard guard(*m_lock);
        const int count = static_cast<int>(m_profile->GetCustomNames().size());
        // An index past the saved curves answers 0 and writes nothing.
        if (index < 0 || index >= count)
            return 0;
        values = m_profile->GetCustomBands(index);
    }
    std::array<std::int32_t, kEqBandCount> bands{};
    // A stored curve with fewer values than bands is padded with 0, and extra values are dropped.
    std::copy_n(values.begin(), std::min<std::size_t>(values.size(), kEqBandCount), bands.begin());
    const int result = WriteBands(bands);
    if (result != 1)
        return result;
    m_bands = bands;
    m_system.eqType = kEqTypeCustom;
    m_system.customEqSelectIndex = index;
    m_bandsUnsaved = false;
    ReadEqualiserState();
    Store();
    return 1;
}

// Only records the chosen index and publishes it; nothing goes to the library or the store.
bool CHeadsetAudio::SelectCustomCurve(int index)
{
    std::lock_guard op(m_opLock);
    if (m_profile == nullptr)
        return false;
    std::lock_guard guard(*m_lock);
    if (index < 0 || index >= static_cast<int>(m_profile->GetCustomNames().size()))
        return false;
    m_system.customEqSelectIndex = index;
    Publish();
    return true;
}

int CHeadsetAudio::SaveCustomCurve(const std::string &name)
{
    std::lock_guard op(m_opLock);
    if (m_profile == nullptr)
        return -1;
    std::lock_guard guard(*m_lock);
    std::vector<std::string> names = m_profile->GetCustomNames();
    const std::vector<std::int32_t> bands(m_bands.begin(), m_bands.end());
    const int selected = m_system.customEqSelectIndex;
    if (name.empty()) {
        // An empty name overwrites the selected curve with the current bands, and answers 0 when
        // no curve is selected.
        if (selected < 0 || selected >= static_cast<int>(names.size()))
            return 0;
        m_profile->SetCustomBands(selected, bands);
        m_bandsUnsaved = false;
        Store();
        return 1;
    }
    // A full list answers -1 and a name already in use answers 0, and in both cases nothing is
    // saved.
    if (static_cast<int>(names.size()) >= kMaxCustomCurves)
        return -1;
    if (std::find(names.begin(), names.end(), name) != names.end())
        return 0;
    names.push_back(name);
    // The new curve goes at the end of the list and becomes the selected custom curve.
    const int index = static_cast<int>(names.size()) - 1;
    m_profile->SetCustomNames(names);
    m_profile->SetCustomBands(index, bands);
    m_system.eqType = kEqTypeCustom;
    m_system.customEqSelectIndex = index;
    m_bandsUnsaved = false;
    Store();
    return 1;
}

int CHeadsetAudio::DeleteCustomCurve()
{
    std::lock_guard op(m_opLock);
    if (m_profile == nullptr)
        return -1;
    std::unique_lock guard(*m_lock);
    std::vector<std::string> names = m_profile->GetCustomNames();
    const int selected = m_system.customEqSelectIndex;
    const int count = static_cast<int>(names.size());
    if (selected < 0 || selected >= count)
        return 0;
    // The curves after the removed one move down a place.
    for (int i = selected; i + 1 < count; ++i)
        m_profile->SetCustomBands(i, m_profile->GetCustomBands(i + 1));
    names.erase(names.begin() + selected);
    m_profile->SetCustomNames(names);
    if (names.empty()) {
        m_system.customEqSelectIndex = kNoCustomCurve;
        Store();
        // The profile lock is released first because SelectCurve takes it itself.
        guard.unlock();
        // Back to the first preset; without the library the profile says so.
        if (SelectCurve(eqpresets::kFirst) != 1) {
            m_system.eqType = eqpresets::kFirst;
            m_bands = eqpresets::Of(eqpresets::kFirst);
            Store();
        }
        return 1;
    }
    // The selection falls back to the first remaining curve.
    m_system.customEqSelectIndex = 0;
    if (m_system.eqType != kEqTypeCustom) {
        Store(); // a preset plays on; its bands stay shown
        return 1;
    }
    // The first curve is shown and also played, so that what the headset
    // plays is what the panel shows.
    const std::vector<std::int32_t> first = m_profile->GetCustomBands(0);
    std::array<std::int32_t, kEqBandCount> bands{};
    std::copy_n(first.begin(), std::min<std::size_t>(first.size(), kEqBandCount), bands.begin());
    // The lock is released before the library write; the bands are shown and stored even when the
    // library is not started or the write fails.
    guard.unlock();
    if (m_started && WriteBands(bands) == 1)
        ReadEqualiserState();
    m_bands = bands;
    m_bandsUnsaved = false;
    Store();
    return 1;
}
