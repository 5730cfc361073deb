// The event rows of the macro editor: building them, moving, removing and
// inserting rows, and the delays of recorded rows.
#include "macro/MacroEvent.h"
#include "macro/ui/MacroControlUI.h"
#include "macro/ui/MacroRecording.h"
#include "profile/JsonFileUtil.h"
#include "ui/ControlUtil.h"
#include "ui/DigitsValidator.h"
#include "ui/Notify.h"
#include "ui/TextResources.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <algorithm>

namespace {

// Height of each row's delay edit, below kRowHeight (30) so the edit fits inside its row.
constexpr int kDelayEditHeight = 25;
// Maximum text length of the delay edit; the validator is built with the same count.
constexpr int kDelayDigits = 6;

// The style name is set as both "style" and "styleClass". The label passes mouse events through to
// the row widget beneath it. A width of 0 or less leaves the width to the layout.
QLabel *RowLabel(QWidget *row, const QString &text, const char *style, int width)
{
    auto *label = new QLabel(text, row);
    label->setProperty("style", QString::fromLatin1(style));
    label->setProperty("styleClass", QString::fromLatin1(style));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (width > 0)
        label->setFixedWidth(width);
    return label;
}

bool IsKeyEvent(int type)
{
    // Keys and modifiers get the keyboard label style; every other event type gets the mouse
    // style.
    return type == macro::kEventKey || type == macro::kEventModifier;
}

QLineEdit *DelayEdit(QListWidget *list, int row)
{
    // Any index is accepted: a missing list, row or row widget gives null rather than failing.
    QListWidgetItem *item = list != nullptr ? list->item(row) : nullptr;
    QWidget *widget = item != nullptr ? list->itemWidget(item) : nullptr;
    return widget != nullptr ? widget->findChild<QLineEdit *>("macro_delay") : nullptr;
}

// The mouse-button items of the context menu: button bit, and whether the
// item presses (1), releases (2) or clicks (3).
struct ButtonItem
{
    const char *name;
    int button;
    // InsertMouseButton tests these as bits: bit 1 inserts a press, bit 2 a release, so 3 inserts
    // both in that order.
    int steps;
};
const ButtonItem kButtonItems[] = {
    {"left_down", 0x01, 1},    {"left_up", 0x01, 2},    {"left_click", 0x01, 3},
    {"middle_down", 0x04, 1},  {"middle_up", 0x04, 2},  {"middle_click", 0x04, 3},
    {"right_down", 0x02, 1},   {"right_up", 0x02, 2},   {"right_click", 0x02, 3},
    {"forward_down", 0x10, 1}, {"forward_up", 0x10, 2}, {"forward_click", 0x10, 3},
    {"back_down", 0x08, 1},    {"back_up", 0x08, 2},    {"back_click", 0x08, 3},
};

// Ties each pointer-move insert button to the edit holding its distance, its event type, and the
// flag passed as MakeEvent's down argument (true for left and up).
struct MoveButton
{
    const char *button;
    const char *edit;
    int type;
    bool down;
};
const MoveButton kMoveButtons[] = {
    {"macro_inset_moveleftkey_btn", "mouse_x_left_edit", macro::kEventMoveHorizontal, true},
    {"macro_inset_moverightkey_btn", "mouse_x_right_edit", macro::kEventMoveHorizontal, false},
    {"macro_inset_moveupkey_btn", "mouse_y_up_edit", macro::kEventMoveVertical, true},
    {"macro_inset_movedownkey_btn", "mouse_y_down_edit", macro::kEventMoveVertical, false},
};

// Marks the rows as changing while it lives: a delay edit that loses its
// focus because its row goes away is no edit of the user's.
struct ChangingRows
{
    // Guards may nest: the count returns to zero only when the outermost one ends, and
    // OwnsDelayEdit answers false while it is above zero.
    explicit ChangingRows(int &count) : m_count(count) { ++m_count; }
    ~ChangingRows() { --m_count; }
    ChangingRows(const ChangingRows &) = delete;
    ChangingRows &operator=(const ChangingRows &) = delete;
    int &m_count;
};

} // namespace

bool CMacroControlUI::OwnsDelayEdit(const QWidget *w) const
{
    // While rows change, even a real row edit is disowned, so focus-out handling ignores edits
    // that are being destroyed.
    if (m_changingRows > 0 || w == nullptr)
        return false;
    QListWidget *list = ActionList();
    for (int i = 0; i < RowCount(); ++i)
        if (DelayEdit(list, i) == w)
            return true;
    return false;
}

void CMacroControlUI::ShowEvents(const std::vector<MacroRow> &rows)
{
    QListWidget *list = ActionList();
    if (list == nullptr)
        return;
    // The guard covers the clear, so edits destroyed with the old rows are not taken for user
    // edits.
    const ChangingRows changing(m_changingRows);
    list->clear();
    for (const MacroRow &row : rows)
        InsertRow(list->count(), row.event, QString::fromStdString(row.delay));
}

QListWidgetItem *CMacroControlUI::InsertRow(int position, const Json::Value &given,
                                            const QString &delayText)
{
    QListWidget *list = ActionList();
    if (list == nullptr)
        return nullptr;
    Json::Value event = given;
    // The delay text is parsed and clamped to 0..kMaxDelay, then written back into the copied
    // event as a decimal string. The row's stored JSON and its edit therefore always agree at
    // build time; for example, text above kMaxDelay stores kMaxDelay.
    const int delay = int(
        std::clamp<long long>(macro::ParseDecimal(delayText.toStdString()), 0, macro::kMaxDelay));
    event["Delay"] = std::to_string(delay);
    const int type = int(macro::MemberAsInteger(event, "Type"));
    // Only an "Action" string equal to "down" shows the down label and style; a missing or other
    // value shows the up label.
    const bool down = event["Action"].isString() && event["Action"].asString() == "down";

    auto *row = new QWidget;
    row->setObjectName("macro_action");
    row->setFixedHeight(kRowHeight);
    ControlUtil::SetUserData(row, QString::fromStdString(CJsonFileUtil::StyledText(event)));
    auto *box = new QHBoxLayout(row);
    box->setContentsMargins(6, 0, 6, 0);
    box->setSpacing(6);
    box->setAlignment(Qt::AlignVCenter);
    box->addWidget(RowLabel(row,
                            LookupText(down ? "macro_action_down_text" : "macro_action_up_text"),
                            down ? "macro_label_down_style" : "macro_label_up_style", 54));
    const std::string caption = macro::EventCaptionKey(event);
    box->addWidget(
        RowLabel(row, caption.empty() ? QString() : LookupText(QString::fromStdString(caption)),
                 IsKeyEvent(type) ? "macro_label_keyboard_style" : "macro_label_mouse_style", 0),
        1);
    // The third label shows the "Button" member as the move distance for pointer moves only; other
    // events leave it blank.
    const bool move = type == macro::kEventMoveHorizontal || type == macro::kEventMoveVertical;
    box->addWidget(
        RowLabel(row, move ? QString::number(macro::MemberAsInteger(event, "Button")) : QString(),
                 "macro_label_text_style", 40));
    auto *edit = new QLineEdit(QString::number(delay), row);
    edit->setObjectName("macro_delay");
    edit->setProperty("style", QStringLiteral("macro_label_text_style"));
    edit->setProperty("styleClass", QStringLiteral("macro_label_text_style"));
    edit->setStyleSheet(QStringLiteral("background-color: #444444;"));
    edit->setFixedHeight(kDelayEditHeight);
    edit->setFixedWidth(64);
    edit->setMaxLength(kDelayDigits);
    edit->setValidator(new CDigitsValidator(6, edit));
    // Lets eventFilter select this row when the edit takes focus.
    edit->installEventFilter(this);
    box->addWidget(edit);
    NotifyFunnel::Wire(edit);

    // Any position works: for example, 10 in a 3-row list appends at 3, and -1 inserts at 0.
    position = std::clamp(position, 0, list->count());
    auto *item = new QListWidgetItem;
    item->setSizeHint(QSize(0, kRowHeight));
    list->insertItem(position, item);
    list->setItemWidget(item, row);
    return item;
}

bool CMacroControlUI::eventFilter(QObject *watched, QEvent *event)
{
    // Clicking into a row's delay makes that row the selected one.
    if (event->type() == QEvent::FocusIn)
        if (QListWidget *list = ActionList())
            for (int i = 0; i < list->count(); ++i)
                if (DelayEdit(list, i) == watched) {
                    list->setCurrentRow(i);
                    break;
                }
    // Every event is passed on, so the base panel's filtering still runs after the row is
    // selected.
    return CDevicePanelUI::eventFilter(watched, event);
}

int CMacroControlUI::RowCount() const
{
    const QListWidget *list = ActionList();
    return list != nullptr ? list->count() : 0;
}

int CMacroControlUI::SelectedRow() const
{
    const QListWidget *list = ActionList();
    // A current item that is not selected counts as none, so after clearSelection this gives -1
    // even if Qt keeps a current row.
    if (list == nullptr || list->currentItem() == nullptr || !list->currentItem()->isSelected())
        return -1;
    return list->currentRow();
}

void CMacroControlUI::SelectRow(int row)
{
    if (QListWidget *list = ActionList()) {
        // Any out-of-range row, -1 included, clears both the current row and the selection.
        if (row < 0 || row >= list->count()) {
            list->setCurrentRow(-1);
            list->clearSelection();
        } else {
            list->setCurrentRow(row);
        }
    }
}

Json::Value CMacroControlUI::RowEvent(int row) const
{
    QListWidget *list = ActionList();
    QListWidgetItem *item = list != nullptr ? list->item(row) : nullptr;
    QWidget *widget = item != nullptr ? list->itemWidget(item) : nullptr;
    if (widget == nullptr)
        return {};
    // Anything that does not parse to a JSON object gives a null value, which callers test with
    // isObject. The stored delay matches the edit only after CommitDelays or SetRowDelay.
    const Json::Value event = CJsonFileUtil::ParseText(ControlUtil::UserData(widget).toStdString());
    return event.isObject() ? event : Json::Value();
}

void CMacroControlUI::SetRowDelay(int row, int delay)
{
    QListWidget *list = ActionList();
    QListWidgetItem *item = list != nullptr ? list->item(row) : nullptr;
    QWidget *widget = item != nullptr ? list->itemWidget(item) : nullptr;
    if (widget == nullptr)
        return;
    Json::Value event = RowEvent(row);
    // A row without a valid stored event keeps its user data as it is; only its edit is updated.
    if (event.isObject()) {
        event["Delay"] = std::to_string(delay);
        ControlUtil::SetUserData(widget, QString::fromStdString(CJsonFileUtil::StyledText(event)));
    }
    // The edit is rewritten only when its text differs, so an edit already showing the value is
    // left untouched.
    if (QLineEdit *edit = DelayEdit(list, row);
        edit != nullptr && edit->text() != QString::number(delay))
        edit->setText(QString::number(delay));
}

void CMacroControlUI::CommitDelays()
{
    QListWidget *list = ActionList();
    // Must run before anything reads RowEvent or rebuilds rows; otherwise delays typed but not yet
    // stored would be lost.
    for (int i = 0; i < RowCount(); ++i)
        if (const QLineEdit *edit = DelayEdit(list, i))
            SetRowDelay(i,
                        int(std::clamp<long long>(macro::ParseDecimal(edit->text().toStdString()),
                                                  0, macro::kMaxDelay)));
}

// ---------------------------------------------------------------- moves

void CMacroControlUI::MoveSelected(int to)
{
    QListWidget *list = ActionList();
    const int from = SelectedRow();
    if (list == nullptr || from < 0 || to == from)
        return;
    // A delay typed into the row and not yet saved moves with it.
    CommitDelays();
    // Read after the commit, so the event carries the delay typed into the row.
    const Json::Value event = RowEvent(from);
    // The guard starts after the commit, so the commit itself still runs with the edits counted as
    // owned.
    const ChangingRows changing(m_changingRows);
    delete list->takeItem(from);
    // After removal the count is one smaller, so clamping to it still allows the last place. For
    // example, moving row 0 of 3 to 2 leaves a count of 2, so the row lands last.
    to = std::clamp(to, 0, list->count());
    // The stored delay is passed back as text, so InsertRow stores the same value again.
    InsertRow(to, event, QString::fromStdString(std::to_string(macro::EventDelay(event))));
    list->setCurrentRow(to);
    ScrollToRow(to);
}

void CMacroControlUI::MoveEventUp()
{
    // Does nothing on the first row or with no row selected.
    if (SelectedRow() > 0)
        MoveSelected(SelectedRow() - 1);
}

void CMacroControlUI::MoveEventDown()
{
    const int s = SelectedRow();
    if (s >= 0 && s + 1 < RowCount())
        MoveSelected(s + 1);
}

void CMacroControlUI::MoveEventToTop()
{
    if (SelectedRow() > 0)
        MoveSelected(0);
}

void CMacroControlUI::MoveEventToBottom()
{
    const int s = SelectedRow();
    // RowCount() - 1 is the last index; MoveSelected clamps it to the count after removal, so the
    // row ends up last.
    if (s >= 0 && s + 1 < RowCount())
        MoveSelected(RowCount() - 1);
}

void CMacroControlUI::DeleteEvent()
{
    QListWidget *list = ActionList();
    const int s = SelectedRow();
    if (list == nullptr || s < 0)
        return;
    // Other rows' typed delays are stored before the row is removed.
    CommitDelays();
    const ChangingRows changing(m_changingRows);
    delete list->takeItem(s);
    // No row is selected after a delete.
    SelectRow(-1);
}

void CMacroControlUI::DeleteAllEvents()
{
    if (QListWidget *list = ActionList()) {
        // No commit is needed, since every row goes.
        const ChangingRows changing(m_changingRows);
        list->clear();
        SelectRow(-1);
    }
}

void CMacroControlUI::ScrollToRow(int row)
{
    if (QListWidget *list = ActionList())
        if (QListWidgetItem *item = list->item(row))
            list->scrollToItem(item);
}

void CMacroControlUI::StartScrollTimer()
{
    // QTimer::start restarts a running timer, so a burst of recorded rows produces one scroll,
    // kScrollDelayMs after the last one.
    m_scrollTimer->start();
}

// ---------------------------------------------------------------- inserts

bool CMacroControlUI::InsertEvent(const Json::Value &event)
{
    QListWidget *list = ActionList();
    // Fails with no list, no selected macro, or kMaxEvents rows already present.
    if (list == nullptr || !HasSelectedMacro() || RowCount() >= macro::kMaxEvents)
        return false;
    CommitDelays();
    const int s = SelectedRow();
    // For example: an empty list gives 0, row 2 selected gives 3, and a non-empty list with
    // nothing selected gives 1.
    const int position = RowCount() == 0 ? 0 : (s >= 0 ? s + 1 : 1);
    InsertRow(position, event, QString::number(ReadConstantDelay()));
    list->setCurrentRow(position);
    ScrollToRow(position);
    return true;
}

bool CMacroControlUI::InsertMouseButton(const QString &menuItem)
{
    for (const ButtonItem &item : kButtonItems) {
        // Menu names match case-insensitively.
        if (menuItem.compare(QLatin1String(item.name), Qt::CaseInsensitive) != 0)
            continue;
        bool inserted = false;
        if (item.steps & 1)
            inserted =
                InsertEvent(macro::MakeEvent(macro::kEventMouseButton, item.button, true, 0));
        if (item.steps & 2)
            inserted =
                InsertEvent(macro::MakeEvent(macro::kEventMouseButton, item.button, false, 0)) ||
                inserted;
        return inserted;
    }
    return false;
}

bool CMacroControlUI::InsertPointerMove(const QString &buttonName)
{
    for (const MoveButton &move : kMoveButtons) {
        if (buttonName.compare(QLatin1String(move.button), Qt::CaseInsensitive) != 0)
            continue;
        auto *edit = Control<QLineEdit>(move.edit);
        const long long typed =
            edit != nullptr ? macro::ParseDecimal(edit->text().toStdString()) : 0;
        // For example, "300" becomes 255 and the edit is rewritten to show 255.
        const int distance = int(std::clamp<long long>(typed, 0, 255));
        if (edit != nullptr && edit->text() != QString::number(distance))
            edit->setText(QString::number(distance));
        return InsertEvent(macro::MakeEvent(move.type, distance, move.down, 0));
    }
    return false;
}

// ---------------------------------------------------------------- recording

std::vector<MacroRow> CMacroControlUI::Rows()
{
    // Commits first, so each delay string comes from what the row's edit shows.
    CommitDelays();
    std::vector<MacroRow> rows;
    for (int i = 0; i < RowCount(); ++i) {
        const Json::Value event = RowEvent(i);
        rows.push_back({event, std::to_string(macro::EventDelay(event))});
    }
    return rows;
}

void CMacroControlUI::ShowRecordedStep(int row, bool inserted, int delayRow)
{
    QListWidget *list = ActionList();
    // The rows the recorder edits, not the list, are the source of what is shown.
    const std::vector<MacroRow> &rows = m_recordRows;
    if (list == nullptr || row < 0 || row >= int(rows.size()))
        return;
    const MacroRow &made = rows[std::size_t(row)];
    {
        // Scoped so the guard ends before the delay update and the selection change.
        const ChangingRows changing(m_changingRows);
        // A changed row replaces the list row at the same index; an inserted row pushes the
        // following rows down.
        if (!inserted)
            delete list->takeItem(row);
        InsertRow(row, made.event, QString::fromStdString(made.delay));
    }
    // A delayRow of -1, or one out of range, means no other row's delay changed.
    if (delayRow >= 0 && delayRow < int(rows.size()))
        SetRowDelay(delayRow, int(std::clamp<long long>(
                                  macro::ParseDecimal(rows[std::size_t(delayRow)].delay), 0,
                                  macro::kMaxDelay)));
    // The selection follows the recording's selected row when it has one, otherwise the row just
    // shown.
    const int selected = m_capture->SelectedRow();
    SelectRow(selected >= 0 ? selected : row);
    // Only a row appended at the end scrolls the list, through the delayed timer.
    if (inserted && row == RowCount() - 1)
        StartScrollTimer();
}
