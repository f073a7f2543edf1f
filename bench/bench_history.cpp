// The history store's two file operations at the sizes that matter: saving a full history of 100 records (every
// game over does it) and loading 150 (a file made longer by hand is kept whole until the next game over). Beside
// them a 50 MB history, loaded by the store and parsed by nlohmann-json alone from the same bytes: loading must
// stay linear in the file's size (scripts/bench_system.sh wants at most 1.5 times the plain parse).
#include <QDir>
#include <QFile>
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

constexpr qint64 LARGE_FILE_BYTES = 50'000'000;

// A history file of at least 50 MB in the file's own layout, made once for both benchmarks that read it.
class LargeHistoryFile
{
public:
    static const LargeHistoryFile &get()
    {
        static const LargeHistoryFile file;
        return file;
    }

    QString path;
    QByteArray bytes;
    std::size_t records = 0;

private:
    LargeHistoryFile()
    {
        path = QDir(dir.path()).filePath(".kestrop_vorblok_history.json");
        SCORE_FILE = path;
        ScoreManager store;
        // Enough records for 50 MB, counted from the size of the first thousand in the file's layout (later records are
        // longer, so the file comes to about 53 MB).
        const qint64 per_thousand = qint64(history_text(make_history(1000)).size());
        store.history = make_history(int(LARGE_FILE_BYTES * 1000 / per_thousand) + 1000);
        store.save_history();
        QFile file(SCORE_FILE);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        records = store.history.size();
    }

    QTemporaryDir dir;
};

void load_history_of_50_mb(benchmark::State &state)
{
    const LargeHistoryFile &file = LargeHistoryFile::get();
    if (file.bytes.size() < LARGE_FILE_BYTES)
        state.SkipWithError("the large history file was not written whole");
    SCORE_FILE = file.path;
    ScoreManager store;
    for (auto _ : state) {
        // Into an empty list, as at start-up; freeing the last one is not timed, here or in the plain parse.
        state.PauseTiming();
        store.history = nlohmann::ordered_json::array();
        state.ResumeTiming();
        store.load_history();
        benchmark::DoNotOptimize(store.history);
    }
    if (store.history.size() != file.records)
        state.SkipWithError("the large history did not load whole");
    state.SetBytesProcessed(state.iterations() * file.bytes.size());
}

void plain_parse_of_50_mb(benchmark::State &state)
{
    const LargeHistoryFile &file = LargeHistoryFile::get();
    nlohmann::ordered_json parsed;
    for (auto _ : state) {
        state.PauseTiming();
        parsed = nlohmann::ordered_json();
        state.ResumeTiming();
        parsed = nlohmann::ordered_json::parse(file.bytes.cbegin(), file.bytes.cend());
        benchmark::DoNotOptimize(parsed);
    }
    if (parsed.size() != file.records)
        state.SkipWithError("the large history did not parse whole");
    state.SetBytesProcessed(state.iterations() * file.bytes.size());
}

} // namespace

BENCHMARK(save_history_of_100)->Unit(benchmark::kMicrosecond);
BENCHMARK(load_history_of_150)->Unit(benchmark::kMicrosecond);
BENCHMARK(load_history_of_50_mb)->Unit(benchmark::kMillisecond);
BENCHMARK(plain_parse_of_50_mb)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
