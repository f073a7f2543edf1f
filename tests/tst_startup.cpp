/*
 * Checks the main window and the dark palette as they stand before any game has been played. Qt
 * Test runs the private slots one after another, and those that look at a window build their own
 * WindowFixture, so each starts from a newly constructed MainWindow. The palette test needs no
 * window and calls make_dark_palette directly. The icon test also depends on a file in the
 * application directory, which it removes before and after its checks.
 */
#include <QtTest>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStyle>
#include <QTimer>

#include "app/startup.h"
#include "history/score_manager.h"
#include "support/fixture.h"
#include "ui/main_window.h"

class StartupTest : public QObject
{
    Q_OBJECT

private slots:
    void windowIsFixedTitledAndStyled()
    {
        WindowFixture fx;
        MainWindow &w = *fx.window;
        QCOMPARE(w.windowTitle(), QString("Vorblok"));
        QCOMPARE(w.size(), QSize(780, 740));
        QCOMPARE(w.minimumSize(), QSize(780, 740));
        QCOMPARE(w.maximumSize(), QSize(780, 740));
        QCOMPARE(w.styleSheet(), QString("QMainWindow { background-color: #08090d; }"));
        QVERIFY(w.parent() == nullptr);
        w.show();
        // The resize below has to act on a window that is really on screen, so one that is never
        // exposed fails here first.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Equal minimum and maximum sizes make Qt clamp the request: asking for 900 by 900 leaves
        // 780 by 740.
        w.resize(900, 900);
        QCOMPARE(w.size(), QSize(780, 740));
    }

    void timersAfterConstruction()
    {
        WindowFixture fx;
        MainWindow &w = *fx.window;
        for (QTimer *timer : {w.game_timer, w.sec_timer, w.fx_timer}) {
            // A failed QVERIFY returns from the test, so a null timer is not dereferenced by the
            // checks after it.
            QVERIFY(timer);
            QCOMPARE(timer->parent(), &w);
            QVERIFY(!timer->isSingleShot());
        }
        // Construction alone must not start play: these two timers are idle, while fx_timer
        // already fires every 16 ms, about 62 times a second.
        QVERIFY(!w.game_timer->isActive());
        QVERIFY(!w.sec_timer->isActive());
        QVERIFY(w.fx_timer->isActive());
        QCOMPARE(w.fx_timer->interval(), 16);
    }

    void gameStateStartsIdle()
    {
        WindowFixture fx;
        MainWindow &w = *fx.window;
        QVERIFY(!w.is_playing);
        QVERIFY(!w.is_paused);
        QVERIFY(!w.game_over);
        QCOMPARE(w.score, 0);
        QCOMPARE(w.high_score, 0);
        QCOMPARE(w.lines_cleared, 0);
        QCOMPARE(w.level, 1);
        QCOMPARE(w.level_time_elapsed, 0.0);
        QCOMPARE(w.total_time_elapsed, 0.0);
        QVERIFY(w.can_hold);
        QVERIFY(w.hold_piece.isEmpty());
        QVERIFY(w.bag.isEmpty());
        QVERIFY(w.next_queue.isEmpty());
        QVERIFY(w.score_manager);
        QVERIFY(w.board);
        // Building a window must not by itself create the history.
        QVERIFY(!fx.history.exists());
    }

    void darkPaletteRoles_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QColor>("color");
        QTest::newRow("Window") << int(QPalette::Window) << QColor("#08090d");
        QTest::newRow("WindowText") << int(QPalette::WindowText) << QColor("#dce6f2");
        QTest::newRow("Base") << int(QPalette::Base) << QColor("#0c0e14");
        QTest::newRow("AlternateBase") << int(QPalette::AlternateBase) << QColor("#141822");
        QTest::newRow("ToolTipBase") << int(QPalette::ToolTipBase) << QColor("#ffffff");
        QTest::newRow("ToolTipText") << int(QPalette::ToolTipText) << QColor("#ffffff");
        QTest::newRow("Text") << int(QPalette::Text) << QColor("#dce6f2");
        QTest::newRow("Button") << int(QPalette::Button) << QColor("#181c26");
        QTest::newRow("ButtonText") << int(QPalette::ButtonText) << QColor("#ffffff");
        QTest::newRow("BrightText") << int(QPalette::BrightText) << QColor("#ff0000");
        QTest::newRow("Link") << int(QPalette::Link) << QColor("#2164f3");
        QTest::newRow("Highlight") << int(QPalette::Highlight) << QColor("#2164f3");
        QTest::newRow("HighlightedText") << int(QPalette::HighlightedText) << QColor("#ffffff");
    }
    void darkPaletteRoles()
    {
        QFETCH(int, role);
        QFETCH(QColor, color);
        const QPalette palette = make_dark_palette();
        // Disabled widgets must get the same colours as active ones, so a colour set for a single
        // group fails here.
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            QCOMPARE(palette.color(group, QPalette::ColorRole(role)), color);
    }

    void iconOnlyWhenTheFileExists()
    {
        const QString icon_path = QDir(QCoreApplication::applicationDirPath()).filePath("favicon.ico");
        // A file left by an interrupted run would spoil the first half; the result is ignored
        // because the file is normally absent.
        QFile::remove(icon_path);
        {
            WindowFixture fx;
            QVERIFY(fx.window->windowIcon().isNull());
        }
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(icon_path, "ICO"));
        {
            // The first window was built without the file, so the icon is checked on a new one.
            WindowFixture fx;
            QVERIFY(!fx.window->windowIcon().isNull());
            // A pixel from the middle shows that the image itself was loaded, not just some icon.
            QCOMPARE(fx.window->windowIcon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
        }
        QFile::remove(icon_path);
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
