// The bare window as a program of its own, started the way the game starts: "Fusion" style, dark palette,
// show, event loop. Measured against the real game for peak memory and idle CPU. With `--tick MS` it also runs
// a repeating timer whose slot does nothing, which shows what the game's effects timer costs when idle.
#include <QApplication>
#include <QStringList>
#include <QTimer>

#include "app/startup.h"
#include "bench/bare_window.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    apply_look();
    const auto window = make_bare_window();
    QTimer tick;
    const QStringList args = QApplication::arguments();
    if (const qsizetype at = args.indexOf("--tick"); at >= 0 && at + 1 < args.size())
        tick.start(args[at + 1].toInt());
    window->show();
    return QApplication::exec();
}
