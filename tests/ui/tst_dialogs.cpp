#include "UiFixture.h"
#include "model/NumberText.h"
#include "support/BlockingStore.h"
#include "support/Controls.h"
#include "support/Recorders.h"
#include "ui/DlgCalibrDAC.h"
#include "ui/DlgChangeSensor.h"
#include "ui/DlgHistory.h"
#include "ui/DlgStore.h"
#include "ui/MyEdit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>
#include <QTreeWidget>

#include <memory>

namespace {

// The store dialog's probe on a store that answers when the test lets it.
CDlgStore::Probe ProbeOf(const std::shared_ptr<CBlockingStore>& store)
{
    CDlgStore::Probe probe;
    probe.validate = [](const QString&) { return CResult(); };
    probe.check = [store](const QString&) { return store->Check(); };
    return probe;
}

// Every call still held answers, and its thread is done with the store.
void LetGo(CBlockingStore& store)
{
    store.Release(store.Asked());
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void sensorListInCatalogOrder();
    void sensorChosen();
    void sensorNoneForUnknown();
    void sensorCancel();

    void calibrationProposal_data();
    void calibrationProposal();
    void calibrationCancelHasFocus();
    void calibrationRange_data();
    void calibrationRange();
    void calibrationUnreadable();
    void calibrationUnknownSensor();

    void historySeenAgain_data();
    void historyHostileRows_data();
    void historyHostileRows();
    void historySeenAgain();
    void historyWaitsForItsCopies();

    void storeCheckedOffTheWindowThread_data();
    void storeCheckedOffTheWindowThread();
    void storeAnswerAfterAnEditIsDropped();
};

void TestDialogs::sensorListInCatalogOrder()
{
    UiFixture f;
    CDlgChangeSensor dlg(*f.app);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Выбор датчика"));
    QCOMPARE(Control<QComboBox>(dlg, "m_cbSensor")->count(), 36);
    // The position in the list doubles as the catalog index, so the names have to match place by
    // place, not merely as a set.
    for (int i = 0; i < 36; ++i)
        QCOMPARE(Control<QComboBox>(dlg, "m_cbSensor")->itemText(i), f.app->m_Sensors[i].Name);
    // Class 0 and type 1 from the fixture lead to catalog index 7, which the dialog selects
    // beforehand.
    QCOMPARE(Control<QComboBox>(dlg, "m_cbSensor")->currentIndex(), 7);
    QVERIFY(dlg.findChild<QLabel*>()->text() == QStringLiteral("Выберите тип датчика:"));
}

void TestDialogs::sensorChosen()
{
    UiFixture f;
    CDlgChangeSensor dlg(*f.app);
    dlg.show();
    Control<QComboBox>(dlg, "m_cbSensor")->setFocus();
    // The tenth entry: from 7 two steps down.
    QTest::keyClick(Control<QComboBox>(dlg, "m_cbSensor"), Qt::Key_Down);
    QTest::keyClick(Control<QComboBox>(dlg, "m_cbSensor"), Qt::Key_Down);
    QPushButton* ok = nullptr;
    for (QPushButton* b : dlg.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("OK"))
            ok = b;
    // The button is looked up by its label; without a match ok stays null, and the test ends here
    // instead of clicking on a null widget.
    QVERIFY(ok);
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // Indices count from zero: 7 plus two steps is 9, the tenth entry.
    QCOMPARE(dlg.m_nSensor, 9);
}

void TestDialogs::sensorNoneForUnknown()
{
    UiFixture f;
    f.app->m_ParamWork.SetSensorType(99); // in no catalog record
    // The fixture derived the index for type 1, so it has to be derived again after the type
    // changes and before the dialog is built.
    f.app->DeriveSensorIndex();
    CDlgChangeSensor dlg(*f.app);
    QCOMPARE(Control<QComboBox>(dlg, "m_cbSensor")->currentIndex(), -1);
    dlg.show();
    dlg.accept();
    // Accepting with nothing selected gives -1, so a caller has to test for it before using
    // m_nSensor as a catalog index.
    QCOMPARE(dlg.m_nSensor, -1);
}

void TestDialogs::sensorCancel()
{
    UiFixture f;
    CDlgChangeSensor dlg(*f.app);
    dlg.show();
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(!dlg.isVisible());
}

void TestDialogs::calibrationProposal_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<quint32>("lowBits");
    QTest::addColumn<quint32>("highBits");
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    QTest::addColumn<QString>("unit");
    // All ones, which read as a float is NaN, marks a calibration value as unset; the dialog then
    // proposes the nominal ends of the mode's output, here 4 and 20 mA.
    QTest::newRow("5 unset") << 5 << 0xFFFFFFFFu << 0xFFFFFFFFu << "4"
                             << "20"
                             << "мА";
    QTest::newRow("0 unset") << 0 << 0xFFFFFFFFu << 0xFFFFFFFFu << "0"
                             << "5"
                             << "В";
    // 0x40833333 is 4.1 as a float, yet 4 is expected: one unset end discards the pair, and both
    // nominal values are proposed.
    QTest::newRow("only high unset") << 5 << 0x40833333u << 0xFFFFFFFFu << "4"
                                     << "20"
                                     << "мА";
    // The bits are the floats nearest to 0.05 and 19.9. Stored values are shown in short form,
    // without the digits that the float's rounding error would add.
    QTest::newRow("6 set") << 6 << 0x3D4CCCCDu << 0x419F3333u << "0.05"
                           << "19.9"
                           << "мА";
    // A mode above 6 is treated as mode 6, so the proposal is 0 to 20 mA.
    QTest::newRow("9 as 6") << 9 << 0xFFFFFFFFu << 0xFFFFFFFFu << "0"
                            << "20"
                            << "мА";
}

void TestDialogs::calibrationProposal()
{
    QFETCH(int, mode);
    QFETCH(quint32, lowBits);
    QFETCH(quint32, highBits);
    QFETCH(QString, low);
    QFETCH(QString, high);
    QFETCH(QString, unit);
    UiFixture f;
    f.app->m_ParamWork.SetDacMode(quint8(mode));
    // The bits are written raw, so that the unset pattern lands in the image exactly as the row
    // gives it.
    f.app->m_ParamWork.SetRaw32(CParamDravo::OffDacCalLow, lowBits);
    f.app->m_ParamWork.SetRaw32(CParamDravo::OffDacCalHigh, highBits);
    CRecordingReporter reporter;
    CDlgCalibrDAC dlg(*f.app, reporter);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Калибровка ЦАП"));
    QCOMPARE(Control<CMyEdit>(dlg, "m_edCalLow")->text(), low);
    QCOMPARE(Control<CMyEdit>(dlg, "m_edCalHigh")->text(), high);
    QCOMPARE(Control<QLabel>(dlg, "m_stOutUnitLow")->text(), unit);
    QCOMPARE(Control<QLabel>(dlg, "m_stOutUnitHigh")->text(), unit);
    QCOMPARE(Control<QLineEdit>(dlg, "m_edRangeLow")->text(), QStringLiteral("0"));
    QCOMPARE(Control<QLineEdit>(dlg, "m_edRangeHigh")->text(), QStringLiteral("1000"));
    QVERIFY(Control<QLineEdit>(dlg, "m_edRangeLow")->isReadOnly());
    // The range fields carry the sensor's unit from the catalog, while the calibration fields
    // carry the unit of the output mode.
    QCOMPARE(Control<QLabel>(dlg, "m_stSensorUnitLow")->text(), f.app->m_Sensors[7].Unit);
    // OK on the proposal closes the dialog with it.
    dlg.show();
    QTest::mouseClick(Control<QPushButton>(dlg, "m_btnOk"), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(reporter.messages.isEmpty());
}

void TestDialogs::calibrationCancelHasFocus()
{
    UiFixture f;
    CRecordingReporter reporter;
    CDlgCalibrDAC dlg(*f.app, reporter);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    // The application reports a focus widget only while one of its windows is active, so the
    // checks below have to wait for activation.
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    QCOMPARE(QApplication::focusWidget(),
             static_cast<QWidget*>(Control<QPushButton>(dlg, "m_btnCancel")));
    // Tab order: Отмена, 1020, 1021, OK, 1027, 1028.
    const QList<QWidget*> order{
        Control<CMyEdit>(dlg, "m_edCalLow"),      Control<CMyEdit>(dlg, "m_edCalHigh"),
        Control<QPushButton>(dlg, "m_btnOk"),     Control<QLineEdit>(dlg, "m_edRangeLow"),
        Control<QLineEdit>(dlg, "m_edRangeHigh"), Control<QPushButton>(dlg, "m_btnCancel")};
    for (QWidget* expected : order) {
        // Each Tab goes to the widget that has the focus now, so a wrong stop fails at its own
        // step. The sixth one returns to the Cancel button and closes the circle.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected);
    }
    // Cancel after editing changes nothing.
    Control<CMyEdit>(dlg, "m_edCalLow")->setText(QStringLiteral("5"));
    QTest::mouseClick(Control<QPushButton>(dlg, "m_btnCancel"), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(f.app->m_ParamWork.DacCalLow(), 4.0f);
}

// A value may lie a tenth of the nominal span to either side of its nominal end. Mode 5 spans 4 to
// 20, so the margin is 1.6: low 2.40 to 5.60, high 18.40 to 21.60. Mode 0 spans 0 to 5 with a
// margin of 0.5, mode 6 spans 0 to 20 with a margin of 2.
void TestDialogs::calibrationRange_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<int>("field");       // 1: low, 2: high
    const QString prefix = QStringLiteral("Значение данной калибровки ЦАП должно быть между ");
    // The limits themselves are accepted. 2.4 and 18.4 have no exact binary form, so a change in
    // how a limit is computed or rounded can make these rows fail.
    QTest::newRow("5 ends low") << 5 << "2.4"
                                << "18.4" << QString() << 0;
    QTest::newRow("5 ends high") << 5 << "5.6"
                                 << "21.6" << QString() << 0;
    QTest::newRow("5 low 2.39") << 5 << "2.39"
                                << "20" << prefix + "2.40 и 5.60" << 1;
    // The low value is checked first and the check stops there: two wrong values give one message,
    // about the low field.
    QTest::newRow("5 both wrong") << 5 << "2.39"
                                  << "25" << prefix + "2.40 и 5.60" << 1;
    QTest::newRow("5 high 21.61") << 5 << "4"
                                  << "21.61" << prefix + "18.40 и 21.60" << 2;
    // The low value sits at its lower limit and the high value at its upper one, so the margin is
    // shown to reach outside the nominal span, below zero included.
    QTest::newRow("0 ends") << 0 << "-0.5"
                            << "5.5" << QString() << 0;
    QTest::newRow("0 low 0.51") << 0 << "0.51"
                                << "5" << prefix + "-0.50 и 0.50" << 1;
    QTest::newRow("6 values") << 6 << "0.05"
                              << "19.9" << QString() << 0;
    QTest::newRow("6 high 17.9") << 6 << "0"
                                 << "17.9" << prefix + "18.00 и 22.00" << 2;
}

void TestDialogs::calibrationRange()
{
    QFETCH(int, mode);
    QFETCH(QString, low);
    QFETCH(QString, high);
    QFETCH(QString, message);
    QFETCH(int, field);
    UiFixture f;
    f.app->m_ParamWork.SetDacMode(quint8(mode));
    CRecordingReporter reporter;
    CDlgCalibrDAC dlg(*f.app, reporter);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    // Both fields hold the proposal when the dialog opens. They are emptied first, because the
    // edit judges a typed minus or separator by the text already there.
    for (CMyEdit* e : {Control<CMyEdit>(dlg, "m_edCalLow"), Control<CMyEdit>(dlg, "m_edCalHigh")}) {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
    }
    // The values are typed key by key and so pass the edit's character filter, unlike text put in
    // with setText.
    QTest::keyClicks(Control<CMyEdit>(dlg, "m_edCalLow"), low);
    QTest::keyClicks(Control<CMyEdit>(dlg, "m_edCalHigh"), high);
    QTest::mouseClick(Control<QPushButton>(dlg, "m_btnOk"), Qt::LeftButton);
    if (message.isEmpty()) {
        QVERIFY(reporter.messages.isEmpty());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // The accepted numbers are left in the dialog's own members; the expected ones come from
        // the same text, converted to float in the test.
        QCOMPARE(dlg.m_CalLow, low.toFloat());
        QCOMPARE(dlg.m_CalHigh, high.toFloat());
        return;
    }
    QCOMPARE(reporter.Texts(), QStringList{message});
    QCOMPARE(reporter.messages[0].kind, CReporter::Kind::Warning);
    // A refused value keeps the dialog open, with the faulty field focused and its whole text
    // selected, so that the next key typed replaces it.
    QVERIFY(dlg.isVisible());
    CMyEdit* edit =
        field == 1 ? Control<CMyEdit>(dlg, "m_edCalLow") : Control<CMyEdit>(dlg, "m_edCalHigh");
    // The dialog's own focus widget is asked for, which does not depend on the window being
    // active.
    QCOMPARE(dlg.focusWidget(), static_cast<QWidget*>(edit));
    QCOMPARE(edit->selectedText(), edit->text());
}

void TestDialogs::calibrationUnreadable()
{
    UiFixture f;
    CRecordingReporter reporter;
    CDlgCalibrDAC dlg(*f.app, reporter);
    dlg.show();
    // setText goes round the filter that would drop typed letters, as pasting does. Qt's number
    // conversion accepts "nan", and a NaN compares false with both limits, so it has to be caught
    // apart from the range check.
    Control<CMyEdit>(dlg, "m_edCalHigh")->setText(QStringLiteral("nan"));
    QTest::mouseClick(Control<QPushButton>(dlg, "m_btnOk"), Qt::LeftButton);
    QCOMPARE(reporter.Texts(), QStringList{QStringLiteral("Введите число.")});
    // Text that is no number is reported as Plain, while a number out of range is a Warning.
    QCOMPARE(reporter.messages[0].kind, CReporter::Kind::Plain);
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.focusWidget(), static_cast<QWidget*>(Control<CMyEdit>(dlg, "m_edCalHigh")));
}

void TestDialogs::calibrationUnknownSensor()
{
    UiFixture f;
    f.app->m_ParamWork.SetSensorType(99); // in no catalog record
    f.app->DeriveSensorIndex();
    CRecordingReporter reporter;
    CDlgCalibrDAC dlg(*f.app, reporter);
    // Without a catalog record there is no unit to show, but the range comes from the image and
    // the calibration can still be accepted.
    QCOMPARE(Control<QLabel>(dlg, "m_stSensorUnitLow")->text(), QString());
    QCOMPARE(Control<QLineEdit>(dlg, "m_edRangeHigh")->text(), QStringLiteral("1000"));
    dlg.show();
    QTest::mouseClick(Control<QPushButton>(dlg, "m_btnOk"), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(reporter.messages.isEmpty());
}

// A read of the same bytes keeps no copy: the copy it matched shows its
// time, and only a time of its own.
void TestDialogs::historySeenAgain_data()
{
    QTest::addColumn<int>("seenAfterMs"); // -1: not read again
    QTest::addColumn<bool>("shown");
    QTest::newRow("not read again") << -1 << false;
    // With 0 ms seenLast is set but equals the copy's own time, and the column stays blank, as it
    // does when seenLast was never set.
    QTest::newRow("its own time") << 0 << false;
    // 90061001 ms is one day, one hour, one minute, one second and one millisecond, so each shown
    // part of the time from the day to the second moves on by one.
    QTest::newRow("read again later") << 90061001 << true;
}

void TestDialogs::historySeenAgain()
{
    QFETCH(int, seenAfterMs);
    QFETCH(bool, shown);
    UiFixture f;
    IStore::Copy copy;
    copy.time = QDateTime(QDate(2026, 12, 16), QTime(3, 22, 52, 123), Qt::UTC);
    // For -1 seenLast keeps its default, an invalid time, which is how a copy that was not read
    // again is told apart.
    if (seenAfterMs >= 0)
        copy.seenLast = copy.time.addMSecs(seenAfterMs);
    copy.image =
        QByteArray(reinterpret_cast<const char*>(f.app->m_ParamDevice.data()), CParamDravo::Size);
    CDlgHistory dlg(*f.app, f.app->m_ParamWork, {copy});
    QTreeWidget* list = Control<QTreeWidget>(dlg, "m_lstCopies");
    QCOMPARE(list->headerItem()->text(2), QStringLiteral("Снова прочитана"));
    // The times are stored in UTC and shown in local time, so the expected text is converted too
    // and the test holds in any time zone.
    QCOMPARE(list->topLevelItem(0)->text(2),
             shown ? copy.seenLast.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))
                   : QString());
    QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("прочитана"));
}

// Rows as another station, a damaged row or a clock that runs ahead made
// them: the station's name shows its invisible controls escaped, so that no
// row is turned around, and the copy chosen at first is the newest one that
// can be loaded and is not dated in the future.
void TestDialogs::historyHostileRows_data()
{
    QTest::addColumn<QString>("station");
    QTest::addColumn<qint64>("newestAheadMs"); // the newest copy's time past now
    QTest::addColumn<bool>("newestWhole");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("chosen"); // row, newest first
    QTest::newRow("right-to-left override")
        << QStringLiteral("bench\u202E1-evil") << qint64(-60000) << true
        << QStringLiteral("bench\\u202e1-evil") << 0;
    QTest::newRow("isolates and zero width")
        << QStringLiteral("a\u2066b\u2069c\u200Bd") << qint64(-60000) << true
        << QStringLiteral("a\\u2066b\\u2069c\\u200bd") << 0;
    QTest::newRow("dated in the future") << QStringLiteral("fast-clock") << qint64(3600000)
                                         << true << QStringLiteral("fast-clock") << 1;
    QTest::newRow("within the skew") << QStringLiteral("near") << qint64(30000) << true
                                     << QStringLiteral("near") << 0;
    QTest::newRow("damaged newest") << QStringLiteral("bench-2") << qint64(-60000) << false
                                    << QStringLiteral("bench-2") << 1;
}

void TestDialogs::historyHostileRows()
{
    QFETCH(QString, station);
    QFETCH(qint64, newestAheadMs);
    QFETCH(bool, newestWhole);
    QFETCH(QString, shown);
    QFETCH(int, chosen);
    UiFixture f;
    const QByteArray bytes(reinterpret_cast<const char*>(f.app->m_ParamDevice.data()),
                           CParamDravo::Size);
    IStore::Copy older;
    older.time = QDateTime::currentDateTimeUtc().addDays(-1);
    older.station = QStringLiteral("bench-1");
    older.image = bytes;
    IStore::Copy newest;
    newest.time = QDateTime::currentDateTimeUtc().addMSecs(newestAheadMs);
    newest.station = station;
    newest.user = station;
    if (newestWhole)
        newest.image = bytes;
    else
        newest.problem = QStringLiteral("damaged \u202E row");
    CDlgHistory dlg(*f.app, f.app->m_ParamWork, {older, newest});
    QTreeWidget* list = Control<QTreeWidget>(dlg, "m_lstCopies");
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(list->topLevelItem(0)->text(5), shown);
    QCOMPARE(list->topLevelItem(0)->toolTip(5), shown);
    QCOMPARE(list->topLevelItem(0)->text(1).contains(QStringLiteral("в будущем")),
             newestAheadMs > IStore::kClockSkewMs);
    QVERIFY(!list->topLevelItem(0)->toolTip(3).contains(QChar(0x202E)));
    QCOMPARE(list->indexOfTopLevelItem(list->currentItem()), chosen);
    dlg.accept();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(dlg.m_Selected.data()), CParamDravo::Size),
             bytes);
}

// Open before the store answers, saying it waits; then the copies, or
// that there are none.
void TestDialogs::historyWaitsForItsCopies()
{
    UiFixture f;
    CDlgHistory dlg(*f.app, f.app->m_ParamWork);
    QLabel* note = Control<QLabel>(dlg, "m_stEmpty");
    QTreeWidget* list = Control<QTreeWidget>(dlg, "m_lstCopies");
    dlg.show();
    QCOMPARE(note->text(), QStringLiteral("Список копий запрашивается у хранилища..."));
    QVERIFY(note->isVisible());
    QCOMPARE(list->topLevelItemCount(), 0);
    QVERIFY(!Control<QPushButton>(dlg, "m_btnLoad")->isEnabled());

    IStore::Copy copy;
    copy.time = QDateTime::currentDateTimeUtc();
    copy.image =
        QByteArray(reinterpret_cast<const char*>(f.app->m_ParamDevice.data()), CParamDravo::Size);
    dlg.ShowCopies({copy});
    QCOMPARE(list->topLevelItemCount(), 1);
    QVERIFY(note->isHidden());
    QVERIFY(Control<QPushButton>(dlg, "m_btnLoad")->isEnabled());
    dlg.ShowCopies({});
    QCOMPARE(list->topLevelItemCount(), 0);
    QCOMPARE(note->text(), QStringLiteral("Копий для этого прибора нет."));
    QVERIFY(note->isVisible());
}

// "Проверить" asks the store off the window's thread: the dialog says it
// checks and stays usable until the answer comes, which it then shows.
void TestDialogs::storeCheckedOffTheWindowThread_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("shown");
    QTest::newRow("database") << 2 << QString()
                              << QStringLiteral("Хранилище отвечает, версия схемы 2.");
    QTest::newRow("folder") << 0 << QString() << QStringLiteral("Папка доступна для записи.");
    QTest::newRow("no answer") << 0 << QStringLiteral("База данных x не отвечает: timeout expired")
                               << QStringLiteral("База данных x не отвечает: timeout expired");
}

void TestDialogs::storeCheckedOffTheWindowThread()
{
    QFETCH(int, version);
    QFETCH(QString, failure);
    QFETCH(QString, shown);
    const auto store = std::make_shared<CBlockingStore>();
    store->checked = {version, failure.isEmpty() ? CResult() : CResult::Failed(failure)};
    CDlgStore dlg(QStringLiteral("postgresql://db/x"), QStringLiteral("/tmp/b"), ProbeOf(store));
    dlg.show();
    QLabel* status = Control<QLabel>(dlg, "m_stStatus");
    QTest::mouseClick(Control<QPushButton>(dlg, "m_btnCheck"), Qt::LeftButton);
    QCOMPARE(status->text(), QStringLiteral("Проверка..."));
    QTRY_COMPARE(store->Asked(), 1);
    QVERIFY(store->Caller() != QThread::currentThread());
    // The window goes on meanwhile: its events are handled, its text edited.
    QTest::keyClick(Control<QLineEdit>(dlg, "m_edStore"), Qt::Key_End);
    QCOMPARE(status->text(), QStringLiteral("Проверка..."));
    store->Release();
    QTRY_COMPARE(status->text(), shown);
    LetGo(*store);
}

// The answer for a text that was edited since is no answer for the text there now.
void TestDialogs::storeAnswerAfterAnEditIsDropped()
{
    const auto store = std::make_shared<CBlockingStore>();
    CDlgStore dlg(QStringLiteral("postgresql://db/x"), QStringLiteral("/tmp/b"), ProbeOf(store));
    dlg.show();
    QLineEdit* edit = Control<QLineEdit>(dlg, "m_edStore");
    QLabel* status = Control<QLabel>(dlg, "m_stStatus");
    QTest::mouseClick(Control<QPushButton>(dlg, "m_btnCheck"), Qt::LeftButton);
    QTRY_COMPARE(store->Asked(), 1);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(status->text(), QString());
    LetGo(*store);
    QCoreApplication::processEvents();
    QCOMPARE(status->text(), QString());
    // Asked again, it answers for the text as it is.
    QTest::mouseClick(Control<QPushButton>(dlg, "m_btnCheck"), Qt::LeftButton);
    store->Release();
    QTRY_COMPARE(status->text(), QStringLiteral("Хранилище отвечает, версия схемы 2."));
    LetGo(*store);
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
