// The floor of the start-up benchmark: a bare Qt Widgets window of the
// program's size, built with the same compiler and flags, shown and painted
// once. It reports its first frame as the program does.

#include "platform/first_frame_reporter.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    const double atMainMs = velto::FirstFrameReporter::processorMs();
    QApplication app(argc, argv);
    QWidget window;
    window.resize(771, 823);
    new velto::FirstFrameReporter(&window, atMainMs);
    window.show();
    return app.exec();
}
