/*
 * Turns captured key and mouse events into rows of the macro editor while a recording is active.
 * CommandOptions maps a panel command to where rows go and how delays are taken, and Start stores
 * those options and clears the state. Each Record call translates an event, filters repeated
 * presses and unmatched releases through Accept, then inserts or replaces a row. The wait measured
 * before an event goes on the row before it, since a row's delay is the wait after its event.
 */
#include "macro/MacroRecorder.h"

#include "macro/KeyTables.h"
#include "macro/MacroEvent.h"
#include "macro/ScanCodes.h"

#include <algorithm>

namespace {

// A measured wait longer than 65534 ms is stored as the largest delay.
constexpr std::uint32_t kLongestMeasured = 65534;

} // namespace

int CMacroRecorder::ClampDelay(long long ms)
{
    // Example: -5 gives 0 and 70000 gives 65535.
    return static_cast<int>(std::clamp<long long>(ms, 0, macro::kMaxDelay));
}

std::optional<CMacroRecorder::Options> CMacroRecorder::CommandOptions(const std::string &command,
                                                                      bool constantChecked,
                                                                      long long fixedDelay,
                                                                      int selectedRow)
{
    Options options;
    options.fixedDelay = ClampDelay(fixedDelay);
    options.selectedRow = selectedRow;
    // With the constant box checked, even a record_time command uses the fixed delay.
    const DelayMode timed = constantChecked ? DelayMode::Constant : DelayMode::Record;
    if (command == "macro_btn_starredio") {
        options.delayMode = timed;
        // The selection is cleared for this command.
        options.selectedRow = -1;
        return options;
    }
    if (command == "macro_action_edit") {
        options.delayMode = DelayMode::Ignore;
        options.place = Place::Replace;
        return options;
    }
    for (const auto &[prefix, place] :
         {std::pair{"redio_previous_", Place::Before}, std::pair{"redio_later_", Place::After}}) {
        const std::string start(prefix);
        // rfind from position 0 is a prefix test. Example: redio_previous_ignore_time gives Before
        // with no delays; an unknown suffix returns nullopt.
        if (command.rfind(start, 0) != 0)
            continue;
        const std::string mode = command.substr(start.size());
        options.place = place;
        if (mode == "record_time")
            options.delayMode = timed;
        else if (mode == "constant_time")
            options.delayMode = DelayMode::Constant;
        else if (mode == "ignore_time")
            options.delayMode = DelayMode::Ignore;
        else
            return std::nullopt;
        return options;
    }
    return std::nullopt;
}

void CMacroRecorder::Start(const Options &options)
{
    m_options = options;
    // Clamped again because options need not come from CommandOptions.
    m_options.fixedDelay = ClampDelay(options.fixedDelay);
    m_active = true;
    // While m_recordedOnce is false the first event writes no delay back, so the m_lastTime of 0
    // is never used as a start time.
    m_recordedOnce = false;
    m_lastTime = 0;
    m_keysDown.clear();
    m_buttonsDown = 0;
}

void CMacroRecorder::Stop()
{
    m_active = false;
    // Record does nothing once inactive; clearing the held sets keeps them out of any later
    // recording.
    m_keysDown.clear();
    m_buttonsDown = 0;
}

void CMacroRecorder::SetStopArea(int x, int y, int width, int height)
{
    m_stopX = x;
    m_stopY = y;
    m_stopWidth = width;
    m_stopHeight = height;
}

bool CMacroRecorder::OnStopButton(const InputEvent &event) const
{
    // The area is half-open: x 10 with width 50 covers x 10 to 59. A zero or negative size means
    // no stop area, and only left-button events with a position count.
    return event.kind == InputEvent::Kind::Button && event.button == kButtonLeft &&
           event.hasPosition && m_stopWidth > 0 && m_stopHeight > 0 && event.x >= m_stopX &&
           event.y >= m_stopY && event.x < m_stopX + m_stopWidth &&
           event.y < m_stopY + m_stopHeight;
}

// A press is taken once until its release; a release only for a press taken
// in this recording (a key held since before the recording, or reported
// released twice, adds nothing).
bool CMacroRecorder::Accept(const InputEvent &event)
{
    if (event.kind == InputEvent::Kind::Key) {
        // Keys are told apart by scan code and extended flag together.
        const std::pair<std::uint16_t, bool> key{event.key.scanCode, event.key.extended};
        if (event.down)
            return m_keysDown.insert(key).second;
        return m_keysDown.erase(key) != 0;
    }
    const std::uint8_t bit = event.button;
    if (event.down) {
        // A bit already held is a repeated press and is dropped.
        if ((m_buttonsDown & bit) != 0)
            return false;
        m_buttonsDown |= bit;
        return true;
    }
    if ((m_buttonsDown & bit) == 0)
        return false;
    m_buttonsDown &= static_cast<std::uint8_t>(~bit);
    return true;
}

int CMacroRecorder::NewRowDelay(bool firstRow) const
{
    // A row at position 0 has no row before it and starts at 0. Other new rows start at 0 in
    // Record and Ignore modes until the next event writes the measured wait.
    if (firstRow)
        return 0;
    return m_options.delayMode == DelayMode::Constant ? m_options.fixedDelay : 0;
}

int CMacroRecorder::DelayFor(const InputEvent &event) const
{
    switch (m_options.delayMode) {
    case DelayMode::Record: {
        // Unsigned subtraction stays right across a clock wrap: from 0xFFFFFF00 to 0x100 is 512
        // ms. More than 65534 ms is stored as 65535.
        const std::uint32_t elapsed = event.timeMs - m_lastTime; // wraps with the clock
        return elapsed > kLongestMeasured ? macro::kMaxDelay : static_cast<int>(elapsed);
    }
    case DelayMode::Constant:
        return m_options.fixedDelay;
    case DelayMode::Ignore:
        break;
    }
    return 0;
}

void CMacroRecorder::SetDelay(MacroRow &row, int delay)
{
    row.delay = std::to_string(delay);
    // The row text is set even when the event is not an object.
    if (row.event.isObject())
        row.event["Delay"] = row.delay;
}

CMacroRecorder::Step CMacroRecorder::Record(const InputEvent &event, std::vector<MacroRow> &rows)
{
    Step step;
    if (!m_active)
        return step;
    // What the event becomes; untranslatable events are dropped.
    int type = 0;
    int button = 0;
    if (event.kind == InputEvent::Kind::Key) {
        const int index = scancodes::FindKey(event.key);
        // Keys without a table row are dropped.
        if (index < 0)
            return step;
        const KeyTableEntry &entry = keytables::KeyboardKeys()[std::size_t(index)];
        // A row with a usage in parameter 2 records a key event; a modifier row has 0 there and
        // records its bit instead. Example: LShift gives type 9 with 0x02, and A gives type 10
        // with 0x04.
        type = entry.param2 != 0 ? macro::kEventKey : macro::kEventModifier;
        button = entry.param2 != 0 ? entry.param2 : entry.param1;
    } else {
        // Only single known button bits are recorded. Left clicks on the stop area are dropped
        // before Accept, so neither their press nor their release is tracked.
        if (keytables::MouseButtonNameKey(event.button) == nullptr || OnStopButton(event))
            return step;
        type = macro::kEventMouseButton;
        button = event.button;
    }
    // Accept runs after translation, so dropped events never enter the held sets.
    if (!Accept(event))
        return step;

    const int count = static_cast<int>(rows.size());
    int &selected = m_options.selectedRow;
    if (m_options.place == Place::Replace) {
        // Replace needs a valid selected row and changes only its Type and Button, keeping its
        // Action and Delay. It leaves the time base and m_recordedOnce untouched.
        if (selected < 0 || selected >= count)
            return step;
        MacroRow &row = rows[std::size_t(selected)];
        if (!row.event.isObject())
            row.event = macro::MakeEvent(type, button, event.down, 0);
        row.event["Type"] = type;
        row.event["Button"] = button;
        step.row = selected;
        return step;
    }
    // No row is added once the macro holds kMaxEvents (4000) rows.
    if (count >= macro::kMaxEvents)
        return step;
    int at = count;
    if (m_options.place != Place::Append) {
        if (selected < 0 || selected >= count)
            return step;
        at = m_options.place == Place::Before ? selected : selected + 1;
    }
    const int delay = DelayFor(event);
    const int own = NewRowDelay(at == 0);
    MacroRow row{macro::MakeEvent(type, button, event.down, own), std::to_string(own)};
    rows.insert(rows.begin() + at, std::move(row));
    step.row = at;
    step.inserted = true;
    // The measured wait goes on the row before the new one; the first event of a recording has
    // nothing measured yet.
    if (m_recordedOnce && at > 0) {
        SetDelay(rows[std::size_t(at - 1)], delay);
        step.delayRow = at - 1;
    }
    // Moving the selection keeps a run of events in order. Rows A,B with B selected and Before
    // give A,X,B with B still selected, then A,X,Y,B. After with A selected gives A,X,B with X
    // selected, then A,X,Y,B.
    if (m_options.place == Place::Before)
        selected = at + 1;
    else if (m_options.place == Place::After)
        selected = at;
    m_recordedOnce = true;
    m_lastTime = event.timeMs;
    return step;
}
