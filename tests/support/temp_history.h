#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Points the history file at a fresh temporary folder (and HOME with it), so no test touches the real home.
// Without a temporary folder no test could run safely, so the program then stops at once with a fatal message.
class TempHistory
{
public:
    TempHistory();
    ~TempHistory();

    QString path() const;      // the history file
    QString dir_path() const;  // the folder that holds it
    [[nodiscard]] bool write(const QByteArray &content) const;
    QByteArray read() const;
    bool exists() const;

private:
    QTemporaryDir dir;
    QByteArray old_home;
};

// Replaces the file at `path` with `content`; false, with the reason as a warning, when that fails.
[[nodiscard]] bool write_file(const QString &path, const QByteArray &content);
