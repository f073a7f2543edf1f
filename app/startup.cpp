/*
 * Gives widgets throughout the application their starting style and colours, through
 * QApplication's static setters.
 */
#include "app/startup.h"

#include <QApplication>

QPalette make_dark_palette()
{
    QPalette dark_palette;
    // Without a group argument setColor fills active, inactive and disabled alike, so disabled
    // text gets no dimmer colour here.
    dark_palette.setColor(QPalette::Window, QColor(8, 9, 13));
    dark_palette.setColor(QPalette::WindowText, QColor(220, 230, 242));
    dark_palette.setColor(QPalette::Base, QColor(12, 14, 20));
    dark_palette.setColor(QPalette::AlternateBase, QColor(20, 24, 34));
    dark_palette.setColor(QPalette::ToolTipBase, Qt::white);
    dark_palette.setColor(QPalette::ToolTipText, Qt::white);
    dark_palette.setColor(QPalette::Text, QColor(220, 230, 242));
    dark_palette.setColor(QPalette::Button, QColor(24, 28, 38));
    dark_palette.setColor(QPalette::ButtonText, Qt::white);
    dark_palette.setColor(QPalette::BrightText, Qt::red);
    dark_palette.setColor(QPalette::Link, QColor(33, 100, 243));
    dark_palette.setColor(QPalette::Highlight, QColor(33, 100, 243));
    dark_palette.setColor(QPalette::HighlightedText, Qt::white);
    return dark_palette;
}

void apply_look()
{
    // The style goes first, since setting one can bring in its own standard palette; the dark one
    // must come last.
    QApplication::setStyle("Fusion");
    QApplication::setPalette(make_dark_palette());
}
