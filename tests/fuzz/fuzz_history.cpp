// Feeds arbitrary bytes to the history file's parser and checks its promises in memory: the bytes load exactly
// when they are one JSON array nested at most 512 levels deep, and what loads is written as printable ASCII that
// parses back to the same records and writes again to the same text. The corpus seeds also go once through the
// real file (LLVMFuzzerInitialize): an unreadable file is kept byte for byte beside the new one, a readable one
// reloads to the same records, and adding a record keeps the newest hundred.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "history/score_manager.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr std::size_t MAX_NESTING = 512;
const char *const FILE_NAME = ".kestrop_vorblok_history.json";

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

// Levels of containers, a bare value being 0; walked without recursion, as the input may nest thousands deep.
std::size_t depth_of(const Json &value)
{
    std::size_t deepest = 0;
    std::vector<std::pair<const Json *, std::size_t>> pending {{&value, 0}};
    while (!pending.empty()) {
        const auto [node, above] = pending.back();
        pending.pop_back();
        if (!node->is_structured())
            continue;
        deepest = std::max(deepest, above + 1);
        for (const Json &child : *node)
            pending.emplace_back(&child, above + 1);
    }
    return deepest;
}

// The store's own round trip through the history file, for one input.
void check_through_the_file(const QByteArray &input)
{
    static QTemporaryDir work;
    static const QDir dir(work.path());
    SCORE_FILE = dir.filePath(FILE_NAME);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(dir.filePath(name));
    {
        QFile file(SCORE_FILE);
        check(file.open(QIODevice::WriteOnly) && file.write(input) == input.size(), "the input can be written");
    }

    ScoreManager store;
    const Json loaded = store.history;
    store.save_history();
    const QByteArray written = read_file(SCORE_FILE);
    check(only_ascii(written), "the file holds printable ASCII and line breaks only");

    QStringList aside = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    aside.removeAll(FILE_NAME);
    check(aside.size() <= 1, "at most one file is set aside, and no lock is left");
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
}

} // namespace

// Every file of the corpus folders (and every input file) named on the command line, through the real file once.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    for (int i = 1; i < *argc; ++i) {
        const char *arg = (*argv)[i];
        if (arg[0] == '-')
            continue;
        const QString path = QFile::decodeName(arg);
        QStringList files;
        if (QFileInfo(path).isDir()) {
            QDirIterator it(path, QDir::Files | QDir::Hidden);
            while (it.hasNext())
                files << it.next();
        } else if (QFileInfo(path).isFile()) {
            files << path;
        }
        for (const QString &file : files)
            check_through_the_file(read_file(file));
        std::fprintf(stderr, "history file round trip: %lld seed files of %s\n", qlonglong(files.size()), arg);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<Json> loaded = parse_history(input);
    if (!loaded) {
        // Refused only what the plain parser refuses, or what is no array, or nests too deep, or holds a NUL byte
        // (where the plain parser stops reading).
        const Json plain = Json::parse(input.cbegin(), input.cend(), nullptr, false);
        check(plain.is_discarded() || !plain.is_array() || depth_of(plain) > MAX_NESTING || input.contains('\0'),
            "only bytes that are no array of at most 512 levels are refused");
        return 0;
    }
    check(loaded->is_array() && depth_of(*loaded) <= MAX_NESTING && !input.contains('\0'),
        "what loads is an array of at most 512 levels, without a NUL byte");

    const std::string text = history_text(*loaded);
    const QByteArray written = QByteArray::fromStdString(text);
    check(only_ascii(written), "the text is printable ASCII and line breaks only");
    const std::optional<Json> reread = parse_history(written);
    check(reread.has_value(), "the written text loads again");
    check(*reread == *loaded, "the written text loads to the same records");
    check(history_text(*reread) == text, "writing the same history twice gives the same text");
    return 0;
}
