// The stage header: column colours of the gradient and where the two parts
// of the text go.

#include "wizard/TitlePage.h"

#include <QApplication>
#include <QImage>
#include <QTest>

namespace {

QImage Draw(CTitlePage& title, int width, int height)
{
    title.resize(width, height);
    // One device pixel per column, whatever the screen's scale.
    QImage image(width, height, QImage::Format_RGB32);
    image.setDevicePixelRatio(1.0);
    title.render(&image);
    return image;
}

// Columns in [from, to) holding a white pixel anywhere.
int WhiteColumns(const QImage& image, int from, int to)
{
    int n = 0;
    for (int x = from; x < to; ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (QColor(image.pixel(x, y)).lightness() > 200) {
                ++n;
                break;
            }
        }
    }
    return n;
}

} // namespace

class TestTitlePage : public QObject
{
    Q_OBJECT

private slots:
    void columnColours_data();
    void columnColours();
    void gradientIsPaintedColumnByColumn();
    void textPlacement_data();
    void textPlacement();
    void emptyTextIsButtonFace();
};

void TestTitlePage::columnColours_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("left") << 0 << QColor(0, 128, 128);
    QTest::newRow("1") << 1 << QColor(0, 127, 128);
    QTest::newRow("2") << 2 << QColor(1, 127, 128);
    QTest::newRow("middle") << 128 << QColor(64, 64, 128);
    QTest::newRow("right") << 255 << QColor(127, 0, 128);
}

void TestTitlePage::columnColours()
{
    QFETCH(int, column);
    QFETCH(QColor, colour);
    CTitlePage title;
    const QList<QColor> columns = CTitlePage::GradientColumns(title.m_clrFrom, title.m_clrTo, 256);
    QCOMPARE(columns.size(), 256);
    QCOMPARE(columns[column], colour);
}

void TestTitlePage::gradientIsPaintedColumnByColumn()
{
    CTitlePage title;
    title.SetText(QStringLiteral("Этап 1\tПодключение прибора и чтение настроек"));
    const QImage image = Draw(title, 256, 40);
    const QList<QColor> columns = CTitlePage::GradientColumns(title.m_clrFrom, title.m_clrTo, 256);
    // The bottom row is below any text.
    for (int x = 0; x < 256; ++x)
        QCOMPARE(QColor(image.pixel(x, 39)), columns[x]);
}

void TestTitlePage::textPlacement_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rightPart");
    QTest::newRow("stage and name") << QStringLiteral("Этап 2\tНастройка параметров") << true;
    QTest::newRow("no tab") << QStringLiteral("Этап 2") << false;
    QTest::newRow("leading tab") << QStringLiteral("\tЭтап 2") << false;
}

void TestTitlePage::textPlacement()
{
    QFETCH(QString, text);
    QFETCH(bool, rightPart);
    CTitlePage title;
    title.SetText(text);
    const QImage image = Draw(title, 600, 24);
    // Text on the left in every case; on the right only after a stage number,
    // ending 2 pixels before the edge.
    QVERIFY(WhiteColumns(image, 0, 200) > 0);
    QCOMPARE(WhiteColumns(image, 450, 600) > 0, rightPart);
    QCOMPARE(WhiteColumns(image, 598, 600), 0);
    QCOMPARE(WhiteColumns(image, 0, 2), 0);
}

void TestTitlePage::emptyTextIsButtonFace()
{
    CTitlePage title;
    const QImage image = Draw(title, 100, 20);
    const QColor face = title.palette().color(QPalette::Button);
    for (int x : {0, 50, 99})
        QCOMPARE(QColor(image.pixel(x, 10)), face);
}

QTEST_MAIN(TestTitlePage)
#include "tst_titlepage.moc"
