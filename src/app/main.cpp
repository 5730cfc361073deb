// The configurator's entry point. "--render-layout LAYOUT --out FILE.png
// [--language N] [--dpi N]" builds one layout offscreen, saves its picture and ends;
// otherwise the main window frame opens (the device list and pages are built
// on top of it).
#include "app/CommandLine.h"
#include "platform/Folders.h"
#include "ui/LayoutRenderer.h"
#include "ui/UiStartup.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    const CommandLine command = ParseCommandLine(argc, argv);
    if (!command.error.empty()) {
        std::fprintf(stderr, "vornel: %s\n", command.error.c_str());
        return 2;
    }
    if (command.renderLayout && std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    QApplication app(argc, argv);
    QApplication::setApplicationName(kProductString);
    UiStartup::Initialise(app);

    if (command.renderLayout) {
        const int result = LayoutRenderer::RenderToFile(QString::fromStdString(command.layout),
                                                        QString::fromStdString(command.outFile),
                                                        command.language, command.dpi);
        if (result == 1)
            std::fprintf(stderr, "vornel: layout %s could not be built\n", command.layout.c_str());
        else if (result == 2)
            std::fprintf(stderr, "vornel: cannot write %s\n", command.outFile.c_str());
        return result;
    }

    QMainWindow window;
    window.setWindowTitle("VORNEL Keyboard R30 Driver");
    auto *label = new QLabel(QObject::tr("No device connected"), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(1100, 700);
    window.show();
    return app.exec();
}
