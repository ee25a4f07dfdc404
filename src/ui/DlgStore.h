#pragma once

#include "model/Result.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// "Хранилище копий...": where the copies of every image read or written, and
// the records of provisioning, are kept: a folder on this station (empty: the
// default one) or a plant's database. "Проверить" says whether it answers,
// asking it off the window's thread: the dialog stays usable meanwhile, and
// only the answer for the text as it is now is shown.
// The store itself is known to the caller only: the dialog is given how to
// check a choice's text and how to ask the store it names.
class CDlgStore : public QDialog
{
    Q_OBJECT

public:
    struct Probe
    {
        // Whether the text names a store at all (an address with a password
        // does not); no round trip.
        std::function<CResult(const QString& address)> validate;
        // Asks the store: its schema version (0 for a folder), or why not.
        // Ends within the store's bound (StoreBound); run off the window's
        // thread, so it must hold what it needs by value.
        std::function<CResultOf<int>(const QString& address)> check;
    };

    CDlgStore(const QString& address, const QString& defaultFolder, Probe probe,
              QWidget* parent = nullptr);

    // The choice, trimmed; empty: the default folder.
    QString m_Address;

public slots:
    void accept() override;

private:
    void OnCheck();

    Probe m_Probe;
    // Counts the checks asked for, and the edits since: only the last
    // check's answer is shown, and none after an edit.
    int m_CheckRun = 0;
    // Controls, each named as its member (tests find them by that name).
    QLineEdit* m_edStore = nullptr;
    QPushButton* m_btnCheck = nullptr;
    QLabel* m_stStatus = nullptr;
};
