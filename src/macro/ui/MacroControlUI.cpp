/*
 * Runs the macro page. The constructor connects the recording's RowsChanged signal to the row
 * display, and connects a single-shot timer that scrolls the action list to the bottom. Once the
 * panel is bound to a device with a user-data folder, a CMacroStore for that folder loads the
 * macro names. Choosing a name loads that macro's events into the action list and enables the
 * editing controls. After a new, delete, rename or import, the names are redrawn from the store
 * (and, except after a rename, the macro is selected again), so the view follows the store's own
 * selection. Recording copies the current rows into m_recordRows, locks controls and hands that
 * vector to CMacroRecording, which reports each change back.
 */
#include "macro/ui/MacroControlUI.h"

#include "family/IlvaneUSBDevice.h"
#include "macro/MacroEvent.h"
#include "macro/ui/MacroRecording.h"
#include "ui/ControlUtil.h"
#include "ui/Notify.h"
#include "ui/OptionUI.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <algorithm>

namespace {

// The controls that stay usable only while a macro is selected.
const char *const kSelectionControls[] = {"macro_action_layout", "mouse_move_layout",
                                          "macro_btn_export",    "macro_btn_name_sub",
                                          "macro_btn_name_edit", "macro_btn_starredio"};
// The controls a recording disables.
const char *const kRecordingLocks[] = {"macro_name_tab", "macro_tab_macroaction_edit",
                                       "macro_tab_macrodelay_edit", "macro_action_list"};

} // namespace

CMacroControlUI::CMacroControlUI(QWidget *parent) : CDevicePanelUI(kLayout, parent)
{
    // The recording is parented to this panel, so Qt deletes it with the panel, and its destructor
    // stops any capture still running.
    m_capture = new CMacroRecording(this);
    connect(m_capture, &CMacroRecording::RowsChanged, this,
            [this](const CMacroRecorder::Step &step) {
                ShowRecordedStep(step.row, step.inserted, step.delayRow);
            });
    m_scrollTimer = new QTimer(this);
    // Single-shot, so each start produces exactly one scroll to the bottom.
    m_scrollTimer->setSingleShot(true);
    m_scrollTimer->setInterval(kScrollDelayMs);
    connect(m_scrollTimer, &QTimer::timeout, this, [this] {
        if (QListWidget *list = ActionList())
            list->scrollToBottom();
    });
}

void CMacroControlUI::OnBuilt()
{
    if (QListWidget *list = ActionList()) {
        // One row at a time: SelectedRow and the move functions work on a single current row.
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        NotifyFunnel::WireContextMenu(list);
    }
    // The stop button stays hidden until StartRecording swaps it in for the record button.
    if (QWidget *stop = Control("macro_btn_stopredio"))
        stop->setVisible(false);
    // The edit starts with the remembered constant delay, 50 until ReadConstantDelay stores
    // another value.
    if (auto *fixed = Control<QLineEdit>("macro_fixed_time_edit"))
        fixed->setText(QString::number(m_constantDelay));
    // Each empty pointer-distance edit gets 10; text already in an edit is kept.
    for (const char *name :
         {"mouse_x_left_edit", "mouse_x_right_edit", "mouse_y_up_edit", "mouse_y_down_edit"})
        if (auto *distance = Control<QLineEdit>(name);
            distance != nullptr && distance->text().isEmpty())
            distance->setText(QStringLiteral("10"));
    // Nothing is selected yet, so the selection-only controls start disabled.
    EnableEditing(false);
}

CMacroControlUI::~CMacroControlUI() = default;

void CMacroControlUI::OnBound()
{
    // Without a user-data folder no store is made; every macro-list function then returns early on
    // the null m_store.
    if (Device() != nullptr && !Device()->UserDataFolder().empty()) {
        SetMacroFolder(Device()->UserDataFolder());
        LoadMacroList();
    }
}

void CMacroControlUI::Refresh()
{
    // The macros belong to the device folder, not to the profile: a new
    // profile changes nothing here.
}

QListWidget *CMacroControlUI::NameList() const
{
    return Control<QListWidget>("macro_name_list");
}

QListWidget *CMacroControlUI::ActionList() const
{
    return Control<QListWidget>("macro_action_list");
}

void CMacroControlUI::EnableEditing(bool enabled)
{
    for (const char *name : kSelectionControls)
        ControlUtil::SetEnabled(Content(), name, enabled);
}

// ---------------------------------------------------------------- macro list

void CMacroControlUI::SetMacroFolder(const std::filesystem::path &folder)
{
    // Replacing the store drops the old one; LoadMacroList has to follow for the new names to be
    // shown.
    m_store = std::make_unique<CMacroStore>(folder);
}

void CMacroControlUI::ShowNames()
{
    QListWidget *list = NameList();
    if (!m_store || list == nullptr)
        return;
    // Blocks the list's signals while it is refilled, so clear and setCurrentRow fire no selection
    // handlers.
    const QSignalBlocker quiet(list);
    list->clear();
    for (const MacroItem &item : m_store->Items()) {
        auto *row = new QListWidgetItem(QString::fromStdString(item.name), list);
        row->setData(Qt::UserRole, QString::fromStdString(item.guid));
        row->setSizeHint(QSize(0, kRowHeight));
    }
    // The store's index may be -1, which leaves no current row.
    list->setCurrentRow(m_store->GetSelectedIndex());
}

void CMacroControlUI::LoadMacroList()
{
    if (!m_store)
        return;
    m_store->LoadMacroList();
    ShowNames();
    // SelectMacro reads the current row that ShowNames has just set.
    SelectMacro();
}

void CMacroControlUI::SelectMacro()
{
    QListWidget *list = NameList();
    if (!m_store || list == nullptr)
        return;
    const int row = list->currentRow();
    // The list row is passed straight to the store. A row whose guid comes back empty is treated
    // like no selection: the rows are cleared and editing is disabled.
    m_store->SelectMacro(row);
    if (row < 0 || m_store->GetSelectedGuid().empty()) {
        ShowEvents({});
        EnableEditing(false);
        return;
    }
    EnableEditing(true);
    // Loads the events from the file of that row and rebuilds the action list from them.
    ShowEvents(m_store->LoadMacroEvents(m_store->MacroFilePath(row)));
}

bool CMacroControlUI::HasSelectedMacro() const
{
    return m_store && m_store->GetSelectedIndex() >= 0;
}

int CMacroControlUI::MacroCount() const
{
    return m_store ? int(m_store->Items().size()) : 0;
}

// The store re-reads the list file at every change, so the names are shown
// again as it holds them, with its selection.

QString CMacroControlUI::NewMacro()
{
    if (!m_store)
        return {};
    // An empty name means the store made no macro, so the list is not redrawn.
    const QString name = QString::fromStdString(m_store->NewMacro());
    if (name.isEmpty())
        return {};
    ShowNames();
    SelectMacro();
    return name;
}

int CMacroControlUI::DeleteMacro(const std::vector<std::string> &alsoChanged,
                                 const std::function<void(int)> &alongside)
{
    if (!m_store)
        return -1;
    // The store's index is returned unchanged, -1 included, but the names are redrawn in every
    // case.
    const int index = m_store->DeleteMacro(alsoChanged, alongside);
    ShowNames();
    SelectMacro();
    return index;
}

std::pair<int, QString> CMacroControlUI::RenameMacro()
{
    auto *edit = Control<QLineEdit>("macro_edit_macroname");
    if (!m_store || edit == nullptr)
        return {-1, {}};
    // The name is trimmed before it reaches the store. On failure the names are not redrawn and
    // the edit keeps its text for another try.
    const auto [index, name] = m_store->RenameMacro(edit->text().trimmed().toStdString());
    if (index < 0 || name.empty())
        return {index, {}};
    ShowNames();
    edit->clear();
    return {index, QString::fromStdString(name)};
}

QString CMacroControlUI::ImportMacro(const QString &path, QString *error)
{
    if (!m_store || path.isEmpty())
        return {};
    std::string why;
    // The reason is copied to *error only when the store returns no name.
    const QString name = QString::fromStdString(m_store->ImportMacro(path.toStdString(), &why));
    if (name.isEmpty()) {
        if (error != nullptr)
            *error = QString::fromStdString(why);
        return {};
    }
    ShowNames();
    SelectMacro();
    return name;
}

bool CMacroControlUI::ExportMacro(const QString &path)
{
    // Short-circuits, so the store is never asked to export with no store or an empty path.
    return m_store && !path.isEmpty() && m_store->ExportMacro(path.toStdString());
}

bool CMacroControlUI::SaveMacro()
{
    QListWidget *list = ActionList();
    if (!m_store || list == nullptr || !HasSelectedMacro())
        return false;
    // Commits first, so the saved delays are the ones the edits show; the loop then builds the
    // same rows that Rows() builds.
    CommitDelays();
    std::vector<MacroRow> rows;
    for (int i = 0; i < list->count(); ++i) {
        const Json::Value event = RowEvent(i);
        rows.push_back({event, std::to_string(macro::EventDelay(event))});
    }
    return m_store->SaveMacro(rows);
}

// ---------------------------------------------------------------- recording

bool CMacroControlUI::IsConstantDelayChosen() const
{
    // A missing check control counts as not chosen.
    const auto *check = Control<COptionUI>("macro_check_time");
    return check != nullptr && check->IsSelected();
}

// Parses the edit, clamps it to 0..kMaxDelay and, when that changes the text, rewrites the edit
// with the cursor at the end; for example "70000" turns into kMaxDelay. The result is also kept in
// m_constantDelay, which is returned when the edit is missing.
int CMacroControlUI::ReadConstantDelay()
{
    auto *edit = Control<QLineEdit>("macro_fixed_time_edit");
    if (edit == nullptr)
        return m_constantDelay;
    const long long typed = macro::ParseDecimal(edit->text().toStdString());
    const int delay = int(std::clamp<long long>(typed, 0, macro::kMaxDelay));
    if (edit->text() != QString::number(delay)) {
        edit->setText(QString::number(delay));
        edit->setCursorPosition(int(edit->text().size()));
    }
    m_constantDelay = delay;
    return delay;
}

bool CMacroControlUI::StartRecording(const CMacroRecorder::Options &options)
{
    // Refuses while already recording or with no macro selected.
    if (m_recording || !HasSelectedMacro())
        return false;
    // A snapshot of the list: from here on the recorder edits this vector, and the list only
    // mirrors it through ShowRecordedStep.
    m_recordRows = Rows();
    m_recording = true;
    for (const char *name : kRecordingLocks)
        ControlUtil::SetEnabled(Content(), name, false);
    ControlUtil::SetVisible(Content(), "macro_btn_starredio", false);
    // The stop button is made visible before Start hands it to the capture, whose stop area is
    // only set while the button is visible.
    ControlUtil::SetVisible(Content(), "macro_btn_stopredio", true);
    if (!m_capture->Start(&m_recordRows, options, Control("macro_btn_stopredio"))) {
        // A failed start is rolled back through StopRecording, which unlocks the controls and
        // restores the buttons.
        StopRecording();
        return false;
    }
    return true;
}

void CMacroControlUI::StopRecording()
{
    // Stopping the capture first clears its rows pointer, so no more input reaches m_recordRows.
    m_capture->Stop();
    m_recording = false;
    for (const char *name : kRecordingLocks)
        ControlUtil::SetEnabled(Content(), name, true);
    ControlUtil::SetVisible(Content(), "macro_btn_stopredio", false);
    ControlUtil::SetVisible(Content(), "macro_btn_starredio", true);
}

bool CMacroControlUI::RecordingDesktopWide() const
{
    return m_capture->DesktopWide();
}
