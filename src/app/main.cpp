// The configurator's entry point. For now it opens the main window frame;
// the device list and pages are built on top of it.
#include "platform/Folders.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(kProductString);
    QMainWindow window;
    window.setWindowTitle("VORNEL Keyboard R30 Driver");
    auto *label = new QLabel(QObject::tr("No device connected"), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(1100, 700);
    window.show();
    return app.exec();
}
