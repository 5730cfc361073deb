// The least a Qt widgets program costs on this machine: the program's style
// (Fusion and its style sheet) and one small window with a label, shown;
// with WIDGETS, that many small captioned push buttons too, placed side by
// side as on a device picture (what the toolkit alone costs per widget).
// Prints one JSON object: milliseconds from VORNEL_PERF_T0 (CLOCK_MONOTONIC
// in ns, taken by the driver before it started the process) to the window's
// first paint, the process's CPU time by then, and its resident memory.
//
//     floor_qt [STYLE_SHEET [WIDGETS]]
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStyleFactory>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace {

double SinceT0Ms()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char *t0 = std::getenv("VORNEL_PERF_T0");
    const long long start = t0 != nullptr ? std::atoll(t0) : 0;
    return double(now.tv_sec * 1000000000LL + now.tv_nsec - start) / 1e6;
}

long RssKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

double CpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

class CFirstPaint : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            m_ms = SinceT0Ms();
            m_cpuMs = CpuMs();
            // The memory once the window is up and painted.
            QTimer::singleShot(200, [this] {
                std::printf("{\"firstWindowMs\": %.1f, \"cpuMs\": %.0f, \"rssKiB\": %ld}\n", m_ms,
                            m_cpuMs, RssKiB());
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_done = false;
    double m_ms = 0;
    double m_cpuMs = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (QStyle *fusion = QStyleFactory::create("Fusion"))
        QApplication::setStyle(fusion);
    if (argc > 1) {
        // The sheet names its pictures under $SKIN, the folder above its own.
        const QFileInfo path(QString::fromLocal8Bit(argv[1]));
        QFile sheet(path.filePath());
        if (sheet.open(QIODevice::ReadOnly))
            app.setStyleSheet(QString::fromUtf8(sheet.readAll())
                                  .replace(QStringLiteral("$SKIN"),
                                           path.dir().absolutePath() + QStringLiteral("/..")));
    }
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("floor")));
    const int widgets = argc > 2 ? std::atoi(argv[2]) : 0;
    if (widgets > 0) {
        auto *board = new QWidget;
        board->setMinimumSize(1200, 700);
        for (int i = 0; i < widgets; ++i) {
            auto *button = new QPushButton(QStringLiteral("K%1").arg(i), board);
            button->setGeometry(4 + (i % 40) * 30, 4 + (i / 40) * 30, 28, 28);
        }
        layout->addWidget(board);
    }
    window.resize(1280, 800);
    CFirstPaint probe;
    window.installEventFilter(&probe);
    window.show();
    return app.exec();
}
