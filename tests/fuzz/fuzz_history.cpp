// Feeds arbitrary bytes to the history loader as the history file, then writes the history back and checks
// that nothing is lost: an unreadable file is kept byte for byte beside the new one, a readable one reloads to
// the same records, writing is stable, and adding a record keeps the newest hundred.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "history/score_manager.h"

namespace {

void check(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "history store broke its promise: %s\n", what);
        std::abort();
    }
}

QByteArray read_file(const QString &path)
{
    QFile file(path);
    check(file.open(QIODevice::ReadOnly), "the written file can be read");
    return file.readAll();
}

bool only_ascii(const QByteArray &bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) > 0x7e || (c < 0x20 && c != '\n'))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir work;
    static const QDir dir(work.path());
    SCORE_FILE = dir.filePath(".kestrop_vorblok_history.json");
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(dir.filePath(name));

    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    {
        QFile file(SCORE_FILE);
        check(file.open(QIODevice::WriteOnly) && file.write(input) == input.size(), "the input can be written");
    }

    ScoreManager store;
    const nlohmann::ordered_json loaded = store.history;
    store.save_history();
    const QByteArray written = read_file(SCORE_FILE);
    check(only_ascii(written), "the file holds printable ASCII and line breaks only");

    QStringList aside = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    aside.removeAll(".kestrop_vorblok_history.json");
    check(aside.size() <= 1, "at most one file is set aside");
    if (!aside.isEmpty()) {
        check(loaded.empty(), "an unreadable file loads as an empty history");
        check(read_file(dir.filePath(aside.first())) == input, "the file set aside holds the unreadable bytes");
        check(written == "[]", "an empty history is written as []");
    }

    ScoreManager reloaded;
    check(reloaded.history.dump() == loaded.dump(), "the written file loads again to the same records");
    reloaded.save_history();
    check(read_file(SCORE_FILE) == written, "writing the same history twice gives the same bytes");

    (void)reloaded.get_high_score();
    reloaded.add_record(123, 4, 5, 6.0);
    check(reloaded.history.size() == std::min<std::size_t>(loaded.size() + 1, 100), "the newest hundred are kept");
    for (std::size_t i = 1; i < reloaded.history.size(); ++i)
        check(reloaded.history[i].dump() == loaded[i - 1].dump(), "older records follow the new one unchanged");
    check(reloaded.get_high_score() >= 123, "the new record counts for the high score");
    return 0;
}
