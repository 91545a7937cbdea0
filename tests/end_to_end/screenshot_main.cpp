// Saves a picture of the whole X screen (the DISPLAY the end-to-end tests
// run under) as a PNG file: e2e_screenshot OUT.png

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: e2e_screenshot OUT.png\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || !screen->grabWindow(0).save(QString::fromLocal8Bit(argv[1]))) {
        std::fputs("e2e_screenshot: could not grab or save the screen\n", stderr);
        return 1;
    }
    return 0;
}
