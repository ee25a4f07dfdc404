#include "DravoDlg.h"

#include "AboutDlg.h"
#include "LinkRunner.h"
#include "Page1.h"
#include "Page2.h"
#include "Pictures.h"
#include "ServiceMenu.h"
#include "TitlePage.h"
#include "WizardFlow.h"
#include "app/DravoApp.h"
#include "link/DeviceMessages.h"
#include "link/HotplugWatcher.h"
#include "link/PortStatus.h"
#include "model/ConverterIdentity.h"
#include "model/Language.h"
#include "model/ParamRules.h"
#include "model/Reporter.h"
#include "ui/DataExchange.h"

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
QString DemoText()
{
    return CDravoDlg::tr("демонстрация");
}

} // namespace

QString CDravoDlg::NoDisplayText()
{
    return tr("нужен графический экран (DISPLAY не задан); без экрана запустите программу через "
              "xvfb-run -a dravo-configurator или используйте dravo-cli.");
}

QString CDravoDlg::WindowTitle(bool demo)
{
    // The program's name last, as the desktop names a window after what it
    // shows (it adds the name itself to a title that does not end with it).
    return demo ? tr("демонстрация — %1").arg(DeviceMessages::AppCaption())
                : DeviceMessages::AppCaption();
}

QStringList CDravoDlg::StageTitles()
{
    return {tr("Этап 1\tПодключение прибора и чтение настроек"),
            tr("Этап 2\tНастройка параметров и запись в прибор")};
}

CDravoDlg::CDravoDlg(CDravoApp& app, CReporter& reporter, QWidget* parent)
    : QDialog(parent), m_App(app), m_Reporter(reporter),
      m_Service(std::make_unique<CServiceMenu>(app, reporter, *this))
{
    setWindowTitle(WindowTitle(m_App.m_Demo));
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

    // The service entries, otherwise only behind a right click, above it.
    m_btnService = new QToolButton(m_Picture);
    m_btnService->setObjectName(QStringLiteral("m_btnService"));
    m_btnService->setText(CServiceMenu::ButtonText() + QStringLiteral(" ▾"));
    m_btnService->setAutoRaise(true);
    m_btnService->setCursor(Qt::PointingHandCursor);
    // The arrow in the text: the style's own indicator overlaps it on the banner.
    m_btnService->setStyleSheet(m_btnAbout->styleSheet() +
                                QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    m_btnService->setPopupMode(QToolButton::InstantPopup);
    auto* serviceMenu = new QMenu(m_btnService);
    serviceMenu->setObjectName(QStringLiteral("m_mnuService"));
    // Filled as it opens: the language checked is the one kept by then.
    connect(serviceMenu, &QMenu::aboutToShow, this, [this, serviceMenu] {
        serviceMenu->clear();
        FillContextMenu(*serviceMenu);
    });
    m_btnService->setMenu(serviceMenu);
    m_btnService->adjustSize();
    m_btnService->move((m_Picture->width() - m_btnService->width()) / 2,
                       m_btnAbout->y() - m_btnService->height() - DluY(this, 3));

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
    IWizardView& view = *this;
    m_Flow = std::make_unique<CWizardFlow>(m_App, m_Reporter, *m_Link, view);
    m_Page2->SetReadConverter(&m_Flow->ReadConverter());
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
    m_Flow->EnterStage1();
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
    // The unit and the marks first: where space runs out, the end of a long
    // port path goes, never the warning of an interrupted write.
    const CReadConverter& read = ReadConverter();
    QString note;
    if (m_Stage == 1)
        note = m_Flow->HoldsInterruptedWrite()
                   ? tr("прибор %1 · прервана запись · %2").arg(read.Unit(), read.port)
                   : tr("прибор %1 · %2").arg(read.Unit(), read.port);
    // A demo says so in every stage, first: it is what matters most.
    if (m_App.m_Demo)
        note = note.isEmpty() ? DemoText() : DemoText() + QStringLiteral(" · ") + note;
    m_Title->SetNote(note);
}

void CDravoDlg::FillContextMenu(QMenu& menu)
{
    m_Service->Fill(menu);
}

void CDravoDlg::OnNetPorts()
{
    m_Service->OnNetPorts();
}

void CDravoDlg::ChooseLanguage(Language::Code code)
{
    m_Service->ChooseLanguage(code);
}

void CDravoDlg::OnStore()
{
    m_Service->OnStore();
}

void CDravoDlg::ChooseStore(const QString& address)
{
    m_Service->ChooseStore(address);
}

void CDravoDlg::ShowPage(int stage)
{
    m_Stage = stage;
    for (int i = 0; i < m_Pages.size(); ++i) {
        if (i != stage)
            m_Pages[i]->hide();
    }
    m_Pages.value(stage)->show();
}

void CDravoDlg::ShowStage(int stage)
{
    ShowPage(stage);
    if (stage == 1)
        SetButtons(true, WriteCaption());
    else
        SetButtons(false, NextCaption());
    ShowStageTitle();
}

const CReadConverter& CDravoDlg::ReadConverter() const
{
    return m_Flow->ReadConverter();
}

std::optional<QString> CDravoDlg::ChosenPort()
{
    if (!m_Page1->UpdateData(true))
        return std::nullopt;
    return m_Page1->m_SelPort;
}

bool CDravoDlg::SavePage()
{
    return m_Page2->SaveData();
}

bool CDravoDlg::CheckPage()
{
    return m_Page2->CheckParams();
}

void CDravoDlg::FocusField(ParamRules::ParamField field)
{
    m_Page2->FocusField(field);
}

void CDravoDlg::RefreshPage()
{
    m_Page2->FillDacModeList();
    m_Page2->LoadData();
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

void CDravoDlg::OnOK()
{
    if (!Ops().IsIdle())
        return;
    // One operation from the request to the last message, so that device
    // notices and the exit wait for the whole road.
    COperationState::Operation operation(Ops());
    if (m_Flow->Stage() == 1)
        m_Flow->Write();
    else
        m_Flow->Next();
}

void CDravoDlg::accept()
{
    OnOK();
}

void CDravoDlg::OnBack()
{
    if (!Ops().IsIdle())
        return;
    m_Flow->Back();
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

COperationState& CDravoDlg::Ops() const
{
    return m_Link->Ops();
}
