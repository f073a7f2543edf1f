/*
 * Tests the JSON score history: its file layout, the cap of 100 records, the high score, and what
 * remains on disk and in memory when loading or saving goes wrong. The slots compare the file's
 * bytes, the folder's entries and the store's list. Cases that need process-wide limits, a mounted
 * disk, a dead lock holder or the real standard output start this same program again as a child,
 * and main() then runs the child's task instead of the tests. SCORE_FILE is shared global state,
 * so a slot that changes it does so before building its store.
 */
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QtTest>

#include <csignal>
#include <cstdlib>
#include <initializer_list>
#include <iostream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sched.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include "history/score_manager.h"
#include "support/temp_history.h"

using Json = nlohmann::ordered_json;

namespace {

const QString FILE_NAME = ".kestrop_vorblok_history.json";
const QString SET_ASIDE_PREFIX = FILE_NAME + ".unreadable-";
const QRegularExpression TIMESTAMP_PATTERN("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$");
const QRegularExpression SAVE_ERROR_LINE("^Error saving history: [^\\n]+\\n$");

// A child run of this program loads the history under $HOME and, for "add", adds one record; it then ends at
// once without flushing anything, so the parent sees only what the store itself flushed.
const char *const CHILD_ACTION = "VORBLOK_HISTORY_CHILD";
// How such a child makes its writes fail: a number caps the size of every file it writes (RLIMIT_FSIZE, with
// SIGXFSZ ignored so that write() fails with EFBIG); "full disk" puts the history on a 64 KiB tmpfs of its own
// and fills it (ENOSPC; root only).
const char *const CHILD_FAILURE = "VORBLOK_HISTORY_FAILURE";
const char *const FULL_DISK = "full disk";
// Exit status of a child that could not set up its disk. It differs from 0 (promises kept) and 1
// (promise broken), so the parent can skip the case instead of failing it.
constexpr int CANNOT_FILL_DISK = 77;

QByteArray lines(std::initializer_list<const char *> parts)
{
    QByteArrayList list;
    for (const char *part : parts)
        list.append(part);
    return list.join('\n');
}

// A file that cannot be opened reads as empty, the same as an empty file. Where that difference
// matters, the tests also compare the folder's entries.
QByteArray read_file(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The history's name starts with a dot, so without QDir::Hidden it would not be listed at all.
// Sorting by name gives a fixed order, which lets callers compare whole lists.
QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The prefix contains dots, which would match any character if they were not escaped.
QStringList set_aside_files(const QString &dir)
{
    return entries(dir).filter(QRegularExpression("^" + QRegularExpression::escape(SET_ASIDE_PREFIX)));
}

// Comparing dumped text is stricter than comparing Json values: it also sees key order and the
// difference between 75 and 75.0, which the library's own equality treats as the same number.
QByteArray text_of(const Json &value)
{
    return QByteArray::fromStdString(value.dump());
}

// A compact file of `count` records, the i-th with score i.
QByteArray records_file(int count)
{
    Json list = Json::array();
    // Position 0 is the newest record, so the oldest one has the highest score, count - 1.
    // Dropping the oldest record therefore shows up as a lower high score.
    for (int i = 0; i < count; ++i)
        list.push_back(
            {{"timestamp", "2025-01-05 07:03:09"}, {"score", i}, {"level", 1}, {"lines", 0}, {"duration", 1.0}});
    return text_of(list);
}

// A depth of 2 gives [[]]: the innermost array is empty, and the outermost one counts as level 1.
QByteArray nested_arrays(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

// Collects what goes to std::cout while it lives.
class CoutCapture
{
public:
    CoutCapture()
        : old(std::cout.rdbuf(buffer.rdbuf()))
    { }
    // Puts the old stream buffer back before the members are destroyed, so std::cout never points
    // at a dead buffer.
    ~CoutCapture() { std::cout.rdbuf(old); }
    QByteArray text() const { return QByteArray::fromStdString(buffer.str()); }

private:
    // Must stay declared before old: members are initialised in this order, and the initialiser of
    // old already hands this stream's buffer to std::cout.
    std::ostringstream buffer;
    std::streambuf *old;
};

struct ChildOutput
{
    QByteArray out;
    QByteArray err;
    int status = -1;
};

// Starts this program's own executable with a changed copy of the environment, leaving the
// parent's variables as they are. The child finds its history through HOME, so passing a temporary
// folder keeps it away from the user's real file. Without a failure argument CHILD_FAILURE is not
// added, and main() takes one of its plain branches.
ChildOutput run_child(const QString &home, const QString &action, const QString &failure = {})
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert(CHILD_ACTION, action);
    if (!failure.isEmpty())
        env.insert(CHILD_FAILURE, failure);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(30000))
        child.kill();
    // A crash has no meaningful exit code, so it is reported as -1 rather than as whatever
    // exitCode() returns.
    const int status = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    return {child.readAllStandardOutput(), child.readAllStandardError(), status};
}

// Lists the scores in file order, newest first. Each record must have a numeric score, since get()
// throws on other types.
QList<qint64> scores(const Json &history)
{
    QList<qint64> list;
    for (const Json &record : history)
        list.append(record["score"].get<qint64>());
    return list;
}

// The best of three timings of `run`, in microseconds.
template<typename Run> qint64 best_of_three(Run run)
{
    // The smallest timing is the one least disturbed by other work on the machine; an average
    // would carry every interruption into the comparison.
    qint64 best = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer clock;
        clock.start();
        run();
        best = std::min(best, clock.nsecsElapsed() / 1000);
    }
    return best;
}

// In a child (see CHILD_FAILURE): makes writing fail, changes the history as a game over ("add") or a confirmed
// clear ("clear") does, and checks what a failed save must leave: the old file whole, nothing else beside it, and
// the change kept in memory. Exit status 0 when all holds, else 1 with the broken promise on standard error.
int change_with_failing_writes(const QByteArray &action, const QByteArray &failure)
{
    init_score_file();
    const QString dir = QFileInfo(SCORE_FILE).path();
    // Read before the failure is arranged, because a disk mounted over the folder hides the
    // original file.
    const QByteArray old_file = read_file(SCORE_FILE);
    QStringList left_beside = {FILE_NAME};
    // The mounts are made private first, since on a system with shared mounts the new tmpfs would
    // otherwise spread to the parent's view of the folder.
    if (failure == FULL_DISK) {
        // In a mount namespace of its own, so the tmpfs goes with the child whatever happens.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, "size=64k") != 0)
            return CANNOT_FILL_DISK;
        // The fresh tmpfs is empty, so the old history is written into it again before the filler
        // takes the remaining space. A setup step that fails here means the case cannot be run,
        // not that the store is wrong.
        QFile file(SCORE_FILE);
        QFile filler(QDir(dir).filePath("filler"));
        if (!file.open(QIODevice::WriteOnly) || file.write(old_file) != old_file.size() || !file.flush()
            || !filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return CANNOT_FILL_DISK;
        file.close();
        // The filler is unbuffered so that each write reaches the disk and its result is the real
        // one. The loop ends at the first block that does not fit whole, which leaves less than
        // one block's worth to be claimed by a new file.
        const QByteArray block(512, 'x');
        while (filler.write(block) == block.size()) { }
        left_beside.append("filler");
    } else {
        const rlim_t cap = failure.toULongLong();
        const rlimit limit {cap, cap};
        // The default action of SIGXFSZ ends the process, so it must be ignored before the cap can
        // show up as an ordinary write error. The cap applies to regular files, not to the pipes
        // that carry the child's output to the parent.
        std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &limit);
    }

    // The store is built only now, so its load as well as its save runs under the arranged
    // failure.
    ScoreManager store;
    const std::size_t loaded = store.history.size();
    if (action == "add") {
        store.add_record(4321, 5, 6, 7.0);
    } else {
        store.history = Json::array();
        store.save_history();
    }

    QStringList broken;
    if (read_file(SCORE_FILE) != old_file)
        broken << "the old file changed";
    if (entries(dir) != left_beside)
        broken << "the folder holds " + entries(dir).join(", ");
    // With the 40 records used here the scores run from 0 to 39, so a kept add gives 41 records
    // and a high score of 4321. A kept clear gives an empty list and 0, even though the old
    // records are still in the file.
    const bool kept = action == "add" ? store.history.size() == std::min<std::size_t>(loaded + 1, 100)
            && store.history[0]["score"] == 4321 && store.get_high_score() == 4321
                                      : store.history.empty() && store.get_high_score() == 0;
    if (!kept)
        broken << "memory holds " + QString::fromStdString(store.history.dump());
    // std::cerr is unbuffered, so the text reaches the parent although the child then ends through
    // std::_Exit.
    std::cerr << broken.join("; ").toStdString();
    return broken.isEmpty() ? 0 : 1;
}

} // namespace

class ScoreManagerTest : public QObject
{
    Q_OBJECT

private slots:
    // Loading a missing file is not an error, and it must not create one either: the folder stays
    // empty until the first save.
    void startsEmptyAndCreatesNoFile()
    {
        TempHistory file;
        ScoreManager store;
        QVERIFY(store.history.is_array());
        QCOMPARE(store.history.size(), std::size_t(0));
        QCOMPARE(store.get_high_score(), qint64(0));
        QVERIFY(entries(file.dir_path()).isEmpty());
    }

    // Each row pairs the bytes placed in the file with the exact bytes a load followed by a save
    // must produce. The expected layout indents by two spaces, escapes what is not ASCII and ends
    // without a newline.
    void writesLayout_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("written");

        QTest::newRow("empty list as [] alone") << QByteArray(" [ ]\n") << QByteArray("[]");
        QTest::newRow("one record in nine lines")
            << QByteArray(R"([{"timestamp":"2025-01-05 07:03:09","score":2400,"level":2,"lines":12,"duration":75.0}])")
            << lines({"[", "  {", R"(    "timestamp": "2025-01-05 07:03:09",)", R"(    "score": 2400,)",
                   R"(    "level": 2,)", R"(    "lines": 12,)", R"(    "duration": 75.0)", "  }", "]"});
        QTest::newRow("older record after a comma")
            << QByteArray(R"([{"timestamp":"b","score":1,"level":1,"lines":0,"duration":0.0},)"
                          R"({"timestamp":"a","score":-2,"level":1,"lines":0,"duration":12.5}])")
            << lines({"[", "  {", R"(    "timestamp": "b",)", R"(    "score": 1,)", R"(    "level": 1,)",
                   R"(    "lines": 0,)", R"(    "duration": 0.0)", "  },", "  {", R"(    "timestamp": "a",)",
                   R"(    "score": -2,)", R"(    "level": 1,)", R"(    "lines": 0,)", R"(    "duration": 12.5)", "  }",
                   "]"});
        // The bytes c3 a9 are one character, U+00E9, so a single escape is written. The unknown
        // key stays between score and level, which needs a JSON type that keeps insertion order.
        QTest::newRow("extra key kept in its place, é escaped")
            << QByteArray("[{\"timestamp\":\"t\",\"score\":5,\"note\":\"caf\xc3\xa9\",\"level\":1}]")
            << lines({"[", "  {", R"(    "timestamp": "t",)", R"(    "score": 5,)", "    \"note\": \"caf\\u00e9\",",
                   R"(    "level": 1)", "  }", "]"});
        QTest::newRow("escapes, surrogate pair, plain slash")
            << QByteArray("[\"\\\"\\\\a\\/b\\b\\f\\n\\r\\t\\u0001\x7f\xf0\x9f\x98\x80\"]")
            << lines({"[", "  \"\\\"\\\\a/b\\b\\f\\n\\r\\t\\u0001\\u007f\\ud83d\\ude00\"", "]"});
        // The number's type must survive the round trip: 75 stays an integer and 75.0 a real.
        // Negative zero keeps its sign, and 2.50 loses only the trailing zero.
        QTest::newRow("reals keep a fraction or an exponent")
            << QByteArray(R"([{"a":75,"b":75.0,"c":0.1,"d":1E300,"e":-0.0,"f":2.50}])")
            << lines({"[", "  {", R"(    "a": 75,)", R"(    "b": 75.0,)", R"(    "c": 0.1,)", R"(    "d": 1e+300,)",
                   R"(    "e": -0.0,)", R"(    "f": 2.5)", "  }", "]"});
        // Entries that are not proper records are neither dropped nor repaired; a save passes them
        // through, so data the store cannot interpret is not lost.
        QTest::newRow("wrong-shaped entries written back unchanged")
            << QByteArray(R"([1,"x",null,true,[],{},{"score":"300"},{"score":false},{"score":[2,{"k":null}]}])")
            << lines({"[", "  1,", R"(  "x",)", "  null,", "  true,", "  [],", "  {},", "  {", R"(    "score": "300")",
                   "  },", "  {", R"(    "score": false)", "  },", "  {", R"(    "score": [)", "      2,", "      {",
                   R"(        "k": null)", "      }", "    ]", "  }", "]"});
        QTest::newRow("Windows line endings read") << QByteArray("[\r\n  {\r\n    \"score\": 3\r\n  }\r\n]")
                                                   << lines({"[", "  {", R"(    "score": 3)", "  }", "]"});
    }

    void writesLayout()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, written);
        TempHistory temp;
        QVERIFY(temp.write(file));
        ScoreManager store;
        store.save_history();
        QCOMPARE(temp.read(), written);
        // Checks that the save left no lock, temporary or set-aside file behind.
        QCOMPARE(entries(temp.dir_path()), QStringList {FILE_NAME});

        ScoreManager reloaded;
        QCOMPARE(text_of(reloaded.history), text_of(store.history));
    }

    void addsRecordInFront_data()
    {
        QTest::addColumn<double>("duration");
        QTest::addColumn<QByteArray>("duration_text");
        QTest::newRow("75 seconds") << 75.0 << QByteArray("75.0");
        QTest::newRow("ended before the first second") << 0.0 << QByteArray("0.0");
    }

    void addsRecordInFront()
    {
        QFETCH(double, duration);
        QFETCH(QByteArray, duration_text);
        TempHistory temp;
        ScoreManager store;
        store.add_record(2400, 2, 12, duration);

        QCOMPARE(store.history.size(), std::size_t(1));
        // The time of the save cannot be known beforehand, so the stamp is taken from memory,
        // checked for its form and then built into the expected bytes. This also proves that
        // memory and file hold the same stamp.
        const QByteArray stamp = QByteArray::fromStdString(store.history[0]["timestamp"].get<std::string>());
        QVERIFY2(TIMESTAMP_PATTERN.match(QString::fromLatin1(stamp)).hasMatch(), stamp.constData());
        const QByteArray expected = "[\n  {\n    \"timestamp\": \"" + stamp
            + "\",\n    \"score\": 2400,\n    \"level\": 2,\n    \"lines\": 12,\n"
              "    \"duration\": "
            + duration_text + "\n  }\n]";
        QCOMPARE(temp.read(), expected);
        QCOMPARE(store.get_high_score(), qint64(2400));
        // The replace leaves no temporary file behind.
        QCOMPARE(entries(temp.dir_path()), QStringList {FILE_NAME});
    }

    void stampsRecordWithLocalTime()
    {
        // A zone far from any machine's own, so local time cannot pass for universal time.
        const QByteArray old_tz = qgetenv("TZ");
        const bool had_tz = qEnvironmentVariableIsSet("TZ");
        // In a POSIX zone string the sign is reversed: -13:45 lies east of Greenwich, so local
        // time is UTC plus 13 * 60 + 45 = 825 minutes, or 49500 seconds.
        qputenv("TZ", "VBK-13:45");
        const int offset = (13 * 60 + 45) * 60;
        const QString format = "yyyy-MM-dd HH:mm:ss";

        TempHistory temp;
        ScoreManager store;
        const QString before = QDateTime::currentDateTimeUtc().addSecs(offset).toString(format);
        store.add_record(1, 1, 0, 0.0);
        const QString after = QDateTime::currentDateTimeUtc().addSecs(offset).toString(format);
        // The zone is restored before any check, because a failing check returns at once and would
        // leave it set for the following tests. An unset variable is removed again rather than set
        // to an empty value, which would mean something else.
        if (had_tz)
            qputenv("TZ", old_tz);
        else
            qunsetenv("TZ");

        const QString stamp = QString::fromStdString(store.history[0]["timestamp"].get<std::string>());
        // The two outer times allow for the clock ticking over during the save. Comparing them as
        // text works because the format runs from year to second with fixed widths.
        QVERIFY2(before <= stamp && stamp <= after, qPrintable(before + " / " + stamp + " / " + after));
    }

    void keepsNewestHundred_data()
    {
        QTest::addColumn<int>("in_file");
        QTest::addColumn<qint64>("high_before");
        QTest::addColumn<qint64>("high_after");
        QTest::newRow("99 and one more: none dropped") << 99 << qint64(98) << qint64(98);
        // The loaded scores run from 0 to 99 with 99 the oldest. The new record, 7, pushes that
        // one out, and the best of the remaining scores is 98.
        QTest::newRow("100 and one more: the oldest dropped") << 100 << qint64(99) << qint64(98);
        // The cap applies when a record is added, not on loading: all 150 are kept and 149 counts
        // as the high score until then. Afterwards the list holds 7 followed by the scores 0 to
        // 98.
        QTest::newRow("150 loaded whole, 100 after the next add") << 150 << qint64(149) << qint64(98);
    }

    void keepsNewestHundred()
    {
        QFETCH(int, in_file);
        QFETCH(qint64, high_before);
        QFETCH(qint64, high_after);
        TempHistory temp;
        QVERIFY(temp.write(records_file(in_file)));
        ScoreManager store;
        QCOMPARE(store.history.size(), std::size_t(in_file));
        QCOMPARE(store.get_high_score(), high_before);

        // Taken as a copy, since add_record changes store.history and the loop below compares
        // against the order before the change.
        const Json file_records = store.history;
        store.add_record(7, 3, 4, 5.0);
        QCOMPARE(store.history.size(), std::size_t(100));
        QCOMPARE(store.history[0]["score"].get<qint64>(), qint64(7));
        for (std::size_t i = 1; i < 100; ++i)
            QCOMPARE(text_of(store.history[i]), text_of(file_records[i - 1]));
        QCOMPARE(store.get_high_score(), high_after);

        ScoreManager reloaded;
        QCOMPARE(text_of(reloaded.history), text_of(store.history));
    }

    void highScore_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<qint64>("high");
        const qint64 most = std::numeric_limits<qint64>::max();
        QTest::newRow("empty list") << QByteArray("[]") << qint64(0);
        QTest::newRow("best of 300, 1200, 800")
            << QByteArray(R"([{"score":300},{"score":1200},{"score":800}])") << qint64(1200);
        QTest::newRow("all zero") << QByteArray(R"([{"score":0},{"score":0}])") << qint64(0);
        // 1200.9 counts as 1200, not as 1201: the fraction is cut off, not rounded.
        QTest::newRow("real truncated toward zero")
            << QByteArray(R"([{"score":1200.9},{"score":300}])") << qint64(1200);
        QTest::newRow("booleans and texts are not scores")
            << QByteArray(R"([{"score":true},{"score":"9999"},{"score":7}])") << qint64(7);
        QTest::newRow("no numeric score at all")
            << QByteArray(R"([1,[],{},{"score":null},{"score":{"a":5}},{"level":5}])") << qint64(0);
        // Zero is the answer only when there is no numeric score; it is not a lower bound, so here
        // the best is -5.
        QTest::newRow("only negative scores") << QByteArray(R"([{"score":-20},{"score":-5}])") << qint64(-5);
        // The integer is 2 to the power of 53 plus 1, which a double cannot hold; converted, it
        // would become equal to the other entry. The expected result shows that integers are
        // compared without passing through a double.
        QTest::newRow("integer beyond a real's precision kept exact")
            << QByteArray(R"([{"score":9007199254740993},{"score":9007199254740992.0}])") << qint64(9007199254740993LL);
        // The value is the largest unsigned 64-bit number. Reinterpreted as signed it would be -1,
        // so it has to be limited to the largest qint64 instead.
        QTest::newRow("unsigned beyond qint64 clamped") << QByteArray(R"([{"score":18446744073709551615}])") << most;
        QTest::newRow("huge reals clamped") << QByteArray(R"([{"score":1e300},{"score":5}])") << most;
        QTest::newRow("huge negative real clamped")
            << QByteArray(R"([{"score":-1e300}])") << std::numeric_limits<qint64>::min();
    }

    void highScore()
    {
        QFETCH(QByteArray, file);
        QFETCH(qint64, high);
        TempHistory temp;
        QVERIFY(temp.write(file));
        ScoreManager store;
        QCOMPARE(store.get_high_score(), high);
    }

    void unreadableFileIsKept_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("cut off mid-record")
            << QByteArray("[{\"timestamp\":\"2025-01-05 07:03:09\",\"score\":2400,\"lev");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("scores: 300, 1200");
        QTest::newRow("an object, not a list") << QByteArray(R"({"score":300})");
        QTest::newRow("a bare number") << QByteArray("1200");
        QTest::newRow("two values") << QByteArray("[][]");
        // The length is given explicitly because a QByteArray built from a plain C string stops at
        // the NUL and would hold just the readable list []. The six bytes are two brackets, the
        // NUL and [1].
        QTest::newRow("a NUL byte after the list") << QByteArray("[]\0[1]", 6);
        QTest::newRow("invalid UTF-8 in a string") << QByteArray("[{\"note\":\"caf\xe9\"}]");
        QTest::newRow("invalid UTF-8 outside strings") << QByteArray("[\xff]");
        QTest::newRow("lone surrogate") << QByteArray("[\"\\ud800\"]");
        // The largest double is about 1.8e308, so 1e400 has no finite value to load.
        QTest::newRow("number beyond a real") << QByteArray(R"([{"score":1e400}])");
        QTest::newRow("513 levels of nesting") << nested_arrays(513);
        QTest::newRow("100000 levels of nesting") << nested_arrays(100000);
        // The string holds one escaped backslash, so the quotation mark after it does close the
        // string. A scan that took that mark as escaped would believe it was still inside the
        // string and miss the nesting: 512 levels plus the outer list make 513.
        QTest::newRow("513 levels after a string ending in a backslash") << "[\"\\\\\"," + nested_arrays(512) + "]";
    }

    void unreadableFileIsKept()
    {
        QFETCH(QByteArray, file);
        TempHistory temp;
        QVERIFY(temp.write(file));
        {
            // Loading alone gives an empty history and moves nothing.
            CoutCapture out;
            ScoreManager store;
            QCOMPARE(store.history.size(), std::size_t(0));
            QCOMPARE(store.get_high_score(), qint64(0));
            QCOMPARE(out.text(), QByteArray());
        }
        QCOMPARE(entries(temp.dir_path()), QStringList {FILE_NAME});
        QCOMPARE(temp.read(), file);

        // Only a save moves the unreadable file away. It must then exist under the new name with
        // its bytes unchanged, while the history starts afresh with the new record.
        ScoreManager store;
        store.add_record(300, 1, 2, 3.0);
        const QStringList aside = set_aside_files(temp.dir_path());
        QCOMPARE(aside.size(), 1);
        QVERIFY2(QRegularExpression("\\.unreadable-\\d{8}-\\d{6}$").match(aside[0]).hasMatch(), qPrintable(aside[0]));
        QCOMPARE(read_file(QDir(temp.dir_path()).filePath(aside[0])), file);

        // Set aside once: later saves only rewrite the history.
        store.add_record(400, 1, 2, 3.0);
        QCOMPARE(set_aside_files(temp.dir_path()), aside);
        ScoreManager reloaded;
        QCOMPARE(reloaded.history.size(), std::size_t(2));
        QCOMPARE(reloaded.get_high_score(), qint64(400));
    }

    // Both saves can fall within the same second, so a name built from the time alone would clash.
    // The second file must get a name of its own and must not replace the first.
    void secondUnreadableFileKeepsTheFirstOneSetAside()
    {
        TempHistory temp;
        const QByteArray first = "[{\"score\":";
        const QByteArray second = "{not json";
        QVERIFY(temp.write(first));
        ScoreManager().add_record(1, 1, 1, 1.0);
        QVERIFY(temp.write(second));
        ScoreManager().add_record(2, 1, 1, 1.0);

        const QStringList aside = set_aside_files(temp.dir_path());
        QCOMPARE(aside.size(), 2);
        QByteArrayList kept;
        // Which of the two names sorts first is not part of the promise, so the contents are
        // collected and looked up in either order.
        for (const QString &name : aside)
            kept.append(read_file(QDir(temp.dir_path()).filePath(name)));
        QVERIFY(kept.contains(first));
        QVERIFY(kept.contains(second));
    }

    // The deepest nesting still accepted, next to brackets that must not count as nesting because
    // they stand inside a string. Each outer list has a single element, hence the size of 1
    // expected below.
    void acceptsNestingOf512Levels_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("512 levels") << nested_arrays(512);
        QTest::newRow("brackets inside a string") << "[\"" + QByteArray(600, '[') + "\"]";
        // The quotation mark after the backslash belongs to the string. A scan that ended the
        // string there would count 600 open braces and refuse the file.
        QTest::newRow("after an escaped quotation mark") << "[\"\\\"" + QByteArray(600, '{') + "\"]";
    }

    void acceptsNestingOf512Levels()
    {
        QFETCH(QByteArray, file);
        TempHistory temp;
        QVERIFY(temp.write(file));
        ScoreManager store;
        QCOMPARE(store.history.size(), std::size_t(1));
        store.save_history();
        QVERIFY(set_aside_files(temp.dir_path()).isEmpty());
        ScoreManager reloaded;
        QCOMPARE(text_of(reloaded.history), text_of(store.history));
        // The rows are already in compact form, so the dumped text must match the file's original
        // bytes even though the save wrote them indented.
        QCOMPARE(text_of(reloaded.history), file);
    }

    void failedSaveReportsOneLineAndKeepsTheRecord_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::newRow("history path is a folder") << "folder";
        QTest::newRow("folder above is a regular file") << "under_file";
        // Common Linux file systems allow 255 bytes in a name. The lock's suffix just fits, 250 +
        // 5 = 255, so this case gets as far as the temporary file.
        QTest::newRow("no room for the temporary file's name") << "long_name";
        QTest::newRow("read-only folder") << "read_only";
    }

    void failedSaveReportsOneLineAndKeepsTheRecord()
    {
        QFETCH(QString, setup);
        TempHistory temp;
        const QDir dir(temp.dir_path());
        const QByteArray old_file = records_file(1);
        if (setup == "folder") {
            QVERIFY(dir.mkdir(FILE_NAME));
            QVERIFY(write_file(dir.filePath(FILE_NAME + "/inside"), "kept"));
        } else if (setup == "under_file") {
            QVERIFY(write_file(dir.filePath("regular"), "kept"));
            SCORE_FILE = dir.filePath("regular/" + FILE_NAME);
        } else if (setup == "long_name") {
            // A name of 250 characters fits, but the temporary file beside it needs a longer one.
            SCORE_FILE = dir.filePath(QString(250, 'h'));
            QVERIFY(write_file(SCORE_FILE, old_file));
        } else {
            QVERIFY(dir.mkdir("locked"));
            SCORE_FILE = dir.filePath("locked/" + FILE_NAME);
            QVERIFY(write_file(SCORE_FILE, old_file));
            QFile::setPermissions(dir.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner);
            QFile probe(dir.filePath("locked/probe"));
            // Root may write regardless of the permission bits, in which case the save would
            // succeed and the test would mean nothing. A trial file finds this out, and it is
            // removed together with the restriction before skipping.
            if (probe.open(QIODevice::WriteOnly)) {
                probe.remove();
                QFile::setPermissions(dir.filePath("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                QSKIP("permissions do not bite for this user");
            }
        }
        const QString folder = setup == "read_only" ? dir.filePath("locked") : dir.path();
        // Snapshots taken before the save, because the setups start from different contents;
        // afterwards the folder and the file must match them exactly.
        const QStringList before = entries(folder);
        const QByteArray file_before = read_file(SCORE_FILE);

        ScoreManager store;
        const std::size_t loaded = store.history.size();
        CoutCapture out;
        store.add_record(4321, 5, 6, 7.0);
        const QByteArray printed = out.text();
        // Write permission comes back before the checks, since a failing check leaves the function
        // at once and the locked folder's contents could then not be deleted.
        if (setup == "read_only")
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QVERIFY2(SAVE_ERROR_LINE.match(QString::fromUtf8(printed)).hasMatch(), printed.constData());
        QCOMPARE(store.history.size(), loaded + 1);
        QCOMPARE(store.history[0]["score"].get<qint64>(), qint64(4321));
        QCOMPARE(store.get_high_score(), qint64(4321));
        QCOMPARE(entries(folder), before);
        QCOMPARE(read_file(SCORE_FILE), file_before);
        if (setup == "folder")
            QCOMPARE(read_file(dir.filePath(FILE_NAME + "/inside")), QByteArray("kept"));
    }

    // With a name of 235 characters, the set-aside name needs 12 more for the suffix and 15 for
    // date and time, 262 in all, which exceeds the usual limit of 255. When the old file cannot be
    // moved away, the save must give up and not overwrite it.
    void failedSetAsideKeepsTheUnreadableFile()
    {
        TempHistory temp;
        // The name fits, the temporary file's name too, but not the name the old file would be moved to
        // (Qt itself reports the failed stat of that name on standard error).
        SCORE_FILE = QDir(temp.dir_path()).filePath(QString(235, 'h'));
        const QByteArray garbage = "[{\"score\": 12";
        QVERIFY(write_file(SCORE_FILE, garbage));

        ScoreManager store;
        CoutCapture out;
        store.add_record(55, 1, 1, 1.0);
        QVERIFY2(SAVE_ERROR_LINE.match(QString::fromUtf8(out.text())).hasMatch(), out.text().constData());
        QCOMPARE(read_file(SCORE_FILE), garbage);
        QCOMPARE(entries(temp.dir_path()).size(), 1);
        QCOMPARE(store.get_high_score(), qint64(55));
    }

    // Every failure while writing, in the game-over save and in the dialog's confirmed clear: the old file stays
    // byte for byte, one line is printed at once, and the change is kept in memory.
    void failedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("failure");
        // 512 bytes take the lock file but not the new history; the clear's "[]" needs a cap of one byte.
        QTest::newRow("game over, file too large") << "add"
                                                   << "512";
        // An empty list is written as two bytes, so any cap that let the save through would be 2
        // or more.
        QTest::newRow("confirmed clear, file too large") << "clear"
                                                         << "1";
        QTest::newRow("game over, disk full") << "add" << FULL_DISK;
        QTest::newRow("confirmed clear, disk full") << "clear" << FULL_DISK;
    }

    // Runs in a child because a lowered file size limit holds for the whole process and cannot be
    // raised again by an ordinary user, so it would break the tests that follow.
    void failedWriteKeepsTheOldFile()
    {
        QFETCH(QString, action);
        QFETCH(QString, failure);
        if (failure == FULL_DISK && geteuid() != 0)
            QSKIP("a disk of its own to fill needs root");
        TempHistory temp;
        const QByteArray old_file = records_file(40);
        QVERIFY(temp.write(old_file));

        const ChildOutput output = run_child(temp.dir_path(), action, failure);
        if (output.status == CANNOT_FILL_DISK)
            QSKIP("no tmpfs could be mounted here");
        // The child's own checks decide the full-disk case: its tmpfs is invisible here, so the
        // parent reads the untouched file beneath it. For the size cap both processes look at the
        // same file.
        QVERIFY2(output.status == 0, output.err.constData());
        QCOMPARE(output.err, QByteArray());
        QVERIFY2(SAVE_ERROR_LINE.match(QString::fromUtf8(output.out)).hasMatch(), output.out.constData());
        QCOMPARE(temp.read(), old_file);
        QCOMPARE(entries(temp.dir_path()), QStringList {FILE_NAME});
    }

    // A change whose save failed is applied again by the next save, once the file can be written: the game is not
    // lost, and the clear is not undone by the records still in the file.
    void failedChangeIsSavedByTheNextOne_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QList<qint64>>("saved");
        // The file holds 0 and 1 again when the second save runs. The failed 111 goes in front of
        // them and 222 in front of that; after a failed clear, both old records go and 222 stands
        // alone.
        QTest::newRow("game over") << "add" << QList<qint64> {222, 111, 0, 1};
        QTest::newRow("confirmed clear") << "clear" << QList<qint64> {222};
    }

    void failedChangeIsSavedByTheNextOne()
    {
        QFETCH(QString, action);
        QFETCH(QList<qint64>, saved);
        TempHistory temp;
        const QDir dir(temp.dir_path());
        QVERIFY(temp.write(records_file(2)));
        ScoreManager store;

        // A folder in the history file's place makes every save fail.
        QVERIFY(QFile::remove(temp.path()));
        // The store has already loaded its two records, so the folder affects only the saves.
        QVERIFY(dir.mkdir(FILE_NAME));
        {
            CoutCapture out;
            if (action == "add") {
                store.add_record(111, 1, 1, 1.0);
            } else {
                store.history = Json::array();
                store.save_history();
            }
            QVERIFY2(SAVE_ERROR_LINE.match(QString::fromUtf8(out.text())).hasMatch(), out.text().constData());
        }

        QVERIFY(dir.rmdir(FILE_NAME));
        QVERIFY(temp.write(records_file(2)));
        CoutCapture out;
        store.add_record(222, 1, 1, 1.0);
        QCOMPARE(out.text(), QByteArray());
        // The file is parsed directly, without a second store, so the check does not depend on the
        // store's own loading.
        QCOMPARE(scores(Json::parse(temp.read().toStdString())), saved);
        QCOMPARE(scores(store.history), saved);
    }

    // Two windows on one file: every change starts from what the file holds, so neither a game nor a clear of
    // one window is undone by the other, and each window's list follows the file.
    void twoStoresKeepEachOthersChanges()
    {
        TempHistory temp;
        QVERIFY(temp.write(records_file(1)));
        ScoreManager first;
        ScoreManager second;
        // The second store still has only the record 0 in memory when it adds 200. Ending up with
        // 200, 100, 0 proves that it read the file again before saving.
        first.add_record(100, 1, 1, 1.0);
        second.add_record(200, 1, 1, 1.0);
        QCOMPARE(scores(second.history), QList<qint64>({200, 100, 0}));
        first.add_record(300, 1, 1, 1.0);
        QCOMPARE(scores(first.history), QList<qint64>({300, 200, 100, 0}));
        QCOMPARE(first.get_high_score(), qint64(300));
        QCOMPARE(text_of(ScoreManager().history), text_of(first.history));

        // What the dialog does on a confirmed clear.
        second.history = Json::array();
        second.save_history();
        QCOMPARE(temp.read(), QByteArray("[]"));
        // The first store still remembers four records from before the clear. Writing them back
        // would undo it, so only the new 50 may remain.
        first.add_record(50, 1, 1, 1.0);
        QCOMPARE(scores(first.history), QList<qint64>({50}));
        QCOMPARE(first.get_high_score(), qint64(50));
        QCOMPARE(text_of(ScoreManager().history), text_of(first.history));
        QCOMPARE(entries(temp.dir_path()), QStringList {FILE_NAME});
    }

    void fileSpoiledAfterLoadIsSetAsideNotOverwritten()
    {
        TempHistory temp;
        QVERIFY(temp.write(records_file(3)));
        ScoreManager store;
        const QByteArray spoiled = "[{\"score\": 9";
        QVERIFY(temp.write(spoiled));
        store.add_record(10, 1, 1, 1.0);
        // The three records loaded earlier are not written back: the list follows the file, which
        // no longer has any readable records.
        QCOMPARE(scores(store.history), QList<qint64>({10}));
        const QStringList aside = set_aside_files(temp.dir_path());
        QCOMPARE(aside.size(), 1);
        QCOMPARE(read_file(QDir(temp.dir_path()).filePath(aside[0])), spoiled);
    }

    // The lock beside the file: a save waits only a moment for another window's lock, then saves without it and
    // leaves that lock alone; a lock left by a window that died is taken over at once.
    void lockBesideTheFile_data()
    {
        QTest::addColumn<bool>("holder_alive");
        QTest::newRow("held by a window that is saving") << true;
        QTest::newRow("left by a window that died") << false;
    }

    void lockBesideTheFile()
    {
        QFETCH(bool, holder_alive);
        TempHistory temp;
        const QString lock_path = temp.path() + ".lock";
        QLockFile held(lock_path);
        // tryLock(0) does not wait. In the other case a child takes the lock and ends without
        // releasing it, so the lock file names a process that no longer exists; held itself stays
        // unlocked then.
        if (holder_alive)
            QVERIFY(held.tryLock(0));
        else
            QCOMPARE(run_child(temp.dir_path(), "lock").status, 0);
        QVERIFY(QFileInfo::exists(lock_path));

        ScoreManager store;
        CoutCapture out;
        QElapsedTimer clock;
        clock.start();
        store.add_record(700, 1, 1, 1.0);
        const qint64 waited = clock.elapsed();
        // Neither waiting in vain nor taking over a dead lock counts as a failed save, so nothing
        // may be printed.
        QCOMPARE(out.text(), QByteArray());
        QCOMPARE(ScoreManager().get_high_score(), qint64(700));
        if (holder_alive) {
            // The lower bound shows that the store did wait for the living holder, the upper one
            // that the game is not held up noticeably. The lock file must survive because it still
            // belongs to held.
            QVERIFY2(waited >= 150 && waited < 1000, qPrintable(QString::number(waited)));
            QVERIFY(QFileInfo::exists(lock_path));
            held.unlock();
        } else {
            QVERIFY2(waited < 150, qPrintable(QString::number(waited)));
        }
        // By now the lock is gone in both cases: released just above by its living holder, or
        // taken over and removed by the save.
        QCOMPARE(entries(temp.dir_path()), QStringList {FILE_NAME});
    }

    // A long list loads about as fast as the JSON library parses it: a cost that grew with the square of the file
    // would be many times the parse here.
    void largeFileLoadsInLinearTime()
    {
        TempHistory temp;
        const QByteArray file = records_file(40000);
        QVERIFY(temp.write(file));
        ScoreManager store;
        const qint64 load = best_of_three([&store] { store.load_history(); });
        // The load ran several times on one store, so a size of 40000 also shows that loading
        // replaces the list instead of appending to it.
        QCOMPARE(store.history.size(), std::size_t(40000));
        Json parsed;
        const qint64 parse = best_of_three([&file, &parsed] { parsed = Json::parse(file.cbegin(), file.cend()); });
        QCOMPARE(parsed.size(), std::size_t(40000));
        QVERIFY2(load < 3 * parse, qPrintable(QString("load %1 us, parse %2 us").arg(load).arg(parse)));
    }

    // The printed column is a regular expression, except that an empty text means no output at
    // all. For "add" the file column is unused, since a folder takes the file's place.
    void standardOutput_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("printed");
        QTest::newRow("cut-off file loads without a word")
            << QByteArray("[{\"timestamp\":\"2025-01-05 07:03:09\",\"sco") << "load"
            << "";
        QTest::newRow("failed save prints one line at once") << QByteArray() << "add" << SAVE_ERROR_LINE.pattern();
    }

    void standardOutput()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, action);
        QFETCH(QString, printed);
        TempHistory temp;
        if (action == "add")
            QVERIFY(QDir(temp.dir_path()).mkdir(FILE_NAME));
        else
            QVERIFY(temp.write(file));

        // CoutCapture would see text still waiting in a buffer. A child that ends without flushing
        // passes on only what the store flushed itself, which is what "at once" means here.
        const ChildOutput output = run_child(temp.dir_path(), action);
        QCOMPARE(output.err, QByteArray());
        if (printed.isEmpty())
            QCOMPARE(output.out, QByteArray());
        else
            QVERIFY2(
                QRegularExpression(printed).match(QString::fromUtf8(output.out)).hasMatch(), output.out.constData());
    }
};

// Decides between the child's tasks and the test run from the environment alone. The child
// branches leave through std::_Exit, which skips destructors and flushing, so nothing is tidied up
// or printed on the way out.
int main(int argc, char *argv[])
{
    const QByteArray action = qgetenv(CHILD_ACTION);
    // This test comes first because "add" is also a plain action; the failure variable is what
    // tells the two apart.
    if (!action.isEmpty() && qEnvironmentVariableIsSet(CHILD_FAILURE))
        std::_Exit(change_with_failing_writes(action, qgetenv(CHILD_FAILURE)));
    if (action == "lock") {
        // Ends holding the lock, as a window that dies mid-save leaves it.
        init_score_file();
        QLockFile lock(SCORE_FILE + ".lock");
        // Leaving this way skips the destructor of QLockFile, which would release the lock and
        // remove its file.
        std::_Exit(lock.tryLock(0) ? 0 : 1);
    }
    if (!action.isEmpty()) {
        init_score_file();
        ScoreManager store;
        // Any other action, such as "load", builds the store and does nothing more.
        if (action == "add")
            store.add_record(1, 1, 1, 1.0);
        std::_Exit(0);
    }
    // The application object is needed for the parent run, where run_child asks it for the path of
    // this executable.
    QCoreApplication app(argc, argv);
    ScoreManagerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_score_manager.moc"
