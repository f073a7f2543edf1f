/*
 * Checks that group_thousands() puts a comma between groups of three digits, over the whole qint64
 * range and whatever the default locale is.
 */
#include <QtTest>

#include <limits>

#include "ui/numbers.h"

class NumbersTest : public QObject
{
    Q_OBJECT

private slots:
    void groupsDigitsInThrees_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0";
        QTest::newRow("three digits") << qint64(999) << "999";
        QTest::newRow("four digits") << qint64(1000) << "1,000";
        QTest::newRow("seven digits") << qint64(1234567) << "1,234,567";
        QTest::newRow("negative") << qint64(-1234) << "-1,234";
        QTest::newRow("negative three digits") << qint64(-999) << "-999";
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "9,223,372,036,854,775,807";
        // Its magnitude is one more than qint64 can hold, so simply negating the value would
        // overflow.
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-9,223,372,036,854,775,808";
    }

    void groupsDigitsInThrees()
    {
        QFETCH(qint64, value);
        QFETCH(QString, text);
        QCOMPARE(group_thousands(value), text);
    }

    void groupingIgnoresTheSystemLocale()
    {
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString text = group_thousands(1234567);
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave German set for later tests.
        QLocale::setDefault(before);
        QCOMPARE(text, QStringLiteral("1,234,567"));
    }
};

QTEST_APPLESS_MAIN(NumbersTest)
#include "tst_numbers.moc"
