#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include "history/score_manager.h"
#include "rules/pieces.h"
#include "ui/board.h"
#include "ui/main_window.h"

TempHistory::TempHistory()
    : old_home(qgetenv("HOME"))
{
    QVERIFY2(dir.isValid(), "no temporary folder");
    qputenv("HOME", dir.path().toLocal8Bit());
    SCORE_FILE = QDir(dir.path()).filePath(".kestrop_vorblok_history.json");
}

TempHistory::~TempHistory()
{
    qputenv("HOME", old_home);
    SCORE_FILE.clear();
}

QString TempHistory::path() const
{
    return SCORE_FILE;
}

QString TempHistory::dir_path() const
{
    return dir.path();
}

void TempHistory::write(const QByteArray &content) const
{
    QFile file(path());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

QByteArray TempHistory::read() const
{
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool TempHistory::exists() const
{
    return QFileInfo::exists(path());
}

WindowFixture::WindowFixture()
    : window(std::make_unique<MainWindow>())
{
}

WindowFixture::~WindowFixture() = default;

VorblokBoard *WindowFixture::board() const
{
    return window->board;
}

void set_rows(VorblokBoard &board, const QStringList &rows, int last_row)
{
    int r = last_row - int(rows.size()) + 1;
    for (const QString &text : rows) {
        for (int c = 0; c < VorblokBoard::BOARD_WIDTH && c < text.size(); ++c) {
            const QString ch = text.mid(c, 1);
            if (ch == ".")
                board.grid[r][c].clear();
            else
                board.grid[r][c] = PIECES[PIECES.contains(ch) ? ch : QStringLiteral("I")].color.name();
        }
        ++r;
    }
}

QStringList grid_rows(const VorblokBoard &board)
{
    QStringList rows;
    for (const auto &row : board.grid) {
        QString text;
        for (const QString &cell : row)
            text += cell.isEmpty() ? '.' : 'X';
        rows.append(text);
    }
    return rows;
}
