#include "ServiceMenu.h"

#include "AboutDlg.h"
#include "DravoDlg.h"
#include "NetPortsDlg.h"
#include "TraceDlg.h"
#include "app/Background.h"
#include "app/DravoApp.h"
#include "app/WindowSettings.h"
#include "link/DeviceMessages.h"
#include "model/NetPortList.h"
#include "model/Reporter.h"
#include "store/StoreChoice.h"
#include "ui/DlgStore.h"

#include <QActionGroup>
#include <QMenu>
#include <QTimer>

#include <utility>

CServiceMenu::CServiceMenu(CDravoApp& app, CReporter& reporter, CDravoDlg& window)
    : m_App(app), m_Reporter(reporter), m_Window(window)
{
}

QString CServiceMenu::ButtonText()
{
    return tr("Сервис");
}

void CServiceMenu::Fill(QMenu& menu)
{
    CDravoDlg* window = &m_Window;
    menu.addAction(CTraceDlg::MenuText(), window, [window] {
        CTraceDlg log(window);
        log.exec();
    });
    QAction* netPorts = menu.addAction(CNetPortsDlg::MenuText(), window, [this] { OnNetPorts(); });
    netPorts->setObjectName(QStringLiteral("m_actNetPorts"));
    menu.addAction(CAboutDlg::MenuText(), window, &CDravoDlg::OnAbout);
    QAction* store = menu.addAction(tr("Хранилище копий..."), window, [this] { OnStore(); });
    store->setObjectName(QStringLiteral("m_actStore"));
    // The real converters' settings: a demo neither searches them nor keeps
    // its copies there.
    netPorts->setEnabled(!m_App.m_Demo);
    store->setEnabled(!m_App.m_Demo);

    // The language of the next start: the stored choice, else the one in use.
    QMenu* languages = menu.addMenu(tr("Язык"));
    languages->setObjectName(QStringLiteral("languages"));
    const Language::Code next =
        Language::Parse(CWindowSettings().Language()).value_or(Language::Current());
    // Each language by its own name, so that it can be found whatever is shown.
    const std::pair<Language::Code, QString> choices[] = {
        {Language::Code::Russian, QStringLiteral("Русский")},
        {Language::Code::English, QStringLiteral("English")},
    };
    auto* group = new QActionGroup(languages);
    for (const auto& [code, name] : choices) {
        QAction* action =
            languages->addAction(name, window, [this, code] { ChooseLanguage(code); });
        action->setCheckable(true);
        action->setChecked(code == next);
        group->addAction(action);
    }
}

void CServiceMenu::OnNetPorts()
{
    CNetPortsDlg dialog(m_App.m_NetPorts, &m_Window);
    QTimer::singleShot(0, &dialog, [this, &dialog] { emit m_Window.netPortsShown(&dialog); });
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList ports = NetPortList::Cleaned(dialog.Ports());
    if (ports == m_App.m_NetPorts)
        return;
    CWindowSettings().SetNetPorts(ports);
    m_App.m_NetPorts = ports;
    // The list as it is now is searched at once, as after a device event.
    m_Window.OnDeviceChange(CDravoDlg::Notice::Arrived);
}

void CServiceMenu::ChooseLanguage(Language::Code code)
{
    CWindowSettings().SetLanguage(code);
    m_Reporter.Report(DeviceMessages::AppCaption(),
                      tr("Язык будет изменён при следующем запуске программы."),
                      CReporter::Kind::Information);
}

void CServiceMenu::OnStore()
{
    const QString backupDir = m_App.m_BackupDir;
    const SensorCatalog sensors = m_App.m_Sensors;
    CDlgStore::Probe probe;
    probe.validate = [=](const QString& address) -> CResult {
        return StoreChoice::Open(address, backupDir, sensors);
    };
    probe.check = [=](const QString& address) -> CResultOf<int> {
        const auto store = StoreChoice::Open(address, backupDir, sensors);
        if (!store)
            return {0, store};
        return store.Value()->Check();
    };
    CDlgStore dlg(m_App.m_StoreAddress, backupDir, probe, &m_Window);
    if (dlg.exec() == QDialog::Accepted)
        ChooseStore(dlg.m_Address);
}

void CServiceMenu::ChooseStore(const QString& address)
{
    const auto store = StoreChoice::Open(address, m_App.m_BackupDir, m_App.m_Sensors);
    if (!store) {
        store.ShowTo(m_Reporter);
        return;
    }
    // An operation running now keeps the store it was given.
    m_App.m_Store = store.Value();
    m_App.m_StoreAddress = address.trimmed();
    CWindowSettings().SetStoreAddress(m_App.m_StoreAddress);
    // Asked off this thread: a database that does not answer takes its
    // bound (StoreBound), which the window does not wait out.
    const std::shared_ptr<const IStore> chosen = m_App.m_Store;
    CDravoDlg* window = &m_Window;
    window->setCursor(Qt::BusyCursor);
    Background::Run(
        window, [chosen] { return chosen->Check(); },
        [this, chosen](const CResultOf<int>& checked) {
            // Another choice since then says its own.
            if (m_App.m_Store != chosen)
                return;
            m_Window.unsetCursor();
            if (checked) {
                m_Reporter.Report(DeviceMessages::AppCaption(),
                                  tr("Копии образов сохраняются в %1.").arg(chosen->Where()),
                                  CReporter::Kind::Information);
                return;
            }
            // The store's own words for what becomes of the copies meanwhile.
            const QString whileDown = chosen->WhileDown();
            m_Reporter.Report(DeviceMessages::AppCaption(),
                              whileDown.isEmpty()
                                  ? checked.Message()
                                  : checked.Message() + QLatin1Char('\n') + whileDown,
                              CReporter::Kind::Warning);
        });
}
