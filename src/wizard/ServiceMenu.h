#pragma once

#include "model/Language.h"

#include <QCoreApplication>
#include <QString>

class CDravoApp;
class CDravoDlg;
class CReporter;
class QMenu;

// The window's service entries: the exchange log, the network ports, the
// about box, the store of the copies and the language of the next start. The
// same entries fill the window's context menu and the menu of its "Сервис"
// button, so that a mouse finds them without a right click. In a demo the
// network ports and the store, which are the real converters' settings, are
// shown but not offered.
class CServiceMenu
{
    Q_DECLARE_TR_FUNCTIONS(CServiceMenu)

public:
    CServiceMenu(CDravoApp& app, CReporter& reporter, CDravoDlg& window);

    // The entries (the language that the next start will use is checked).
    void Fill(QMenu& menu);
    // The list of network ports; a changed list is kept and searched at once.
    void OnNetPorts();
    // Keeps `code` for the next start and says so.
    void ChooseLanguage(Language::Code code);
    // "Хранилище копий...": the dialog, then ChooseStore with its choice.
    void OnStore();
    // Uses the store `address` names from now on, keeps the choice for the next
    // start and says whether the store answers.
    void ChooseStore(const QString& address);

    // The caption of the window's menu button.
    static QString ButtonText();

private:
    CDravoApp& m_App;
    CReporter& m_Reporter;
    CDravoDlg& m_Window;
};
