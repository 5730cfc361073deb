// Recording: live events into macro rows, with their delays, in each delay
// mode and at each place.
#include "macro/MacroRecorder.h"
#include "macro/KeyTables.h"
#include "macro/MacroEvent.h"
#include "macro/ScanCodes.h"

#include <gtest/gtest.h>

namespace {

using Mode = CMacroRecorder::DelayMode;
using Place = CMacroRecorder::Place;

// The name must be one the key tables know, because the scan-code lookup is dereferenced without a
// check.
InputEvent Key(const char *nameKey, bool down, std::uint32_t time)
{
    InputEvent event;
    event.down = down;
    event.key = *scancodes::TripleOfKey(keytables::FindKeyByNameKey(nameKey));
    event.timeMs = time;
    return event;
}

// The default position of (500, 500) lies outside the stop area set in a later test, so ordinary
// clicks are recorded.
InputEvent Button(std::uint8_t bit, bool down, std::uint32_t time, int x = 500, int y = 500)
{
    InputEvent event;
    event.kind = InputEvent::Kind::Button;
    event.button = bit;
    event.down = down;
    event.timeMs = time;
    event.hasPosition = true;
    event.x = x;
    event.y = y;
    return event;
}

// "Type/Button/down|up/Delay" of every row, the delay from both the event
// and the delay cell (they must agree).
std::string Rows(const std::vector<MacroRow> &rows)
{
    std::string text;
    for (const MacroRow &row : rows) {
        if (!text.empty())
            text += ' ';
        text += std::to_string(row.event["Type"].asInt()) + "/" +
                std::to_string(row.event["Button"].asInt()) + "/" + row.event["Action"].asString() +
                "/" + row.delay;
        // If the event's own Delay differs from the delay cell, the row is marked so the mismatch
        // shows up in the comparison.
        if (row.event["Delay"].asString() != row.delay)
            text += "(event " + row.event["Delay"].asString() + ")";
    }
    return text;
}

// The defaults append at the end with no selected row and a fixed delay of 50 ms.
CMacroRecorder::Options Opts(Mode mode, Place place = Place::Append, int selected = -1,
                             int fixed = 50)
{
    CMacroRecorder::Options options;
    options.delayMode = mode;
    options.place = place;
    options.selectedRow = selected;
    options.fixedDelay = fixed;
    return options;
}

// Typing "ab": a down at 1000, a up at 1100, b down at 1250, b up at 1400.
std::vector<MacroRow> TypeAB(CMacroRecorder &recorder, std::vector<MacroRow> rows = {})
{
    recorder.Record(Key("keyboard_key_A", true, 1000), rows);
    // The repeated press adds no row, since each mode below yields four rows.
    recorder.Record(Key("keyboard_key_A", true, 1030), rows); // auto-repeat
    recorder.Record(Key("keyboard_key_A", false, 1100), rows);
    recorder.Record(Key("keyboard_key_B", true, 1250), rows);
    recorder.Record(Key("keyboard_key_B", false, 1400), rows);
    return rows;
}

} // namespace

TEST(MacroRecorder, TypingAbInEachDelayMode)
{
    struct Case
    {
        Mode mode;
        int fixed;
        const char *rows;
    };
    // In Record mode, each row holds the gap to the next recorded event: 1000 to 1100 gives 100,
    // 1100 to 1250 gives 150, and 1250 to 1400 gives 150. The last row gets 0. The repeat at 1030
    // does not split the first gap. Constant mode puts the fixed delay on every row, including the
    // last, and caps 70000 at 65535. Ignore mode puts 0 everywhere.
    const Case cases[] = {
        {Mode::Record, 50, "10/4/down/100 10/4/up/150 10/5/down/150 10/5/up/0"},
        {Mode::Constant, 50, "10/4/down/50 10/4/up/50 10/5/down/50 10/5/up/50"},
        {Mode::Constant, 70000, "10/4/down/65535 10/4/up/65535 10/5/down/65535 10/5/up/65535"},
        {Mode::Ignore, 50, "10/4/down/0 10/4/up/0 10/5/down/0 10/5/up/0"},
    };
    for (const Case &c : cases) {
        CMacroRecorder recorder;
        recorder.Start(Opts(c.mode, Place::Append, -1, c.fixed));
        EXPECT_EQ(Rows(TypeAB(recorder)), c.rows) << int(c.mode);
    }
}

TEST(MacroRecorder, ModifiersButtonsAndTheStopClick)
{
    CMacroRecorder recorder;
    // The clicks at (120, 110) fall inside this area, so neither their down nor their up adds a
    // row.
    recorder.SetStopArea(100, 100, 80, 30);
    recorder.Start(Opts(Mode::Record));
    std::vector<MacroRow> rows;
    recorder.Record(Key("keyboard_key_RShift", true, 0), rows);
    recorder.Record(Key("keyboard_key_RShift", false, 20), rows);
    recorder.Record(Key("keyboard_key_RShift", false, 25), rows); // reported twice
    recorder.Record(Key("keyboard_key_Num Enter", true, 40), rows);
    recorder.Record(Key("keyboard_key_Enter", true, 50), rows);
    recorder.Record(Button(kButtonBack, true, 60), rows);
    recorder.Record(Button(kButtonBack, true, 61), rows); // repeated down
    recorder.Record(Button(kButtonBack, false, 70), rows);
    recorder.Record(Key("keyboard_key_F12", false, 80), rows);      // held since before
    recorder.Record(Button(kButtonLeft, true, 90, 120, 110), rows); // the Stop click
    recorder.Record(Button(kButtonLeft, false, 95, 120, 110), rows);
    // Traced: the RShift down at 0 gets 20. The duplicate up at 25 is dropped, so the up's gap
    // runs from 20 to 40. Num Enter gets 10 and Enter gets 10. The repeated Back down at 61 is
    // dropped, so the down gets 10. The F12 up at 80 had no recorded down and is dropped, as is
    // the stop click. That leaves the Back up as the last row, with 0.
    EXPECT_EQ(Rows(rows), "9/32/down/20 9/32/up/20 10/88/down/10 10/40/down/10 1/8/down/10 "
                          "1/8/up/0");
    // Nothing once stopped.
    recorder.Stop();
    // Once stopped, Record reports no change and the rows stay as they are.
    EXPECT_FALSE(recorder.Record(Key("keyboard_key_A", true, 100), rows).changed());
}

TEST(MacroRecorder, EachRecordingStartsAfresh)
{
    CMacroRecorder recorder;
    recorder.Start(Opts(Mode::Record));
    std::vector<MacroRow> rows = TypeAB(recorder);
    // Stopped while A was held: the next recording's first A press counts.
    recorder.Record(Key("keyboard_key_A", true, 1500), rows);
    recorder.Stop();
    recorder.Start(Opts(Mode::Record));
    // Start clears the held-key state, so this A press is recorded even though A was never
    // released. The gap from 1500 to 90000 is never measured, so the earlier row keeps 0.
    recorder.Record(Key("keyboard_key_A", true, 90000), rows);
    // The last row of the earlier recording keeps its delay.
    EXPECT_EQ(Rows(rows),
              "10/4/down/100 10/4/up/150 10/5/down/150 10/5/up/100 10/4/down/0 10/4/down/0");
}

TEST(MacroRecorder, InsertingBeforeAndAfterTheSelectedRow)
{
    const auto existing = [] {
        return std::vector<MacroRow>{{macro::MakeEvent(1, 1, true, 7), "7"},
                                     {macro::MakeEvent(1, 1, false, 8), "8"}};
    };
    struct Case
    {
        Place place;
        int selected;
        const char *rows;
        int selectedAfter;
    };
    // With Before, the selection follows the row that was selected, now at 4 or 5. With After 0,
    // the new rows fill 1 to 4 and the selection ends on the last of them. With Replace, row 1
    // takes B's type and button but keeps its own up action and its delay of 8.
    const Case cases[] = {
        {Place::Before, 0, "10/4/down/100 10/4/up/150 10/5/down/150 10/5/up/0 1/1/down/7 1/1/up/8",
         4},
        {Place::Before, 1, "1/1/down/7 10/4/down/100 10/4/up/150 10/5/down/150 10/5/up/0 1/1/up/8",
         5},
        {Place::After, 0, "1/1/down/7 10/4/down/100 10/4/up/150 10/5/down/150 10/5/up/0 1/1/up/8",
         4},
        // Replacing keeps the row's action and delay: the last key pressed wins.
        {Place::Replace, 1, "1/1/down/7 10/5/up/8", 1},
        // Inserting needs a selected row.
        {Place::After, -1, "1/1/down/7 1/1/up/8", -1},
    };
    for (const Case &c : cases) {
        CMacroRecorder recorder;
        recorder.Start(Opts(Mode::Record, c.place, c.selected));
        EXPECT_EQ(Rows(TypeAB(recorder, existing())), c.rows) << int(c.place);
        EXPECT_EQ(recorder.SelectedRow(), c.selectedAfter) << int(c.place);
    }
}

// The first event is 16 ms before the 32-bit clock wraps. B at 134 is 150 ms later, and C at 384
// is 250 ms after B. D comes 70000 ms later, so C's delay is capped at 65535.
TEST(MacroRecorder, RecordTimeAndTheRowCap)
{
    CMacroRecorder recorder;
    recorder.Start(Opts(Mode::Record));
    std::vector<MacroRow> rows;
    // Events at 0, 150 and 400 ms; a wait beyond 65534 ms is kept at 65535,
    // and the clock may wrap.
    recorder.Record(Key("keyboard_key_A", true, 0xFFFFFFF0u), rows);
    recorder.Record(Key("keyboard_key_B", true, 150 - 16), rows);
    recorder.Record(Key("keyboard_key_C", true, 400 - 16), rows);
    recorder.Record(Key("keyboard_key_D", true, 400 - 16 + 70000), rows);
    EXPECT_EQ(Rows(rows), "10/4/down/150 10/5/down/250 10/6/down/65535 10/7/down/0");

    // A list already at kMaxEvents rows takes no more: Record reports no change and the size
    // stays.
    std::vector<MacroRow> full(macro::kMaxEvents, MacroRow{macro::MakeEvent(1, 1, true, 0), "0"});
    recorder.Start(Opts(Mode::Record));
    EXPECT_FALSE(recorder.Record(Key("keyboard_key_A", true, 0), full).changed());
    EXPECT_EQ(full.size(), std::size_t(macro::kMaxEvents));
}

TEST(MacroRecorder, EditorCommandsChooseTheRecording)
{
    struct Case
    {
        const char *command;
        bool constantChecked;
        Mode mode;
        Place place;
        int selected;
    };
    // In these cases the constant checkbox only turns Record into Constant, for the start command
    // and the record_time commands. The ignore and constant commands keep their own mode. The
    // start command appends with no selected row, while the others pass row 3 through. The fixed
    // delay of 70000 is capped at 65535.
    const Case cases[] = {
        {"macro_btn_starredio", false, Mode::Record, Place::Append, -1},
        {"macro_btn_starredio", true, Mode::Constant, Place::Append, -1},
        {"redio_previous_record_time", false, Mode::Record, Place::Before, 3},
        {"redio_previous_record_time", true, Mode::Constant, Place::Before, 3},
        {"redio_previous_ignore_time", true, Mode::Ignore, Place::Before, 3},
        {"redio_later_constant_time", false, Mode::Constant, Place::After, 3},
        {"redio_later_ignore_time", false, Mode::Ignore, Place::After, 3},
        {"macro_action_edit", true, Mode::Ignore, Place::Replace, 3},
    };
    for (const Case &c : cases) {
        const auto options = CMacroRecorder::CommandOptions(c.command, c.constantChecked, 70000, 3);
        ASSERT_TRUE(options.has_value()) << c.command;
        EXPECT_EQ(options->delayMode, c.mode) << c.command;
        EXPECT_EQ(options->place, c.place) << c.command;
        EXPECT_EQ(options->selectedRow, c.selected) << c.command;
        EXPECT_EQ(options->fixedDelay, 65535) << c.command;
    }
    // Unknown command names give no options.
    EXPECT_FALSE(CMacroRecorder::CommandOptions("redio_later_sometime", false, 50, 0));
    EXPECT_FALSE(CMacroRecorder::CommandOptions("left_click", false, 50, 0));
}
