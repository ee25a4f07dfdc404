// Texts that were cut or made the user scroll, in both languages: every
// sensor name whole in the sensor list (the coefficient that tells Cu from M
// is at its end), and every column of the History dialog in sight, the
// station's last one too, however long a station's name.

#include "UiFixture.h"
#include "model/Language.h"
#include "support/Controls.h"
#include "ui/DlgChangeSensor.h"
#include "ui/DlgHistory.h"

#include <QComboBox>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

class TestTextsFit : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Language::Install(Language::Code::Russian); }

    void sensorNamesFit_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("ru") << int(Language::Code::Russian);
        QTest::newRow("en") << int(Language::Code::English);
    }
    void sensorNamesFit()
    {
        QFETCH(int, language);
        Language::Install(Language::Code(language));
        UiFixture f;
        // The names in the language installed, as the program loads them.
        f.app->m_Sensors.clear();
        FillDefaultSensors(f.app->m_Sensors);
        CDlgChangeSensor dlg(*f.app);
        dlg.show();
        auto* list = Control<QComboBox>(dlg, "m_cbSensor");
        for (int i = 0; i < list->count(); ++i) {
            list->setCurrentIndex(i);
            // What the closed list shows of the chosen name: its whole text.
            const int needed = list->fontMetrics().horizontalAdvance(list->itemText(i));
            QVERIFY2(list->width() - 24 >= needed, qPrintable(QStringLiteral("%1: %2 px for %3 px")
                                                                  .arg(list->itemText(i))
                                                                  .arg(list->width())
                                                                  .arg(needed)));
        }
    }

    void historyColumnsInSight_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("station");
        QTest::newRow("ru") << int(Language::Code::Russian) << QStringLiteral("bench-1");
        QTest::newRow("ru, a long station")
            << int(Language::Code::Russian) << QStringLiteral("provisioning-bench-hall-2-east");
        QTest::newRow("en") << int(Language::Code::English) << QStringLiteral("bench-1");
    }
    void historyColumnsInSight()
    {
        QFETCH(int, language);
        QFETCH(QString, station);
        Language::Install(Language::Code(language));
        UiFixture f;
        IStore::Copy copy;
        copy.time = QDateTime(QDate(2026, 12, 16), QTime(3, 22, 52), Qt::UTC);
        copy.seenLast = copy.time.addDays(1);
        copy.station = station;
        copy.image = QByteArray(reinterpret_cast<const char*>(f.app->m_ParamDevice.data()),
                                CParamDravo::Size);
        CDlgHistory dlg(*f.app, f.app->m_ParamWork, {copy});
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto* list = Control<QTreeWidget>(dlg, "m_lstCopies");
        QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
        // Each column as wide as its header and its text.
        for (int c = 0; c < list->columnCount(); ++c) {
            const QFontMetrics fm = list->fontMetrics();
            const int text = qMax(fm.horizontalAdvance(list->headerItem()->text(c)),
                                  fm.horizontalAdvance(list->topLevelItem(0)->text(c)));
            QVERIFY2(list->columnWidth(c) >= text, qPrintable(list->headerItem()->text(c)));
        }
    }
};

QTEST_MAIN(TestTextsFit)
#include "tst_textsfit.moc"
