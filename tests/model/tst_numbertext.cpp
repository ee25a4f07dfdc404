#include "model/NumberText.h"

#include <QTest>

#include <cmath>

#include <clocale>
#include <string>

class TestNumberText : public QObject
{
    Q_OBJECT
private slots:
    // When a check fails here, QTest runs none of the test functions, so a missing locale cannot
    // pass for a good result.
    void initTestCase()
    {
        // A decimal comma locale must change nothing; without it this test
        // would prove nothing (scripts/setup.sh generates it).
        QVERIFY2(std::setlocale(LC_ALL, "ru_RU.UTF-8"),
                 "the locale ru_RU.UTF-8 is missing: run scripts/setup.sh");
        // That setlocale succeeded is not enough: the checks below mean something only if the
        // separator really is a comma.
        QCOMPARE(std::localeconv()->decimal_point, std::string(","));
    }

    void leadingDouble_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "12.5" << true << 12.5;
        // Reading stops at the comma and gives -50. A parser that followed the locale would give
        // -50.5.
        QTest::newRow("blanks and tail") << "  -50,5" << true << -50.0;
        QTest::newRow("exponent") << "1e3" << true << 1000.0;
        // An "e" without digits after it is not an exponent but part of the tail, so the number is
        // 2.
        QTest::newRow("dangling exponent") << "2e" << true << 2.0;
        QTest::newRow("point first") << ".5" << true << 0.5;
        QTest::newRow("trailing point") << "7." << true << 7.0;
        QTest::newRow("plus sign") << "+3" << true << 3.0;
        QTest::newRow("12abc") << "12abc" << true << 12.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("lone minus") << "-" << false << 0.0;
        QTest::newRow("lone point") << "." << false << 0.0;
        // The C library's strtod would accept this word and "inf"; here a number needs digits.
        QTest::newRow("nan") << "nan" << false << 0.0;
        QTest::newRow("inf") << "inf" << false << 0.0;
        // Too large for a double is a failure, while too small, in the next row, is a success with
        // the value 0.
        QTest::newRow("overflow") << "1e999" << false << 0.0;
        QTest::newRow("underflow") << "1e-999" << true << 0.0;
    }
    void leadingDouble()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        // No row expects -1, so a parser that returns true without storing a value is caught.
        double v = -1;
        QCOMPARE(NumberText::ParseLeadingDouble(text, v), ok);
        // After a failure the test asks nothing of `v`, so callers have no promise about what it
        // holds.
        if (ok)
            QCOMPARE(v, value);
    }

    // What a field or a command line takes: one whole number, its separator a
    // point or the comma of the Russian layout.
    void strictDouble_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("number") << "-12.25" << true << -12.25;
        QTest::newRow("blanks") << " 3 " << true << 3.0;
        QTest::newRow("0,5") << "0,5" << true << 0.5;
        QTest::newRow("12,5") << "12,5" << true << 12.5;
        QTest::newRow("-1,5e2") << "-1,5e2" << true << -150.0;
        QTest::newRow(",5") << ",5" << true << 0.5;
        QTest::newRow("shown exponent") << "1e+07" << true << 1.0e7;
        QTest::newRow("tail") << "12abc" << false << 0.0;
        QTest::newRow("3-5") << "3-5" << false << 0.0;
        QTest::newRow("two commas") << "1,5,3" << false << 0.0;
        QTest::newRow("point and comma") << "1.5,3" << false << 0.0;
        QTest::newRow("lone comma") << "," << false << 0.0;
        QTest::newRow("nan") << "nan" << false << 0.0;
        QTest::newRow("-nan") << "-nan" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("-0") << "-0" << true << 0.0;
        QTest::newRow("-0,0e3") << "-0,0e3" << true << 0.0;
    }
    void strictDouble()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        double v = -1;
        QCOMPARE(NumberText::ParseStrictDouble(text, v), ok);
        if (ok) {
            QCOMPARE(v, value);
            // A zero comes back without its sign: never "-0" again.
            QCOMPARE(std::signbit(v), std::signbit(value));
        }
    }

    void leadingInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("low8");
        // Only the low byte is compared: 300 is 256 + 44, which leaves 44. By the same mask -1,
        // with all its bits set, gives 255.
        QTest::newRow("300") << "300" << 44;
        QTest::newRow("-1") << "-1" << 255;
        QTest::newRow("2abc") << "2abc" << 2;
        QTest::newRow("blank first") << " 7" << 7;
        QTest::newRow("no digits") << "abc" << 0;
        // The result stops at the largest int, 0x7FFFFFFF, whose low byte is 255.
        QTest::newRow("huge saturates") << "99999999999" << 255;
    }
    void leadingInt()
    {
        QFETCH(QString, text);
        QFETCH(int, low8);
        QCOMPARE(NumberText::ParseLeadingInt(text) & 0xFF, low8);
    }

    void formatting_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("g6");
        QTest::newRow("six digits") << double(12.345678f) << "12.3457";
        QTest::newRow("whole") << 1360.0 << "1360";
        QTest::newRow("negative") << -0.5 << "-0.5";
        QTest::newRow("large") << 1.0e7 << "1e+07";
        QTest::newRow("small") << 0.00001 << "1e-05";
        QTest::newRow("negative zero") << -0.0 << "0";
    }
    void formatting()
    {
        QFETCH(double, value);
        QFETCH(QString, g6);
        QCOMPARE(NumberText::FormatG(value), g6);
    }

    void fixedTwo()
    {
        QCOMPARE(NumberText::FormatFixed(-200.0), QStringLiteral("-200.00"));
        // 2.4f widened to a double is slightly more than 2.4; two decimals hide the difference.
        QCOMPARE(NumberText::FormatFixed(double(2.4f)), QStringLiteral("2.40"));
    }
};

QTEST_APPLESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
