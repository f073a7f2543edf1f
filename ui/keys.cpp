#include "ui/main_window.h"

#include <QKeyEvent>

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    QMainWindow::keyPressEvent(event);
}
