#pragma once

#include "emulator/FrameLog.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CDemoSession;
class CMainWnd;
class CDeviceModel;

// The program's side of the measuring driver (bench/perf.py): with
// VORNEL_PERF_OUT set, a demo run measures itself and writes what it found
// to that file as JSON, then quits. Nothing of it runs otherwise.
//
//   VORNEL_PERF_OUT=FILE      where the figures go
//   VORNEL_PERF_T0=NS         CLOCK_MONOTONIC when the driver started the
//                             program (start-up is measured from there)
//   VORNEL_PERF_PAGE=FAMILY   the page shown while measuring
//   VORNEL_PERF_SECONDS=N     the measured window (default 30)
//   VORNEL_PERF_SCENARIO=S    "stream" (default): CPU, wake-ups, repaints,
//                             frame cadence, memory; "silent-device": the
//                             device stops answering (a wireless one's
//                             receiver) and the longest stall of the UI
//                             thread is measured; "start": only start-up
//                             and memory, ending at the first paint
//   VORNEL_PERF_KEYBOARD_EFFECT=N  the keyboard's effect while streaming
//                             (default 29, audio-reactive)
//
// CPU time and context switches come from /proc/self, frame times from the
// emulated devices' logs (drained while measuring, so the logs stay small).
class CPerfProbe : public QObject
{
    Q_OBJECT
public:
    // A probe when VORNEL_PERF_OUT is set, else null.
    static CPerfProbe *FromEnvironment(CMainWnd &window, CDemoSession *demo);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CPerfProbe(CMainWnd &window, CDemoSession *demo);

    struct ThreadSample
    {
        std::string name;
        long sleeps = 0;
        long preemptions = 0;
        double cpuSeconds = 0;
    };
    struct Sample
    {
        double cpuSeconds = 0;
        double wallSeconds = 0;
        std::map<int, ThreadSample> threads;
    };
    static Sample TakeSample();
    static double CpuSeconds(const std::string &statFile);
    static long StatusValue(const std::string &file, const char *key);
    void WatchStart();
    void ApplyKeyboardEffect();
    void BeginWindow();
    void EndWindow();
    void DrainFrames();
    void TickStallWatch();
    double SinceT0Ms() const;

    CMainWnd &m_window;
    CDemoSession *m_demo;
    std::string m_out;
    std::string m_page;
    std::string m_scenario;
    int m_seconds = 30;
    int m_keyboardEffect = 0;
    std::int64_t m_t0Ns = 0;

    QTimer m_watch;
    QElapsedTimer m_clock;
    double m_firstWindowMs = -1;
    double m_firstWindowCpuMs = -1;
    double m_firstWindowUiCpuMs = -1;
    std::map<std::string, double> m_appearedMs;
    std::map<std::string, double> m_liveMs;

    Sample m_begin;
    long m_paints = 0;
    long m_windowPaints = 0;
    bool m_measuring = false;
    QTimer m_drain;
    std::map<std::string, framelog::CCadenceMeter> m_cadence; // of the light frames
    QTimer m_stallTimer;
    std::int64_t m_lastTick = 0;
    std::int64_t m_longestStallNs = 0;
};
