// Starts either the game's main window or the bare window exactly as the game starts, and reports on standard
// output the moment the first frame of that window has been painted, then quits. Run as
// `vorblok_startup_probe game` or `vorblok_startup_probe bare`; measure_system.py times it from the outside.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/startup.h"
#include "bench/bare_window.h"
#include "history/score_manager.h"
#include "ui/main_window.h"

namespace {

const auto probe_start = std::chrono::steady_clock::now();

// Painting runs inside one repaint pass that ends with the flush to the screen; a call queued from the first
// paint event runs once that pass, and so the whole first frame, is done.
class FirstFrameWatch : public QObject
{
public:
    explicit FirstFrameWatch(QWidget *window)
        : window(window)
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!seen && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == window) {
            seen = true;
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - probe_start);
                    std::printf("first-frame-us %lld\n", static_cast<long long>(us.count()));
                    std::fflush(stdout);
                    QApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget *window;
    bool seen = false;
};

} // namespace

int main(int argc, char *argv[])
{
    const bool game = argc > 1 && std::strcmp(argv[1], "game") == 0;
    if (game)
        init_score_file();
    QApplication app(argc, argv);
    apply_look();
    std::unique_ptr<QMainWindow> window;
    if (game)
        window = std::make_unique<MainWindow>();
    else
        window = make_bare_window();
    FirstFrameWatch watch(window.get());
    app.installEventFilter(&watch);
    window->show();
    return QApplication::exec();
}
