#pragma once

#include <QEvent>
#include <QObject>
#include <QTest>
#include <QWidget>

// Counts the paint events a widget receives, to tell whether an operation asked for a repaint. The widget's
// window must be shown and exposed, since a hidden widget ignores update().
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget)
        : widget(widget)
    {
        widget->installEventFilter(this);
    }

    // Delivers every repaint asked for so far, then counts afresh.
    void settle()
    {
        deliver();
        count = 0;
    }

    // The paints since the last settle(), once the pending ones have been delivered.
    int paints()
    {
        deliver();
        return count;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == widget && event->type() == QEvent::Paint)
            ++count;
        return false;
    }

private:
    static void deliver()
    {
        // A repaint is posted, and the platform may hold it back until its next frame.
        for (int i = 0; i < 3; ++i)
            QTest::qWait(20);
    }

    QWidget *widget;
    int count = 0;
};
