// Renders the program's start screen (its first frame, shown until the App
// library has loaded) at the window's size into a PNG, for the project's
// documentation: `xvfb-run -a build/tests/start_screen_shot docs/start-screen.png`.

#include "platform/main_window.h"
#include "platform/start_screen.h"

#include <QApplication>

using namespace velto;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("start-screen.png");
    MainWindow window;
    window.setContent(new StartScreen);
    window.show();
    return window.grab().save(out) ? 0 : 1;
}
