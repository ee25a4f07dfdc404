#pragma once

#include "OperationState.h"
#include "WizardView.h"
#include "model/ConverterIdentity.h"
#include "model/Language.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <memory>

class CDravoApp;
class CHotplugWatcher;
class CLinkRunner;
class CPage1;
class CPage2;
class CReporter;
class CServiceMenu;
class CTitlePage;
class CWizardFlow;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

// The main window: a two-stage wizard. Stage 1 finds the converter and reads
// it, stage 2 edits the parameters and writes them back. Both pages are made
// at the start, and the first search runs before the window is first shown.
// Device I/O runs on the link thread; the roads of Next and Write are the
// flow's (CWizardFlow), which this window shows and asks for.
class CDravoDlg : public QDialog, private IWizardView
{
    Q_OBJECT

public:
    CDravoDlg(CDravoApp& app, CReporter& reporter, QWidget* parent = nullptr);
    ~CDravoDlg() override;

    using Notice = COperationState::Notice;

    // Next in stage 1, Write in stage 2.
    void OnOK();
    void OnBack();
    // Exit: ends the wizard, after a running operation has ended.
    void OnCancel();
    // A device arrived or was removed: search again, in either stage.
    void OnDeviceChange(Notice notice);
    void OnAbout();
    // The service entries (CServiceMenu) of the context menu and of the
    // "Сервис" button: the exchange log, the network ports, the about box,
    // the store and the language for the next start.
    void FillContextMenu(QMenu& menu);
    void OnNetPorts();
    void ChooseLanguage(Language::Code code);
    void OnStore();
    void ChooseStore(const QString& address);

    void ShowLinkState() override;
    void ShowStageTitle();
    void SetButtons(bool enableBack, const QString& nextCaption);

    static QStringList StageTitles();
    // The window's title: the program's name, and that it is a demo when it is.
    static QString WindowTitle(bool demo);
    // What the program says, and exits, when it is started without a display.
    static QString NoDisplayText();

    int m_Stage = -1;
    QList<QWidget*> m_Pages;
    QStringList m_Titles;
    QString m_LinkPictureName; // the picture the indicator shows
    CLinkRunner* m_Link = nullptr;
    CHotplugWatcher* m_Hotplug = nullptr;
    // The converter that stage 2's image was read from: Write goes to it and
    // to no other without the user's yes. A search in stage 2 leaves it be.
    const CReadConverter& ReadConverter() const;

signals:
    // The about box is open (for whoever wants to look at it).
    void aboutShown(QDialog* about);
    // The network ports' dialog is up (for tests, as aboutShown).
    void netPortsShown(QDialog* dialog);

public slots:
    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Controls, each named as its member (tests find them by that name).
    CTitlePage* m_Title = nullptr; // 1006
    QFrame* m_PageFrame = nullptr; // 1005
    QLabel* m_Picture = nullptr;   // 1004
    CPage1* m_Page1 = nullptr;
    CPage2* m_Page2 = nullptr;
    QLabel* m_LinkPicture = nullptr;  // 1037
    QLabel* m_LinkText = nullptr;     // 1038
    QPushButton* m_btnNext = nullptr; // 1
    QPushButton* m_btnBack = nullptr; // 1003
    QPushButton* m_btnExit = nullptr; // 2
    QToolButton* m_btnAbout = nullptr;
    QToolButton* m_btnService = nullptr; // the service entries, for a mouse

    void AddPage(QWidget* page, const QString& title);
    void ShowPage(int stage);

    // What the flow asks of the window.
    std::optional<QString> ChosenPort() override;
    bool SavePage() override;
    bool CheckPage() override;
    void FocusField(ParamRules::ParamField field) override;
    void RefreshPage() override;
    void ShowStage(int stage) override;
    // Idle, running, a held notice, a pending exit, ended: the link runner's.
    COperationState& Ops() const;

    CDravoApp& m_App;
    CReporter& m_Reporter;
    std::unique_ptr<CWizardFlow> m_Flow;
    std::unique_ptr<CServiceMenu> m_Service;
};
