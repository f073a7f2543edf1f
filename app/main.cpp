#include <QApplication>

#include <exception>
#include <iostream>
#include <memory>

#include "app/startup.h"
#include "history/score_manager.h"
#include "rules/pieces.h"
#include "ui/main_window.h"

int main(int argc, char *argv[])
{
    std::unique_ptr<QApplication> app;
    std::unique_ptr<MainWindow> window;
    try {
        // The piece table is a constant built before main; the history path is fixed here, before the
        // application object exists.
        Q_UNUSED(PIECES);
        init_score_file();

        app = std::make_unique<QApplication>(argc, argv);
        apply_look();

        window = std::make_unique<MainWindow>();
        window->show();
    } catch (const std::exception &error) {
        std::cerr << "Vorblok could not start: " << error.what() << std::endl;
        return 1;
    } catch (...) {
        std::cerr << "Vorblok could not start: unknown error" << std::endl;
        return 1;
    }
    const int status = QApplication::exec();
    window.reset();
    return status;
}
