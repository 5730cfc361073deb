/*
 * Runs the keyboard's lighting engine. A selection and a schedule are held under m_lock beside the
 * working KeyboardEffectState, the audio effect, the custom light list and the area effects, which
 * all draw into one CZoneState. Advance is the lighting thread's wake: it turns elapsed
 * milliseconds into 2 ms ticks, steps a built-in effect each time the ticks reach its threshold,
 * and otherwise turns the custom list. It then passes the area effects and returns when the next
 * step is due. Key events and audio frames take the same lock, so they never interleave with a
 * step's drawing.
 */
#include "keyboard/KeyboardEffects.h"

#include "lighting/LightTables.h"

#include <algorithm>

namespace {

bool IsBuiltIn(int effect)
{
    // Effect 19, 0, negatives and numbers above 30 are not built in; they run through the custom
    // list instead.
    return effect >= 1 && effect <= 30 && effect != 19;
}

} // namespace

CKeyboardEffects::CKeyboardEffects(CZoneState &zones) : m_zones(zones) {}

void CKeyboardEffects::SetSelection(const LightInfoRecord &selection)
{
    std::lock_guard lock(m_lock);
    m_selection = selection;
}

LightInfoRecord CKeyboardEffects::Selection() const
{
    std::lock_guard lock(m_lock);
    return m_selection;
}

void CKeyboardEffects::SetAudioRecord(const AudioLightRecord &record)
{
    std::lock_guard lock(m_lock);
    m_audioRecord = record;
}

bool CKeyboardEffects::ApplyLoadedSelection(const LightInfoRecord &selection, LoadCause cause)
{
    std::lock_guard lock(m_lock);
    // A reload of the same effect keeps its running state: effect 11 loaded again continues its
    // wheel, while a switch from 11 to 12 resets. Effect 20 resets on every load so its colours
    // are set up again.
    const bool changed = !m_loaded || selection.selectItem != m_selection.selectItem;
    m_loaded = true;
    m_selection = selection;
    m_scheduledEffect = selection.selectItem;
    m_scheduledSpeed = lighting::BoundIndex(selection.speed);
    if (!changed && selection.selectItem != 20)
        return false;
    ResetLocked(cause);
    return true;
}

void CKeyboardEffects::ResetEffect(LoadCause cause)
{
    std::lock_guard lock(m_lock);
    ResetLocked(cause);
}

void CKeyboardEffects::ResetLocked(LoadCause cause)
{
    // Must run under m_lock. It clears every piece of per-effect state, then initialises the
    // current selection's effect.
    m_state.phase = 0;
    m_state.script = 0;
    m_zones.ClearKeyEffects();
    m_zones.Phase() = EffectPhase{};
    m_state.wheel.fill(0);
    m_state.masks.Clear();
    m_state.reaction.fill(0);
    m_state.sign = 1;
    m_audio.Reset();
    InitialiseLocked(m_selection.selectItem, cause);
}

void CKeyboardEffects::InitialiseLocked(int effect, LoadCause cause)
{
    using namespace kbfx;
    switch (effect) {
    case 13:
        // The first wave rises from below the bottom row of the middle column.
        m_state.masks.SetBit(9, 6);
        break;
    case 15:
        // Each key starts at its own point of the flash curve, its colour
        // from its group.
        for (int g = 0; g < 23; ++g) {
            for (int j = 0; j < 7; ++j) {
                // Each of the 23 groups of 7 keys gets wheel index 7g, so each group shows its own
                // colour.
                const std::uint8_t key = kTwinkleGroups[7 * g + j];
                if (key == kEmptyCell)
                    continue;
                m_zones.SetFadeLevel(key, kTwinklePhases[6 * g + j]);
                m_state.wheel[key] = std::uint8_t(7 * g);
            }
        }
        break;
    case 16:
        // Effect 16 starts from a single mask bit at column 1, row 0.
        m_state.masks.SetBit(1, 0);
        break;
    case 20:
        // After a read-back the keyboard object loads the custom colour group
        // into the zones; after a profile load the wheel indices spread out.
        if (cause == LoadCause::kProfileLoad)
            SpreadWheelIndices(m_state);
        break;
    case 22:
        for (int g = 0; g < 23; ++g) {
            // Counters chain within a group. For example, at g = 0, a = 192 gives 157, which is
            // negative as a signed byte, so the first counter is 192 - 98 = 94; then come 59 and
            // 24, and then 24 - 35 is negative again, giving 182.
            std::uint8_t a = std::uint8_t(192 - 8 * g);
            for (int j = 0; j < 7; ++j) {
                // a - 35 is taken as a signed byte: when it is negative the
                // counter starts 63 further back instead.
                const std::int8_t first = std::int8_t(std::uint8_t(a - 35));
                const std::uint8_t b = first < 0 ? std::uint8_t(a - 98) : std::uint8_t(first);
                const std::uint8_t key = kTwinkleGroups[7 * g + j];
                if (key != kEmptyCell) {
                    m_state.slowCounter[key] = b;
                    m_state.wheel[key] = std::uint8_t(7 * g);
                }
                a = b;
            }
        }
        break;
    default:
        SpreadWheelIndices(m_state);
        break;
    }
}

void CKeyboardEffects::OnLightSettingsLoaded()
{
    {
        std::lock_guard lock(m_lock);
        m_state.phase = 0;
        // Every lighting load restarts the phase, and the radar effect also zeroes its wheel
        // indices. The custom list restarts after the lock is released.
        if (m_selection.selectItem == 24)
            m_state.wheel.fill(0);
    }
    m_custom.Restart();
}

void CKeyboardEffects::SetCustomSteps(std::vector<LightEffectStep> steps)
{
    m_custom.SetSteps(std::move(steps));
}

void CKeyboardEffects::LoadAreaEffects(std::span<const LightListEntry> entries)
{
    m_area.Load(entries, m_zones);
}

int CKeyboardEffects::ThresholdLocked() const
{
    const int effect = m_scheduledEffect;
    // Effects that are not built in report 0. Effect 29 waits 2 ticks at every speed, and the rest
    // read a row of kStepThresholds at the bounded speed.
    if (!IsBuiltIn(effect))
        return 0;
    if (effect == 29)
        return 2;
    // The palette effects are paced like the built-in breathing and the
    // keyboard's own flashing.
    const int row = effect == 26 ? 5 : effect == 27 ? 23 : effect;
    return kbfx::kStepThresholds[row][m_scheduledSpeed];
}

int CKeyboardEffects::StepThreshold() const
{
    std::lock_guard lock(m_lock);
    return ThresholdLocked();
}

bool CKeyboardEffects::TurnEffect()
{
    // Counts at most one tick per call, capped at 255; the first call only starts the clock.
    const std::uint32_t now = m_zones.NowMs();
    if (!m_clockStarted) {
        m_clockStarted = true;
        m_lastTick = now;
    } else if (std::uint32_t(now - m_lastTick) > 1) {
        m_lastTick = now;
        m_ticks = std::min(m_ticks + 1, 255);
    }
    std::lock_guard lock(m_lock);
    if (!IsBuiltIn(m_scheduledEffect) || m_ticks < ThresholdLocked())
        return false;
    StepLocked(m_scheduledEffect);
    m_ticks = 0;
    return true;
}

int CKeyboardEffects::Advance()
{
    constexpr int kMsPerTick = 2;
    constexpr int kMaxPasses = 64;
    // Enough for the fastest effect between two batches of an unstreamed
    // keyboard (10 ms).
    constexpr int kMaxStepsPerWake = 8;
    const std::uint32_t now = m_zones.NowMs();
    int passes = 1;
    if (!m_clockStarted) {
        m_clockStarted = true;
        m_lastTick = now;
        m_lastPass = now;
    } else {
        // Example: with m_lastTick at 100 and now at 107 there are 3 ticks, m_lastTick becomes
        // 106, and the spare millisecond carries over. Passes count the milliseconds since the
        // last wake, held to 1 to 64.
        const std::uint32_t ticks = (now - m_lastTick) / kMsPerTick;
        m_lastTick += ticks * kMsPerTick;
        // The cap at 65536 keeps the count from overflowing after a long stall.
        m_ticks = int(std::min<std::uint32_t>(std::uint32_t(m_ticks) + ticks, 1u << 16));
        passes = int(std::clamp<std::uint32_t>(now - m_lastPass, 1, kMaxPasses));
        m_lastPass = now;
    }
    int untilDue = kBatchMs;
    bool builtIn = false;
    {
        std::lock_guard lock(m_lock);
        builtIn = IsBuiltIn(m_scheduledEffect);
        const int threshold = ThresholdLocked();
        if (builtIn && threshold <= 0) {
            // Drawn at every wake (the external colour).
            StepLocked(m_scheduledEffect);
            m_ticks = 0;
        } else if (builtIn) {
            // At most 8 steps are taken per wake, and each step uses up one threshold of ticks.
            for (int step = 0; m_ticks >= threshold && step < kMaxStepsPerWake; ++step) {
                StepLocked(m_scheduledEffect);
                m_ticks -= threshold;
            }
            // Far behind (the thread was held up): start counting afresh.
            if (m_ticks >= threshold)
                m_ticks = 0;
            // Example: threshold 5, two ticks left and 1 ms since the last tick give (5 - 2) x 2 -
            // 1 = 5 ms until the next step.
            untilDue = (threshold - m_ticks) * kMsPerTick - int(now - m_lastTick);
        }
    }
    // The custom list turns once per elapsed millisecond, only while no built-in effect is
    // scheduled, and outside the lock.
    if (!builtIn) {
        const LightInfoRecord selection = Selection();
        for (int i = 0; i < passes; ++i)
            m_custom.Turn(m_zones, selection);
    }
    // Area effects also get one pass per millisecond and make the thread wake at least every
    // kBatchMs.
    if (m_area.EntryCount() > 0) {
        for (int i = 0; i < passes; ++i)
            m_area.Pass(m_zones);
        untilDue = std::min(untilDue, kBatchMs);
    }
    // At least 1 ms is returned, so the thread never waits zero or a negative time.
    return std::max(untilDue, 1);
}

void CKeyboardEffects::Turn()
{
    // A single-call variant of Advance: at most one tick and one effect step, then one custom turn
    // and one area pass.
    TurnEffect();
    if (!IsBuiltIn(ScheduledEffect()))
        m_custom.Turn(m_zones, Selection());
    m_area.Pass(m_zones);
}

void CKeyboardEffects::SetSchedule(int effect, int speed)
{
    std::lock_guard lock(m_lock);
    m_scheduledEffect = effect;
    m_scheduledSpeed = lighting::BoundIndex(speed);
}

void CKeyboardEffects::Step(int effect)
{
    // A number that is not built in turns the custom list instead, outside the lock.
    if (IsBuiltIn(effect)) {
        std::lock_guard lock(m_lock);
        StepLocked(effect);
        return;
    }
    m_custom.Turn(m_zones, Selection());
}

void CKeyboardEffects::StepLocked(int effect)
{
    KeyboardEffectContext ctx = Context();
    // Effect 29 draws from the audio bands with the audio record; every other number goes through
    // the built-in dispatch.
    if (effect == 29)
        m_audio.Step(ctx, m_audioRecord);
    else
        kbfx::StepKeyboardEffect(ctx, effect);
}

void CKeyboardEffects::OnKeyEvent(int position, int kind)
{
    std::lock_guard lock(m_lock);
    KeyboardEffectContext ctx = Context();
    // The reaction follows the selection's effect, which can differ from the scheduled one until
    // the next SetSchedule.
    kbfx::ReactToKey(ctx, m_selection.selectItem, position, kind);
}

void CKeyboardEffects::OnAudioFrame(std::span<const std::int32_t> bands, int /*count*/)
{
    // The block always carries 25 values; its byte count changes nothing.
    m_audio.StoreBands(bands);
    std::lock_guard lock(m_lock);
    if (m_selection.selectItem == 29 && m_audioRecord.audioMode == 2 && m_audio.DetectBeat(bands))
        m_state.masks.Trigger(51);
}

void CKeyboardEffects::OnAudioFrameEnd(std::span<const std::int32_t> values, int count)
{
    // Example: a count of 10 with 6 values keeps 6, a count of -1 keeps none, and 3 values with a
    // count of 4 keep 3.
    const int n = std::clamp(count, 0, std::min(6, int(values.size())));
    std::lock_guard lock(m_lock);
    for (int i = 0; i < n; ++i)
        m_state.external[i] = values[i];
}

int CKeyboardEffects::ScheduledEffect() const
{
    std::lock_guard lock(m_lock);
    return m_scheduledEffect;
}

int CKeyboardEffects::ScheduledSpeed() const
{
    std::lock_guard lock(m_lock);
    return m_scheduledSpeed;
}
