/*
 * Couples an input listener to a CMacroRecorder. Each Input signal goes through OnInput, which
 * passes the event and the rows vector given to Start to the recorder, and emits RowsChanged when
 * the recorder reports a change. The vector must outlive the recording. Stop clears the pointer,
 * so later input is ignored.
 */
#include "macro/ui/MacroRecording.h"

#include <QWidget>

CMacroRecording::CMacroRecording(QObject *parent) : QObject(parent)
{
    connect(&m_listener, &CInputListener::Input, this,
            [this](const InputEvent &event) { OnInput(event); });
}

CMacroRecording::~CMacroRecording()
{
    Stop();
}

bool CMacroRecording::Start(std::vector<MacroRow> *rows, const CMacroRecorder::Options &options,
                            QWidget *stopButton)
{
    // Any earlier recording is stopped first.
    Stop();
    if (rows == nullptr)
        return false;
    m_rows = rows;
    m_stopButton = stopButton;
    // With no input source the recording does not start and the rows pointer is dropped.
    if (m_listener.Start(stopButton) == CInputListener::Source::None) {
        m_rows = nullptr;
        return false;
    }
    m_recorder.Start(options);
    return true;
}

void CMacroRecording::Stop()
{
    m_listener.Stop();
    m_recorder.Stop();
    m_rows = nullptr;
}

bool CMacroRecording::DesktopWide() const
{
    return m_listener.CurrentSource() == CInputListener::Source::Desktop;
}

void CMacroRecording::UpdateStopArea()
{
    QWidget *button = m_stopButton;
    if (button == nullptr || !button->isVisible()) {
        // A hidden or missing stop button gives a zero-sized stop area.
        m_recorder.SetStopArea(0, 0, 0, 0);
        return;
    }
    QRect area(button->mapToGlobal(QPoint(0, 0)), button->size());
    // The desktop reports the pointer in device pixels.
    if (DesktopWide()) {
        const qreal ratio = button->devicePixelRatioF();
        area = QRect(QPoint(qRound(area.x() * ratio), qRound(area.y() * ratio)),
                     QSize(qRound(area.width() * ratio), qRound(area.height() * ratio)));
    }
    m_recorder.SetStopArea(area.x(), area.y(), area.width(), area.height());
}

void CMacroRecording::OnInput(const InputEvent &event)
{
    if (m_rows == nullptr)
        return;
    if (event.kind == InputEvent::Kind::Button)
        UpdateStopArea();
    const CMacroRecorder::Step step = m_recorder.Record(event, *m_rows);
    if (step.changed())
        emit RowsChanged(step);
}
