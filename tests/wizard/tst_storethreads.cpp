// The window asks its store off its own thread: "История..." opens at once
// and lists the copies when the store gives them, and a store chosen from the
// context menu is checked while the window goes on. A store that answers
// slowly never holds the window.

#include "app/DravoApp.h"
#include "model/ConverterIdentity.h"
#include "support/BlockingStore.h"
#include "support/Controls.h"
#include "support/ModalDialogs.h"
#include "support/Recorders.h"
#include "support/SimProcess.h"
#include "ui/DlgHistory.h"
#include "ui/UiFixture.h"
#include "wizard/DravoDlg.h"
#include "wizard/Page2.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSocketNotifier>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTreeWidget>
#include <QUrl>

#include <cstring>
#include <functional>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Every call still held answers, and its thread is done with the store.
void LetGo(CBlockingStore& store)
{
    store.Release(store.Asked());
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

// A database server that takes a connection and says nothing until told to
// hang up: libpq waits for its answer meanwhile. On a Unix socket of its own,
// in the folder that the address names as its host.
class CSilentServer
{
public:
    CSilentServer()
    {
        m_Fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un at{};
        at.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(m_Dir.filePath(QStringLiteral(".s.PGSQL.5432")));
        if (m_Fd < 0 || path.size() >= qsizetype(sizeof at.sun_path))
            return;
        std::memcpy(at.sun_path, path.constData(), path.size());
        if (::bind(m_Fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
            ::listen(m_Fd, 4) != 0)
            return;
        m_Listening = true;
        m_Notifier = std::make_unique<QSocketNotifier>(m_Fd, QSocketNotifier::Read);
        QObject::connect(m_Notifier.get(), &QSocketNotifier::activated, [this] {
            const int peer = ::accept4(m_Fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (peer >= 0)
                m_Peers << peer;
            if (onConnection)
                onConnection();
        });
    }
    ~CSilentServer()
    {
        HangUp();
        m_Notifier.reset();
        if (m_Fd >= 0)
            ::close(m_Fd);
    }

    bool Listening() const { return m_Listening; }
    QString Url() const
    {
        return QStringLiteral("postgresql://dravo@%1:5432/dravo")
            .arg(QString::fromLatin1(QUrl::toPercentEncoding(m_Dir.path())));
    }
    int Connections() const { return int(m_Peers.size()); }
    void HangUp()
    {
        for (const int fd : std::as_const(m_Peers))
            ::close(fd);
        m_Peers.clear();
    }

    // Run on the window's thread as each connection comes.
    std::function<void()> onConnection;

private:
    QTemporaryDir m_Dir{QStringLiteral("/tmp/dravo-silent-XXXXXX")};
    int m_Fd = -1;
    bool m_Listening = false;
    std::unique_ptr<QSocketNotifier> m_Notifier;
    QList<int> m_Peers;
};

} // namespace

class TestStoreThreads : public QObject
{
    Q_OBJECT

private slots:
    void historyListedOffTheWindowThread();
    void historyClosedBeforeTheAnswer();
    void chosenStoreCheckedOffTheWindowThread();
};

void TestStoreThreads::historyListedOffTheWindowThread()
{
    UiFixture f;
    const auto store = std::make_shared<CBlockingStore>();
    IStore::Copy copy;
    copy.unit = UnitFingerprint(f.app->m_ParamDevice);
    copy.time = QDateTime::currentDateTimeUtc();
    copy.station = QStringLiteral("desk");
    copy.image =
        QByteArray(reinterpret_cast<const char*>(f.app->m_ParamDevice.data()), CParamDravo::Size);
    store->copies = {copy, copy};
    f.app->m_Store = store;
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    page.show();

    bool seen = false;
    OnModal<CDlgHistory>([&](CDlgHistory* dlg) {
        QLabel* note = Control<QLabel>(dlg, "m_stEmpty");
        QTreeWidget* list = Control<QTreeWidget>(dlg, "m_lstCopies");
        // Up before the store has answered, and saying it waits.
        QTRY_COMPARE(store->Asked(), 1);
        QVERIFY(store->Caller() != QThread::currentThread());
        QCOMPARE(note->text(), QStringLiteral("Список копий запрашивается у хранилища..."));
        QCOMPARE(list->topLevelItemCount(), 0);
        store->Release();
        QTRY_COMPARE(list->topLevelItemCount(), 2);
        QVERIFY(note->isHidden());
        QCOMPARE(list->topLevelItem(0)->text(5), QStringLiteral("desk"));
        seen = true;
        dlg->reject();
    });
    Control<QAction>(page, "m_actHistory")->trigger();
    QVERIFY(seen);
    QVERIFY(reporter.messages.isEmpty());
    LetGo(*store);
}

// Closed while the store is asked: its answer, warning and all, goes nowhere.
void TestStoreThreads::historyClosedBeforeTheAnswer()
{
    UiFixture f;
    const auto store = std::make_shared<CBlockingStore>();
    store->listed =
        CResult::Failed(QStringLiteral("База данных x не отвечает"), CReporter::Kind::Warning);
    f.app->m_Store = store;
    CRecordingReporter reporter;
    CPage2 page(*f.app, reporter);
    OnModal<CDlgHistory>([&](CDlgHistory* dlg) {
        QTRY_COMPARE(store->Asked(), 1);
        QTest::mouseClick(Control<QPushButton>(dlg, "m_btnClose"), Qt::LeftButton);
    });
    Control<QAction>(page, "m_actHistory")->trigger();
    QCOMPARE(store->Asked(), 1);
    LetGo(*store);
    QVERIFY(reporter.messages.isEmpty());
}

// The choice is kept at once; the check of a database that takes its time
// runs while the window goes on (it takes the server's connection on its own
// thread), and what it says comes when the server gives up, with the
// store's own words for the copies meanwhile.
void TestStoreThreads::chosenStoreCheckedOffTheWindowThread()
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        QSKIP("no PostgreSQL driver for Qt (libqt6sql6-psql)");
    CSilentServer server;
    QVERIFY(server.Listening());
    QTemporaryDir dir;
    CDravoApp app(CSimProcess::BinDir(), {dir.filePath(QStringLiteral("*"))});
    app.m_BackupDir = dir.filePath(QStringLiteral("backups"));
    CRecordingReporter reporter;
    CDravoDlg wizard(app, reporter);
    qsizetype saidWhenConnected = -1;
    server.onConnection = [&] { saidWhenConnected = reporter.messages.size(); };

    wizard.ChooseStore(server.Url());
    QCOMPARE(app.m_Store->Where(), server.Url());
    QTRY_COMPARE(server.Connections(), 1);
    // The store was still being asked when the window took the connection.
    QCOMPARE(saidWhenConnected, 0);
    QVERIFY(reporter.messages.isEmpty());
    server.HangUp();
    QTRY_COMPARE(reporter.messages.size(), 1);
    QCOMPARE(reporter.messages[0].kind, CReporter::Kind::Warning);
    QVERIFY2(reporter.messages[0].text.contains(QStringLiteral("не отвечает")) &&
                 reporter.messages[0].text.contains(
                     QStringLiteral("Пока база не отвечает, копии сохраняются на этой станции в %1")
                         .arg(app.m_BackupDir)),
             qPrintable(reporter.messages[0].text));
}

QTEST_MAIN(TestStoreThreads)
#include "tst_storethreads.moc"
