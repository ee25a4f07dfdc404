#pragma once

#include "model/Result.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The exchange log: the recent trace of the serial line, to look at and to
// save into a file for a support request.
class CTraceDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CTraceDlg(QWidget* parent = nullptr);

    static QString MenuText(); // the item that opens it

    // Shows the trace as it is now.
    void Refresh();
    // Writes what is shown to `path`; false with `error` when it cannot.
    CResult SaveTo(const QString& path) const;
    // Asks for a file and saves; a failure is said in a message box.
    void OnSave();

private:
    // Controls, each named as its member (tests find them by that name).
    QPlainTextEdit* m_Text = nullptr;
    QPushButton* m_btnRefresh = nullptr;
    QPushButton* m_btnSave = nullptr;
    QPushButton* m_btnClose = nullptr;
};
