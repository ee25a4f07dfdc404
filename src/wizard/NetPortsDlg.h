#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The window's list of network ports: converters behind serial device
// servers (rfc2217://HOST:PORT, socket://HOST:PORT), searched beside the
// local ports on every search. Only valid port URLs go into the list.
class CNetPortsDlg : public QDialog
{
    Q_OBJECT

public:
    CNetPortsDlg(const QStringList& ports, QWidget* parent = nullptr);

    static QString MenuText(); // the item that opens it

    // The list as it is now.
    QStringList Ports() const;
    // Adds what the edit field holds; an invalid URL is said under the field
    // and not added. True when it was added (or was there already).
    bool OnAdd();
    void OnRemove();

private:
    void UpdateButtons();

    // Controls, each named as its member (tests find them by that name).
    QLineEdit* m_edUrl = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QListWidget* m_lstPorts = nullptr;
    QPushButton* m_btnRemove = nullptr;
    QLabel* m_stError = nullptr;
    QPushButton* m_btnOk = nullptr;
};
