#pragma once

#include "macro/MacroRecorder.h"
#include "macro/ui/InputListener.h"

#include <QObject>
#include <QPointer>
#include <vector>

class QWidget;

// Recording a macro from live input, for the macro editor: Start on the
// record button (or a context-menu insert), Stop on the stop button; each key
// or button event lands in the editor's rows (CMacroRecorder tells how) and
// RowsChanged says which rows to show again. The editor keeps the rows; they
// must outlive the recording.
//
//   m_recording.Start(&m_rows, options, stopButton);   // record clicked
//   connect(&m_recording, &CMacroRecording::RowsChanged, ...);
//   m_recording.Stop();                                 // stop clicked
//
// The click on stopButton is left out of the macro. Where the desktop cannot
// be heard (DesktopWide() false), only what reaches the program's window is
// recorded: the editor should say so.
class CMacroRecording : public QObject
{
    Q_OBJECT
public:
    explicit CMacroRecording(QObject *parent = nullptr);
    ~CMacroRecording() override;

    // False when nothing can be heard (no window to listen to).
    bool Start(std::vector<MacroRow> *rows, const CMacroRecorder::Options &options,
               QWidget *stopButton);
    void Stop();
    bool Recording() const { return m_recorder.Active(); }
    bool DesktopWide() const;
    // The editor's selected row as recording moved it.
    int SelectedRow() const { return m_recorder.SelectedRow(); }

signals:
    void RowsChanged(const CMacroRecorder::Step &step);

private:
    void OnInput(const InputEvent &event);
    void UpdateStopArea();

    CInputListener m_listener;
    CMacroRecorder m_recorder;
    std::vector<MacroRow> *m_rows = nullptr;
    QPointer<QWidget> m_stopButton;
};
