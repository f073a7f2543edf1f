/*
 * Redirects the history file to a temporary folder for one object's lifetime and reads or writes
 * its raw bytes. The constructor saves HOME before changing it, and the destructor restores it.
 * HOME and SCORE_FILE belong to the whole process, so two overlapping objects would disturb each
 * other.
 */
#include "support/temp_history.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include "history/score_manager.h"

TempHistory::TempHistory()
    : old_home(qgetenv("HOME"))
{
    if (!dir.isValid())
        qFatal("no temporary folder for the history file: %s", qPrintable(dir.errorString()));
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

bool TempHistory::write(const QByteArray &content) const
{
    return write_file(path(), content);
}

QByteArray TempHistory::read() const
{
    // A file that cannot be opened reads as empty, just like an empty one; exists() tells a
    // missing file apart.
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool TempHistory::exists() const
{
    return QFileInfo::exists(path());
}

bool write_file(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size())
        return true;
    qWarning("cannot write %s: %s", qPrintable(path), qPrintable(file.errorString()));
    return false;
}
