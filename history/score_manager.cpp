#include "history/score_manager.h"

#include <QDir>

QString SCORE_FILE;

void init_score_file()
{
    SCORE_FILE = QDir(QDir::homePath()).filePath(".kestrop_vorblok_history.json");
}

ScoreManager::ScoreManager()
{
    load_history();
}

void ScoreManager::load_history() { }

void ScoreManager::save_history() { }

void ScoreManager::add_record(qint64, int, int, double) { }

qint64 ScoreManager::get_high_score() const
{
    return 0;
}
