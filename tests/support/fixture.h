#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class MainWindow;
class VorblokBoard;

// Points the history file at a fresh temporary folder (and HOME with it), so no test touches the real home.
class TempHistory
{
public:
    TempHistory();
    ~TempHistory();

    QString path() const;      // the history file
    QString dir_path() const;  // the folder that holds it
    void write(const QByteArray &content) const;
    QByteArray read() const;
    bool exists() const;

private:
    QTemporaryDir dir;
    QByteArray old_home;
};

// A main window built over a temporary history file.
struct WindowFixture
{
    WindowFixture();
    ~WindowFixture();

    TempHistory history;
    std::unique_ptr<MainWindow> window;
    VorblokBoard *board() const;
};

// Fills grid rows from text, the last string at `last_row` (19 by default, the bottom row).
// '.' is an empty cell, a piece letter the colour name of that piece, any other character that of I.
void set_rows(VorblokBoard &board, const QStringList &rows, int last_row = 19);
// The grid as text rows, each occupied cell shown as 'X'.
QStringList grid_rows(const VorblokBoard &board);
