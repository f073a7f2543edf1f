// The history store's two file operations at the sizes that matter: saving a full history of 100 records (every
// game over does it) and loading 150 (a file made longer by hand is kept whole until the next game over).
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "history/score_manager.h"

namespace {

// Records as a long evening of play leaves them: growing scores, levels and durations.
nlohmann::ordered_json make_history(int count)
{
    nlohmann::ordered_json history = nlohmann::ordered_json::array();
    for (int i = 0; i < count; ++i) {
        nlohmann::ordered_json record;
        record["timestamp"] = "2025-01-05 07:03:09";
        record["score"] = 2400 + 137 * i;
        record["level"] = 1 + i % 17;
        record["lines"] = 12 + i;
        record["duration"] = 75.0 + i;
        history.push_back(record);
    }
    return history;
}

class HistoryFile
{
public:
    HistoryFile() { SCORE_FILE = QDir(dir.path()).filePath(".kestrop_vorblok_history.json"); }
    ~HistoryFile() { SCORE_FILE.clear(); }

private:
    QTemporaryDir dir;
};

void save_history_of_100(benchmark::State &state)
{
    HistoryFile file;
    ScoreManager store;
    store.history = make_history(100);
    for (auto _ : state)
        store.save_history();
}

void load_history_of_150(benchmark::State &state)
{
    HistoryFile file;
    ScoreManager store;
    store.history = make_history(150);
    store.save_history();
    for (auto _ : state) {
        store.load_history();
        benchmark::DoNotOptimize(store.history);
    }
    if (store.history.size() != 150)
        state.SkipWithError("the history did not load whole");
}

} // namespace

BENCHMARK(save_history_of_100)->Unit(benchmark::kMicrosecond);
BENCHMARK(load_history_of_150)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
