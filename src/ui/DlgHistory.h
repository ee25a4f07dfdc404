#pragma once

#include "model/ParamDravo.h"
#include "model/Store.h"

#include <QDialog>
#include <QList>
#include <QString>

class CDravoApp;
class QLabel;
class QPushButton;
class QTreeWidget;

// "История...": the copies kept of the converter that was read, newest first,
// whichever station of the store made them, when the same image was read
// again last, with what each is and how many of the page's values loading it
// would change. A copy dated past this clock is marked, and the newest that
// can be loaded and is not is chosen at first. "Загрузить" closes the dialog
// with the chosen copy. It opens at once while the store is asked, saying
// so, and lists the copies when they come (ShowCopies).
class CDlgHistory : public QDialog
{
    Q_OBJECT

public:
    // `page`: the image the page would write now, for the count of changes.
    // Without copies it waits for them.
    CDlgHistory(const CDravoApp& app, const CParamDravo& page, QWidget* parent = nullptr);
    CDlgHistory(const CDravoApp& app, const CParamDravo& page, QList<IStore::Copy> copies,
                QWidget* parent = nullptr);

    // The store's copies of the unit, oldest first, as it gives them.
    void ShowCopies(QList<IStore::Copy> copies);

    // The copy chosen with "Загрузить", and its name for messages: its file,
    // or the station and time of a database's copy.
    CParamDravo m_Selected;
    QString m_SelectedName;

public slots:
    void accept() override;

private:
    // Controls, each named as its member (tests find them by that name).
    QTreeWidget* m_lstCopies = nullptr;
    QLabel* m_stEmpty = nullptr;
    QPushButton* m_btnLoad = nullptr;
    QPushButton* m_btnClose = nullptr;

    void AddCopy(const IStore::Copy& copy);
    const CDravoApp& m_App;
    const CParamDravo m_Page;
    QList<IStore::Copy> m_Copies; // newest first, as listed
    QDateTime m_Now;              // UTC, when they were listed
};
