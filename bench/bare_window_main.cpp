// The bare window as a program of its own, started the way the game starts: "Fusion" style, dark palette,
// show, event loop. Measured against the real game for peak memory and idle CPU.
#include <QApplication>

#include "app/startup.h"
#include "bench/bare_window.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    QApplication::setPalette(make_dark_palette());
    const auto window = make_bare_window();
    window->show();
    return QApplication::exec();
}
