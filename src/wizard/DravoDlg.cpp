#include "DravoDlg.h"

#include "AboutDlg.h"
#include "LinkRunner.h"
#include "NetPortsDlg.h"
#include "Page1.h"
#include "Page2.h"
#include "Pictures.h"
#include "TitlePage.h"
#include "TraceDlg.h"
#include "app/DravoApp.h"
#include "link/DeviceMessages.h"
#include "link/HotplugWatcher.h"
#include "link/PortStatus.h"
#include "model/ConverterIdentity.h"
#include "model/Language.h"
#include "model/NetPortList.h"
#include "model/ParamRules.h"
#include "model/Reporter.h"
#include "store/PgAddress.h"
#include "store/StoreChoice.h"
#include "ui/DataExchange.h"
#include "ui/DlgStore.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <utility>

using DataExchange::DluX;
using DataExchange::DluY;

namespace {

// Made when shown, never before the language is installed.
QString NextCaption()
{
    return CDravoDlg::tr("Далее >>");
}
QString WriteCaption()
{
    return CDravoDlg::tr("Записать");
}
QString BackCaption()
{
    return CDravoDlg::tr("<< Назад");
}
QString ExitCaption()
{
    return CDravoDlg::tr("Выход");
}
const QSize kLinkPictureSize(32, 28);

} // namespace

QString CDravoDlg::NoDisplayText()
{
    return tr("нужен графический экран (DISPLAY не задан); без экрана запустите программу через "
              "xvfb-run -a dravo-configurator или используйте dravo-cli.");
}

QStringList CDravoDlg::StageTitles()
{
    return {tr("Этап 1\tПодключение прибора и чтение настроек"),
            tr("Этап 2\tНастройка параметров и запись в прибор")};
}

CDravoDlg::CDravoDlg(CDravoApp& app, CReporter& reporter, QWidget* parent)
    : QDialog(parent), m_App(app), m_Reporter(reporter)
{
    setWindowTitle(DeviceMessages::AppCaption());
    setWindowIcon(Pictures::ProgramIcon());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    const auto place = [this](QWidget* w, int x, int y, int cx, int cy) {
        w->setGeometry(DluX(this, x), DluY(this, y), DluX(this, cx), DluY(this, cy));
    };

    m_Picture = new QLabel(this);
    m_Picture->setObjectName(QStringLiteral("m_Picture"));
    m_Picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    place(m_Picture, 1, 1, 85, 198);
    m_Picture->setPixmap(
        Pictures::RenderBanner(m_Picture->contentsRect().size(), devicePixelRatioF()));

    // Linux has no system menu to extend: the about box is one click away on
    // the banner, on F1, and in the window's context menu.
    m_btnAbout = new QToolButton(m_Picture);
    m_btnAbout->setObjectName(QStringLiteral("m_btnAbout"));
    m_btnAbout->setText(tr("О программе"));
    m_btnAbout->setToolTip(QString(CAboutDlg::MenuText()).remove(QLatin1Char('&')));
    m_btnAbout->setAutoRaise(true);
    m_btnAbout->setCursor(Qt::PointingHandCursor);
    m_btnAbout->setStyleSheet(QStringLiteral(
        "QToolButton { color: white; border: 1px solid rgba(255,255,255,90); border-radius: 3px;"
        " background: transparent; padding: 2px 6px; }"
        "QToolButton:hover { background: rgba(255,255,255,45); }"));
    m_btnAbout->adjustSize();
    m_btnAbout->move((m_Picture->width() - m_btnAbout->width()) / 2,
                     m_Picture->height() - m_btnAbout->height() - DluY(this, 5));
    connect(m_btnAbout, &QToolButton::clicked, this, &CDravoDlg::OnAbout);

    m_Title = new CTitlePage(this);
    m_Title->setObjectName(QStringLiteral("m_Title"));
    place(m_Title, 90, 2, 298, 13);

    m_PageFrame = new QFrame(this);
    m_PageFrame->setObjectName(QStringLiteral("m_PageFrame"));
    m_PageFrame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    place(m_PageFrame, 90, 16, 297, 158);

    auto* line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    place(line, 91, 176, 297, 2);

    m_LinkPicture = new QLabel(this);
    m_LinkPicture->setObjectName(QStringLiteral("m_LinkPicture"));
    m_LinkPicture->setAlignment(Qt::AlignCenter);
    m_LinkPicture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    place(m_LinkPicture, 90, 180, 21, 17);
    // The picture is shown at its own size, whatever the font makes of the box.
    m_LinkPicture->resize(m_LinkPicture->size().expandedTo(kLinkPictureSize + QSize(4, 4)));
    m_LinkText = new QLabel(this);
    m_LinkText->setObjectName(QStringLiteral("m_LinkText"));
    m_LinkText->setWordWrap(true);
    m_LinkText->setGeometry(m_LinkPicture->geometry().right() + DluX(this, 3), DluY(this, 180),
                            DluX(this, 173 - 3) - m_LinkPicture->geometry().right() - DluX(this, 3),
                            DluY(this, 18));
    m_LinkText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_btnBack = new QPushButton(BackCaption(), this);
    m_btnBack->setObjectName(QStringLiteral("m_btnBack"));
    place(m_btnBack, 173, 181, 63, 18);
    m_btnNext = new QPushButton(NextCaption(), this);
    m_btnNext->setObjectName(QStringLiteral("m_btnNext"));
    place(m_btnNext, 244, 181, 63, 18);
    m_btnNext->setDefault(true);
    m_btnExit = new QPushButton(tr("Отмена"), this);
    m_btnExit->setObjectName(QStringLiteral("m_btnExit"));
    place(m_btnExit, 324, 181, 63, 18);
    connect(m_btnNext, &QPushButton::clicked, this, &CDravoDlg::OnOK);
    connect(m_btnBack, &QPushButton::clicked, this, &CDravoDlg::OnBack);
    connect(m_btnExit, &QPushButton::clicked, this, &CDravoDlg::OnCancel);

    setFixedSize(DluX(this, 392), DluY(this, 202));
    // Centred before the first search, so that its progress window is too.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_Link = new CLinkRunner(this, m_Reporter, this);
    // What waited for an operation's end comes back as if it had just come.
    connect(&Ops(), &COperationState::noticeDue, this, &CDravoDlg::OnDeviceChange);
    connect(&Ops(), &COperationState::exitDue, this, &CDravoDlg::OnCancel);

    // Watching starts before the first search: what changes during it is
    // held and searched for afterwards.
    m_Hotplug = new CHotplugWatcher(m_App.m_PortPatterns, this);
    connect(m_Hotplug, &CHotplugWatcher::deviceArrived, this,
            [this] { OnDeviceChange(Notice::Arrived); });
    connect(m_Hotplug, &CHotplugWatcher::deviceRemoved, this,
            [this] { OnDeviceChange(Notice::Removed); });

    m_Page1 = new CPage1(m_App, *m_Link, this);
    m_Page1->setObjectName(QStringLiteral("m_Page1"));
    m_Page2 = new CPage2(m_App, m_Reporter, this);
    m_Page2->setObjectName(QStringLiteral("m_Page2"));
    m_Page2->SetReadConverter(&m_Read);
    connect(m_Page1, &CPage1::linkStateChanged, this, &CDravoDlg::ShowLinkState);
    connect(m_Page1, &CPage1::searchRequested, this, [this] { OnDeviceChange(Notice::Arrived); });
    AddPage(m_Page1, StageTitles().at(0));
    AddPage(m_Page2, StageTitles().at(1));
    // Inside the etched frame, which stays visible around the page.
    const QRect area = m_PageFrame->geometry().adjusted(2, 2, -2, -2);
    for (QWidget* page : m_Pages) {
        page->hide();
        page->setGeometry(area);
    }
    m_LinkPictureName = Pictures::kLinkOff;
    m_LinkPicture->setPixmap(
        Pictures::Render(Pictures::kLinkOff, kLinkPictureSize, devicePixelRatioF()));
    m_LinkText->setText(tr("Прибор не подключен"));

    m_Page1->OnInitDialog();
    m_Stage = -1;
    OnOK();
    SetButtons(false, m_Pages.size() > 1 ? NextCaption() : WriteCaption());
    ShowLinkState();
}

CDravoDlg::~CDravoDlg()
{
    // An operation still running ends first; the port is closed on its thread.
    m_Link->Shutdown();
}

void CDravoDlg::AddPage(QWidget* page, const QString& title)
{
    m_Pages << page;
    m_Titles << title;
}

void CDravoDlg::SetButtons(bool enableBack, const QString& nextCaption)
{
    m_btnBack->setEnabled(enableBack);
    m_btnNext->setEnabled(true);
    m_btnExit->setEnabled(true);
    m_btnBack->setText(BackCaption());
    m_btnNext->setText(nextCaption);
    m_btnExit->setText(ExitCaption());
}

void CDravoDlg::ShowStageTitle()
{
    m_Title->SetText(m_Titles.value(m_Stage));
    // Stage 2 says which converter it edits: with several on the bench the
    // page alone does not tell them apart.
    // The unit first: where space runs out, the end of a long port path goes.
    m_Title->SetNote(m_Stage == 1
                         ? tr("прибор %1 · %2").arg(UnitFingerprint(m_Read.device), m_Read.port)
                         : QString());
}

void CDravoDlg::ShowStage(int stage)
{
    m_Stage = stage;
    for (int i = 0; i < m_Pages.size(); ++i) {
        if (i != stage)
            m_Pages[i]->hide();
    }
    m_Pages.value(stage)->show();
}

void CDravoDlg::EnterStage1()
{
    ShowStage(0);
    SetButtons(false, NextCaption());
    ShowStageTitle();
}

void CDravoDlg::ShowLinkState()
{
    const bool connected = m_App.m_Connected == 1;
    m_LinkPictureName = connected ? Pictures::kLinkOn : Pictures::kLinkOff;
    m_LinkPicture->setPixmap(
        Pictures::Render(m_LinkPictureName, kLinkPictureSize, devicePixelRatioF()));
    m_LinkText->setText(connected ? tr("Прибор подключен") : tr("Прибор не подключен"));
    m_LinkPicture->repaint();
}

void CDravoDlg::Fail(const QString& text, const QString& details)
{
    m_Reporter.ReportDetailed(DeviceMessages::AppCaption(), text, details, CReporter::Kind::Error);
    m_App.m_Connected = 0;
    ShowLinkState();
}

void CDravoDlg::OnOK()
{
    if (!Ops().IsIdle())
        return;
    COperationState::Operation operation(Ops());

    if (m_Stage == -1) {
        EnterStage1();
        return;
    }

    if (m_Stage == 0) {
        if (!m_Page1->UpdateData(true))
            return;
        CLinkRequest request;
        request.kind = CLinkRequest::Kind::OpenAndRead;
        request.port = m_Page1->m_SelPort;
        request.deviceVersion = m_App.m_DeviceVersion;
        request.loaderVersion = m_App.m_LoaderVersion;
        request.device = m_App.m_ParamDevice;
        request.work = m_App.m_ParamWork;
        request.store = m_App.Store();
        const CLinkResult r = m_Link->Run(request);
        if (r.versionsRead) {
            m_App.m_DeviceVersion = r.deviceVersion;
            m_App.m_LoaderVersion = r.loaderVersion;
        }
        switch (r.failure) {
        case CLinkResult::Failure::Open:
            Fail(DeviceMessages::OpenFailed(), PortStatusText::Reason(r.openStatus));
            return;
        case CLinkResult::Failure::Versions:
            Fail(DeviceMessages::VersionsFailed());
            return;
        case CLinkResult::Failure::Image:
        case CLinkResult::Failure::Write:
            Fail(DeviceMessages::ImageReadFailed());
            return;
        case CLinkResult::Failure::None:
            break;
        }
        m_App.m_ParamDevice = r.device;
        m_App.m_ParamWork = r.work;
        m_App.DeriveSensorIndex();
        m_Read.port = request.port;
        m_Read.deviceVersion = r.deviceVersion;
        m_Read.loaderVersion = r.loaderVersion;
        m_Read.device = r.device;
        // The page shows the image just read before it is shown: its own
        // show handler saves the fields first.
        m_Page2->FillDacModeList();
        m_Page2->LoadData();
        m_App.m_Connected = 1;
        ShowLinkState();
        ShowStage(1);
        SetButtons(true, WriteCaption());
        ShowStageTitle();
        return;
    }

    OnWrite();
}

// Write: the page's checks, then the core's road to the converter that was
// read (or, with the user's yes, to the one now in its place, read whole
// first): its own rules, the image, its proof by reading back.
void CDravoDlg::OnWrite()
{
    if (!m_Page2->SaveData())
        return;
    if (!m_Page2->CheckParams())
        return;

    // At most twice: after the user's yes the road runs again, and checks
    // again that the converter it was said about is still there.
    for (;;) {
        MergeDeviceData(m_App.m_ParamWork, m_Read.device);
        m_App.DeriveSensorIndex();
        CLinkRequest request;
        request.kind = CLinkRequest::Kind::Write;
        request.portPatterns = m_App.m_PortPatterns;
        request.netPorts = m_App.m_NetPorts;
        request.deviceVersion = m_Read.deviceVersion;
        request.loaderVersion = m_Read.loaderVersion;
        request.write.read = m_Read;
        request.write.work = m_App.m_ParamWork;
        request.write.sensors = m_App.m_Sensors;
        request.store = m_App.Store();
        const CLinkResult r = m_Link->Run(request);
        const SafeWrite::Result& w = r.written;
        // A rejection carries the converter's versions.
        m_App.m_DeviceVersion = r.deviceVersion;
        m_App.m_LoaderVersion = r.loaderVersion;
        switch (w.outcome) {
        case SafeWrite::Outcome::Other:
            if (!TakeOtherConverter(w.found))
                return;
            continue;
        case SafeWrite::Outcome::Refused:
            // The page checks first; this is the core's last word on what
            // the page let through.
            m_Reporter.Report(QString(), w.check.text, CReporter::Kind::Warning);
            m_Page2->FocusField(w.check.focus);
            return;
        case SafeWrite::Outcome::Interrupted:
            // The program is ending: nothing was sent, nothing to say.
            return;
        case SafeWrite::Outcome::NotWritten:
            // A converter that refused the image has said why, with its
            // versions, in the one message the user gets.
            if (!w.refusal.isEmpty()) {
                m_Reporter.Report(QString(), w.refusal, CReporter::Kind::Error);
                return;
            }
            [[fallthrough]];
        case SafeWrite::Outcome::Absent:
        case SafeWrite::Outcome::ReadBackFailed:
        case SafeWrite::Outcome::Differs:
        case SafeWrite::Outcome::Unchecked:
            // The line knows more than the message's list of causes: what
            // it saw, and whether anything reached the converter.
            if (w.fault == IDeviceChannel::LineFault::Gone) {
                m_App.m_Connected = 0;
                ShowLinkState();
            }
            m_Reporter.ReportDetailed(DeviceMessages::AppCaption(), SafeWrite::OutcomeMessage(w),
                                      SafeWrite::OutcomeDetails(w), CReporter::Kind::Error);
            return;
        case SafeWrite::Outcome::Proved:
            break;
        }
        // The same converter, perhaps under another port name.
        m_Read.port = w.found.port;
        m_App.m_ParamWork = w.written;
        m_App.m_ParamDevice = r.device;
        m_Read.device = r.device;
        m_Reporter.Report(DeviceMessages::AppCaption(), DeviceMessages::Written(),
                          CReporter::Kind::Information);
        EnterStage1();
        return;
    }
}

// Another converter answers where the one that was read was. Only with the
// user's yes does the image go there: that converter is read whole first
// (and a copy of it kept), so that the page, its marks and the checks
// belong to it, and the page's checks must pass for it.
bool CDravoDlg::TakeOtherConverter(const SafeWrite::Found& found)
{
    if (!m_Reporter.Ask(
            DeviceMessages::AppCaption(),
            DeviceMessages::OtherConverterQuestion(found.port, UnitFingerprint(m_Read.device),
                                                   UnitFingerprint(found.device),
                                                   found.deviceVersion, found.loaderVersion)))
        return false;
    CLinkRequest request;
    request.kind = CLinkRequest::Kind::OpenAndRead;
    request.port = found.port;
    request.deviceVersion = found.deviceVersion;
    request.loaderVersion = found.loaderVersion;
    request.device = found.device;
    request.work = m_App.m_ParamWork;
    request.store = m_App.Store();
    const CLinkResult r = m_Link->Run(request);
    if (!r.ok) {
        Fail(DeviceMessages::ImageReadFailed());
        return false;
    }
    // The yes was for the converter in the question, not for whatever
    // answers there now.
    const CReadConverter asked{found.port, found.deviceVersion, found.loaderVersion, found.device};
    if (!SafeWrite::SameConverter(asked, r.deviceVersion, r.loaderVersion, r.device)) {
        m_Reporter.Report(DeviceMessages::AppCaption(),
                          DeviceMessages::ConverterChangedAgain(found.port),
                          CReporter::Kind::Error);
        return false;
    }
    m_Read = {found.port, r.deviceVersion, r.loaderVersion, r.device};
    ShowStageTitle();
    m_App.m_ParamDevice = r.device;
    m_App.m_DeviceVersion = r.deviceVersion;
    m_App.m_LoaderVersion = r.loaderVersion;
    // The page's values stay; the converter's own bytes are its own.
    MergeDeviceData(m_App.m_ParamWork, r.device);
    m_App.DeriveSensorIndex();
    // The page now offers what this converter permits, and marks what a
    // write would change in it.
    m_Page2->FillDacModeList();
    m_Page2->LoadData();
    return m_Page2->SaveData() && m_Page2->CheckParams();
}

void CDravoDlg::accept()
{
    OnOK();
}

void CDravoDlg::OnBack()
{
    if (!Ops().IsIdle() || m_Stage != 1)
        return;
    // Nothing is asked and nothing stored: the next Next reads anew.
    EnterStage1();
}

void CDravoDlg::OnCancel()
{
    // Never in the middle of an exchange: the wizard ends when it is over.
    if (!Ops().RequestExit())
        return;
    for (QWidget* page : m_Pages)
        page->hide();
    QDialog::done(QDialog::Rejected);
}

void CDravoDlg::reject()
{
    OnCancel();
}

void CDravoDlg::closeEvent(QCloseEvent* event)
{
    if (Ops().HasEnded()) {
        event->accept();
        return;
    }
    event->ignore();
    OnCancel();
}

void CDravoDlg::OnDeviceChange(Notice notice)
{
    // One search after a running operation; a removal also closes the port.
    if (Ops().Notify(notice))
        m_Page1->SearchDevice(notice == Notice::Removed);
}

void CDravoDlg::OnAbout()
{
    CAboutDlg about(this);
    QTimer::singleShot(0, &about, [this, &about] { emit aboutShown(&about); });
    about.exec();
}

void CDravoDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        OnAbout();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CDravoDlg::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    FillContextMenu(menu);
    menu.exec(event->globalPos());
}

void CDravoDlg::FillContextMenu(QMenu& menu)
{
    menu.addAction(CTraceDlg::MenuText(), this, [this] {
        CTraceDlg log(this);
        log.exec();
    });
    menu.addAction(CNetPortsDlg::MenuText(), this, &CDravoDlg::OnNetPorts);
    menu.addAction(CAboutDlg::MenuText(), this, &CDravoDlg::OnAbout);
    menu.addAction(tr("Хранилище копий..."), this, &CDravoDlg::OnStore)
        ->setObjectName(QStringLiteral("m_actStore"));

    // The language of the next start: the stored choice, else the one in use.
    QMenu* languages = menu.addMenu(tr("Язык"));
    languages->setObjectName(QStringLiteral("languages"));
    const Language::Code next = Language::Parse(Language::Stored()).value_or(Language::Current());
    // Each language by its own name, so that it can be found whatever is shown.
    const std::pair<Language::Code, QString> choices[] = {
        {Language::Code::Russian, QStringLiteral("Русский")},
        {Language::Code::English, QStringLiteral("English")},
    };
    auto* group = new QActionGroup(languages);
    for (const auto& [code, name] : choices) {
        QAction* action = languages->addAction(name, this, [this, code] { ChooseLanguage(code); });
        action->setCheckable(true);
        action->setChecked(code == next);
        group->addAction(action);
    }
}

void CDravoDlg::OnNetPorts()
{
    CNetPortsDlg dialog(m_App.m_NetPorts, this);
    QTimer::singleShot(0, &dialog, [this, &dialog] { emit netPortsShown(&dialog); });
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList ports = NetPortList::Cleaned(dialog.Ports());
    if (ports == m_App.m_NetPorts)
        return;
    NetPortList::Store(ports);
    m_App.m_NetPorts = ports;
    // The list as it is now is searched at once, as after a device event.
    OnDeviceChange(Notice::Arrived);
}

void CDravoDlg::ChooseLanguage(Language::Code code)
{
    Language::Store(code);
    m_Reporter.Report(DeviceMessages::AppCaption(),
                      tr("Язык будет изменён при следующем запуске программы."),
                      CReporter::Kind::Information);
}

void CDravoDlg::OnStore()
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
    CDlgStore dlg(m_App.m_StoreAddress, backupDir, probe, this);
    if (dlg.exec() == QDialog::Accepted)
        ChooseStore(dlg.m_Address);
}

void CDravoDlg::ChooseStore(const QString& address)
{
    const auto store = StoreChoice::Open(address, m_App.m_BackupDir, m_App.m_Sensors);
    if (!store) {
        store.ShowTo(m_Reporter);
        return;
    }
    // An operation running now keeps the store it was given.
    m_App.m_Store = store.Value();
    m_App.m_StoreAddress = address.trimmed();
    StoreChoice::Store(m_App.m_StoreAddress);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const CResultOf<int> checked = m_App.m_Store->Check();
    QApplication::restoreOverrideCursor();
    if (checked) {
        m_Reporter.Report(DeviceMessages::AppCaption(),
                          tr("Копии образов сохраняются в %1.").arg(m_App.m_Store->Where()),
                          CReporter::Kind::Information);
        return;
    }
    const bool database = CPgAddress::Looks(m_App.m_StoreAddress);
    m_Reporter.Report(DeviceMessages::AppCaption(),
                      database ? checked.Message() + QLatin1Char('\n') +
                                     tr("Пока база не отвечает, копии сохраняются на этой "
                                        "станции в %1; «dravo-cli store sync» передаст их.")
                                         .arg(m_App.m_BackupDir)
                               : checked.Message(),
                      CReporter::Kind::Warning);
}

COperationState& CDravoDlg::Ops() const
{
    return m_Link->Ops();
}
