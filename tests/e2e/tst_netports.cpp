// The window with converters behind ser2net: a network port of the kept list
// found and read beside the local ports, the list edited from the context
// menu, and a server that cannot be reached shown with its reason.

#include "WizardRig.h"
#include "support/ImageBytes.h"
#include "support/ModalDialogs.h"
#include "support/Ser2NetProcess.h"
#include "wizard/NetPortsDlg.h"

#include "app/WindowSettings.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

class TestNetPorts : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (CSer2NetProcess::Program().isEmpty())
            QSKIP(qPrintable(CSer2NetProcess::Missing()));
        CWindowSettings().SetNetPorts({});
    }
    void cleanup() { CWindowSettings().SetNetPorts({}); }

    // A network port of the list is searched beside the local ones, found,
    // chosen, and read by "Далее >>".
    void networkPortFoundAndRead()
    {
        Rig rig;
        rig.AddSim(QStringLiteral("local"), {QStringLiteral("--silent")});
        CSimProcess net;
        QVERIFY(net.Start({QStringLiteral("--device-version"), QStringLiteral("330"),
                           QStringLiteral("--serial"), QStringLiteral("77"),
                           QStringLiteral("--save"), rig.ImagePath(QStringLiteral("net"))}));
        CSer2NetProcess server;
        QString error;
        QVERIFY2(server.Start(net.Port(), CSer2NetProcess::Mode::Rfc2217, &error),
                 qPrintable(error));

        CDravoDlg& w = rig.StartWizard({server.Url()});
        QCOMPARE(rig.Status(), FoundText(server.Url()));
        QCOMPARE(PortStateOf(w, server.Url()), QStringLiteral("прибор ответил, версии 330/5"));
        QCOMPARE(PortStateOf(w, rig.PortPath(QStringLiteral("local"))),
                 QStringLiteral("открыт, прибор не отвечает"));
        QCOMPARE(rig.LinkText(), kConnected);
        QCOMPARE(Control<QComboBox>(w, "m_cbPort")->currentText(), server.Url());

        w.OnOK();
        QVERIFY(rig.InStage2());
        QVERIFY(rig.reporter.messages.isEmpty());
        QCOMPARE(int(rig.app->m_DeviceVersion), 330);
        QCOMPARE(Bytes(rig.app->m_ParamDevice),
                 Bytes(ImageFromFile(rig.ImagePath(QStringLiteral("net")))));
    }

    // A server that refuses the connection: listed with its state, and the
    // reason line says what to do.
    void refusedServerShownWithReason()
    {
        Rig rig;
        const QString refused =
            QStringLiteral("rfc2217://127.0.0.1:%1").arg(CSer2NetProcess::FreePort());
        CDravoDlg& w = rig.StartWizard({refused});
        QCOMPARE(rig.Status(), QStringLiteral("Прибор не обнаружен."));
        QCOMPARE(PortStateOf(w, refused), QStringLiteral("сервер отказал в соединении"));
        const QString reason = Control<QLabel>(w, "m_stReason")->text();
        QVERIFY2(
            reason.startsWith(QStringLiteral("%1: Сервер отказал в соединении.").arg(refused)) &&
                reason.contains(QStringLiteral("ser2net")),
            qPrintable(reason));
    }

    // "Сетевые порты...": an invalid URL is not taken; a valid one is kept in
    // the settings and searched at once.
    void listEditedFromTheMenu()
    {
        Rig rig;
        CSimProcess net;
        QVERIFY(net.Start({QStringLiteral("--device-version"), QStringLiteral("331")}));
        CSer2NetProcess server;
        QString error;
        QVERIFY2(server.Start(net.Port(), CSer2NetProcess::Mode::Raw, &error), qPrintable(error));
        CDravoDlg& w = rig.StartWizard();
        QCOMPARE(rig.Status(), QStringLiteral("Прибор не обнаружен."));

        bool seen = false;
        OnModal<CNetPortsDlg>([&](CNetPortsDlg* dlg) {
            seen = true;
            auto* edit = Control<QLineEdit>(dlg, "m_edUrl");
            auto* list = Control<QListWidget>(dlg, "m_lstPorts");
            edit->setText(QStringLiteral("tcp://box:1"));
            QVERIFY(!dlg->OnAdd());
            QVERIFY(Control<QLabel>(dlg, "m_stError")
                        ->text()
                        .contains(QStringLiteral("неизвестная схема")));
            QCOMPARE(list->count(), 0);
            edit->setText(server.Url());
            QTest::mouseClick(Control<QPushButton>(dlg, "m_btnAdd"), Qt::LeftButton);
            QCOMPARE(dlg->Ports(), QStringList{server.Url()});
            QTest::mouseClick(Control<QPushButton>(dlg, "m_btnOk"), Qt::LeftButton);
        });
        w.OnNetPorts();
        QVERIFY(seen);
        QCOMPARE(CWindowSettings().NetPorts(), QStringList{server.Url()});
        QCOMPARE(rig.app->m_NetPorts, QStringList{server.Url()});
        QTRY_COMPARE_WITH_TIMEOUT(rig.Status(), FoundText(server.Url()), 20000);
        QCOMPARE(int(rig.app->m_DeviceVersion), 331);
    }
};

QTEST_MAIN(TestNetPorts)
#include "tst_netports.moc"
