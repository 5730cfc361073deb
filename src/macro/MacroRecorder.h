#pragma once

#include "macro/InputEvent.h"
#include "macro/MacroStore.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Turns live key and button events into rows of the macro being edited.
//
// Keys become "Type" 10 with their keyboard usage (modifiers "Type" 9 with
// their modifier bit), buttons "Type" 1 with their button bit; each press is
// recorded once however long the key is held (auto-repeat and repeated
// reports are dropped), a release only for a key or button pressed during
// this recording, and a left click on the Stop button not at all. The delay
// of a row is the wait after it: a new row gets 0 (or the fixed delay), and
// the next event gives the row before it the time between the two (record),
// the fixed delay (constant) or 0 (ignore); a row that becomes the list's
// first row starts at 0 in every mode. No more than 4000 rows are made.
// Everything starts afresh with each Start: an earlier recording's last key,
// button or time never changes this one's rows, and rows that were there
// before the recording keep their delays.
class CMacroRecorder
{
public:
    enum class DelayMode { Record = 1, Constant = 2, Ignore = 3 };
    // Where new rows go: after the last row, before or after the selected
    // row (later rows follow the earlier ones), or into the selected row
    // (its key or button replaced, its action and delay kept).
    enum class Place { Append, Before, After, Replace };

    struct Options
    {
        DelayMode delayMode = DelayMode::Record;
        int fixedDelay = 50; // constant mode; kept within 0-65535
        Place place = Place::Append;
        int selectedRow = -1; // needed by Before, After and Replace
    };

    // What one event did to the rows.
    struct Step
    {
        int row = -1; // the row made or replaced; -1 nothing changed
        bool inserted = false;
        int delayRow = -1; // the row whose delay was set as well; -1 none
        bool changed() const { return row >= 0; }
    };

    // The fixed delay a typed value gives: below 0 is 0, above 65535 is 65535.
    static int ClampDelay(long long ms);

    // The recording a command of the macro editor starts: "macro_btn_starredio"
    // appends; "redio_previous_..." and "redio_later_..." insert before or
    // after the selected row with the named delay mode ("record_time",
    // "constant_time", "ignore_time"); "macro_action_edit" replaces the
    // selected row's key. Recorded time becomes the constant delay while the
    // editor's constant-delay option is on. Nothing for other names.
    static std::optional<Options> CommandOptions(const std::string &command, bool constantChecked,
                                                 long long fixedDelay, int selectedRow);

    void Start(const Options &options);
    void Stop();
    bool Active() const { return m_active; }
    const Options &Settings() const { return m_options; }
    // The selected row as recording moved it (insertions before it push it
    // down; insertions after it make the new row the selected one).
    int SelectedRow() const { return m_options.selectedRow; }

    // Left-button events inside this screen rectangle are not recorded (the
    // Stop button). An empty rectangle excludes nothing.
    void SetStopArea(int x, int y, int width, int height);

    // Records event into rows (the macro's rows as the editor holds them).
    Step Record(const InputEvent &event, std::vector<MacroRow> &rows);

private:
    bool Accept(const InputEvent &event);
    bool OnStopButton(const InputEvent &event) const;
    int NewRowDelay(bool firstRow) const;
    int DelayFor(const InputEvent &event) const;
    static void SetDelay(MacroRow &row, int delay);

    Options m_options;
    bool m_active = false;
    bool m_recordedOnce = false;
    std::uint32_t m_lastTime = 0;
    std::set<std::pair<std::uint16_t, bool>> m_keysDown; // (scan code, extended)
    std::uint8_t m_buttonsDown = 0;
    int m_stopX = 0;
    int m_stopY = 0;
    int m_stopWidth = 0;
    int m_stopHeight = 0;
};
