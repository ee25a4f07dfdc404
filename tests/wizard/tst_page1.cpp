// The search page's reason line: shown whole however long the port's path
// and its hint, in both languages, with the port table giving up room.

#include "support/Controls.h"
#include "support/Recorders.h"
#include "ui/UiFixture.h"
#include "wizard/LinkRunner.h"
#include "wizard/Page1.h"

#include "link/DeviceSearch.h"
#include "model/Language.h"

#include <QLabel>
#include <QTest>
#include <QTreeWidget>

class TestPage1 : public QObject
{
    Q_OBJECT

private slots:
    void longestReasonIsShownWhole_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("Russian") << int(Language::Code::Russian);
        QTest::newRow("English") << int(Language::Code::English);
    }
    void longestReasonIsShownWhole()
    {
        QFETCH(int, language);
        QVERIFY(Language::Install(Language::Code(language)));
        UiFixture f;
        CRecordingReporter reporter;
        QWidget window;
        CLinkRunner link(&window, reporter);
        CPage1 page(*f.app, link);
        // No permission, with its hint, on a port with a long by-id path.
        SearchResult search;
        PortProbe probe{QStringLiteral(
            "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10KZ3QX-if00-port0")};
        probe.status.state = PortState::NoPermission;
        search.ports << probe;
        page.ShowSearch(search);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        auto* reason = Control<QLabel>(page, "m_stReason");
        QVERIFY(reason->text().contains(QStringLiteral("dialout")));
        QVERIFY2(reason->height() >= reason->heightForWidth(reason->width()),
                 qPrintable(QStringLiteral("%1 < %2")
                                .arg(reason->height())
                                .arg(reason->heightForWidth(reason->width()))));
        auto* table = Control<QTreeWidget>(page, "m_lstPorts");
        QVERIFY(table->geometry().top() > reason->geometry().bottom());
        QVERIFY(table->height() >= 2 * reason->fontMetrics().height());

        // Grabbed for a look, at whatever scale the run has (QT_SCALE_FACTOR).
        const QString out = qEnvironmentVariable("DRAVO_SCREENSHOT_DIR");
        if (!out.isEmpty())
            QVERIFY(page.grab().save(QStringLiteral("%1/page1-reason-%2-x%3.png")
                                         .arg(out, QTest::currentDataTag())
                                         .arg(page.devicePixelRatioF())));
        Language::Install(Language::Code::Russian);
    }
};

QTEST_MAIN(TestPage1)
#include "tst_page1.moc"
