#pragma once

#include "model/BackupStore.h"
#include "model/ParamDravo.h"

#include <QDialog>
#include <QList>
#include <QString>

class CDravoApp;
class QLabel;
class QPushButton;
class QTreeWidget;

// "История...": the copies kept of the converter that was read, newest first,
// with what each is and how many of the page's values loading it would
// change. "Загрузить" closes the dialog with the chosen copy's path.
class CDlgHistory : public QDialog
{
    Q_OBJECT

public:
    // `page`: the image the page would write now, for the count of changes.
    CDlgHistory(const CDravoApp& app, const CParamDravo& page, QList<CBackupStore::Entry> copies,
                QWidget* parent = nullptr);

    // The copy chosen with "Загрузить".
    QString m_SelectedPath;

public slots:
    void accept() override;

private:
    // Controls, each named as its member (tests find them by that name).
    QTreeWidget* m_lstCopies = nullptr;
    QLabel* m_stEmpty = nullptr;
    QPushButton* m_btnLoad = nullptr;
    QPushButton* m_btnClose = nullptr;

    void AddCopy(const CDravoApp& app, const CParamDravo& page, const CBackupStore::Entry& copy);
};
