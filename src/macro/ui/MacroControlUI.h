#pragma once

#include "macro/MacroRecorder.h"
#include "macro/MacroStore.h"
#include "ui/DevicePanelUI.h"

#include <QString>
#include <json/value.h>
#include <memory>
#include <utility>
#include <vector>

class CMacroRecording;
class QListWidget;
class QListWidgetItem;
class QTimer;

// The macro editor of the mouse and keyboard pages: the device's macro
// names (new, delete, rename, import, export) and, for the selected macro,
// its events, one row each with the action, the caption, the distance of a
// pointer move and an editable delay. Rows are moved, removed and inserted
// by hand or recorded from live input; the router saves every change and
// sends the macros to the device.
//
// Each row keeps its event as JSON text ("Type", "Button", "Action",
// "Delay"); the row's delay edit is the source of "Delay" when the macro is
// saved.
class CMacroControlUI : public CDevicePanelUI
{
    Q_OBJECT
public:
    static constexpr const char *kLayout = "XML\\CustomControlXML\\MacroControl.xml";
    static constexpr int kScrollTimerId = 4101;
    static constexpr int kScrollDelayMs = 50;
    static constexpr int kRowHeight = 30;

    explicit CMacroControlUI(QWidget *parent = nullptr);
    ~CMacroControlUI() override;

    // --- the macro list ---
    void SetMacroFolder(const std::filesystem::path &folder);
    void LoadMacroList();
    // Shows the macro selected in the name list.
    void SelectMacro();
    // The name of the new macro; empty when none was made (50 macros).
    QString NewMacro();
    // The deleted macro's index in the list the assignments use; -1 when
    // nothing was deleted. alsoChanged and alongside as CMacroStore::DeleteMacro.
    int DeleteMacro(const std::vector<std::string> &alsoChanged = {},
                    const std::function<void(int)> &alongside = {});
    // Renames the selected macro to the rename edit's text: (index, name);
    // (-1, "") with nothing selected or a blank name; (index, "") when the
    // name is taken.
    std::pair<int, QString> RenameMacro();
    // The new macro's name; empty with the reason in *error.
    QString ImportMacro(const QString &path, QString *error = nullptr);
    bool ExportMacro(const QString &path);
    // Writes the rows to the selected macro's file. Rows without an event
    // are skipped.
    bool SaveMacro();
    bool HasSelectedMacro() const;
    int MacroCount() const;

    // --- the event rows ---
    void MoveEventUp();
    void MoveEventDown();
    void MoveEventToTop();
    void MoveEventToBottom();
    void DeleteEvent();
    void DeleteAllEvents();
    // A mouse button pressed (down), released, or both (click) from the
    // context menu; false when the name is no mouse-button item.
    bool InsertMouseButton(const QString &menuItem);
    // A pointer move from one of the four insert buttons, with the distance
    // of its edit kept to 0..255 (the edit shows what was kept).
    bool InsertPointerMove(const QString &buttonName);
    // One event by hand: after the selected row (after row 0 with none
    // selected, first in an empty list), selected, with the constant delay.
    bool InsertEvent(const Json::Value &event);

    // Whether w is the delay edit of a row the list shows (not one of rows
    // being rebuilt or removed).
    bool OwnsDelayEdit(const QWidget *w) const;

    int RowCount() const;
    int SelectedRow() const;
    void SelectRow(int row);
    // The stored event of a row (with the delay its edit shows).
    Json::Value RowEvent(int row) const;

    // --- recording ---
    // Records live input into the rows as options say (CMacroRecorder): the
    // name list, the tab edits and the action list are locked and the stop
    // button takes the record button's place. False, with nothing changed,
    // when no input can be heard.
    bool StartRecording(const CMacroRecorder::Options &options);
    void StopRecording();
    bool IsRecording() const { return m_recording; }
    // Whether the recording hears the whole desktop (otherwise only what
    // reaches the program's window).
    bool RecordingDesktopWide() const;
    bool IsConstantDelayChosen() const;
    // The constant delay from its edit (at most 65535; the edit shows it).
    int ReadConstantDelay();
    // The rows as the macro file would get them (typed delays committed).
    std::vector<MacroRow> Rows();

    void Refresh() override;

protected:
    void OnBuilt() override;
    void OnBound() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QListWidget *NameList() const;
    QListWidget *ActionList() const;
    void EnableEditing(bool enabled);
    // The names as the store holds them, with its selection.
    void ShowNames();
    void ShowEvents(const std::vector<MacroRow> &rows);
    // Adds a row at position (clamped), built from the event and its delay.
    QListWidgetItem *InsertRow(int position, const Json::Value &event, const QString &delay);
    // The delay each row's edit shows is copied into its stored event.
    void CommitDelays();
    void SetRowDelay(int row, int delay);
    void MoveSelected(int to);
    void ScrollToRow(int row);
    void StartScrollTimer();
    // The recorder changed m_recordRows[row] (a new row when inserted) and
    // perhaps the delay of the row delayRow: the list shows them.
    void ShowRecordedStep(int row, bool inserted, int delayRow);

    std::unique_ptr<CMacroStore> m_store;
    int m_changingRows = 0; // rows are being rebuilt or removed
    bool m_recording = false;
    int m_constantDelay = 50;
    CMacroRecording *m_capture = nullptr;
    std::vector<MacroRow> m_recordRows; // what the recorder works on
    QTimer *m_scrollTimer = nullptr;
};
