// Numbers on Windows, whose C runtime converts them its own way: the
// programs read them with the C++ library's correctly rounded conversion
// (model/platform/windows/CDecimal), whatever the C runtime's locale says.
// The cases where a conversion can differ: the nearest double of a long
// decimal, the edges of the range, and a Russian locale's decimal comma.

#include "model/NumberText.h"

#include <QTest>

#include <clocale>
#include <limits>

class TestWinNumbers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A decimal comma in the C runtime's locale must change nothing.
        if (!std::setlocale(LC_ALL, "Russian_Russia.1251") && !std::setlocale(LC_ALL, "Russian"))
            QSKIP("this Windows has no Russian locale for its C runtime");
    }

    void leadingDouble_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "12.5" << true << 12.5;
        // "%lf" stops at a comma whatever the locale.
        QTest::newRow("a comma") << "-50,25" << true << -50.0;
        QTest::newRow("the nearest double") << "0.1" << true << 0.1;
        QTest::newRow("a long decimal") << "1.00000000000000011102230246251565404236316680908203125"
                                        << true << 1.0000000000000002;
        QTest::newRow("halfway, to even") << "9007199254740993" << true << 9007199254740992.0;
        QTest::newRow("a float's limit")
            << "3.4028234663852886e38" << true << 3.4028234663852886e38;
        QTest::newRow("the largest double")
            << "1.7976931348623157e308" << true << std::numeric_limits<double>::max();
        QTest::newRow("overflow") << "1e309" << false << 0.0;
        QTest::newRow("overflow, negative") << "-2e400" << false << 0.0;
        QTest::newRow("the smallest denormal")
            << "4.9406564584124654e-324" << true << std::numeric_limits<double>::denorm_min();
        QTest::newRow("underflow to zero") << "1e-999" << true << 0.0;
        QTest::newRow("underflow, long") << "0.000000001e-330" << true << 0.0;
        QTest::newRow("zero with exponent") << "0e999" << true << 0.0;
        QTest::newRow("a tail") << "12abc" << true << 12.0;
        QTest::newRow("nothing") << "abc" << false << 0.0;
    }

    void leadingDouble()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        double v = -1;
        QCOMPARE(NumberText::ParseLeadingDouble(text, v), ok);
        if (ok)
            QCOMPARE(v, value);
    }

    // A field's whole text: the comma of the Russian layout is a separator.
    void strictDouble_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("a comma") << "-50,25" << true << -50.25;
        QTest::newRow("an exponent") << "1,5e2" << true << 150.0;
        QTest::newRow("overflow") << "1e309" << false << 0.0;
        QTest::newRow("a tail") << "12abc" << false << 0.0;
    }

    void strictDouble()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        double v = -1;
        QCOMPARE(NumberText::ParseStrictDouble(text, v), ok);
        if (ok)
            QCOMPARE(v, value);
    }

    void shownWithAPoint()
    {
        QCOMPARE(NumberText::FormatG(-50.25), QStringLiteral("-50.25"));
        QCOMPARE(NumberText::FormatFixed(2.5), QStringLiteral("2.50"));
    }
};

QTEST_GUILESS_MAIN(TestWinNumbers)
#include "tst_winnumbers.moc"
