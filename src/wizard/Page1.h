#pragma once

#include "link/DeviceSearch.h"

#include <QString>
#include <QRect>
#include <QWidget>

class CDravoApp;
class CLinkRunner;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

// The page of the first stage: finds the converter by itself. The search
// asks every listed port for the versions (on the link thread); the ports
// that could be opened fill the list in search order, and the last port on
// which a converter answered becomes the chosen one. The user may pick
// another port, which is then opened and asked at once.
class CPage1 : public QWidget
{
    Q_OBJECT

public:
    CPage1(CDravoApp& app, CLinkRunner& link, QWidget* parent = nullptr);

    // Loads the controls from the members, then searches.
    void OnInitDialog();
    // save: controls to members; otherwise members to controls. Nothing here
    // can be unreadable, so it always succeeds.
    bool UpdateData(bool save);
    // The device search; `portRemoved`: a device went away, close the port first.
    void SearchDevice(bool portRemoved = false);
    // The user confirmed a port in the list.
    void OnSelEndOkPort();
    // A double click on a row of the port table chooses that port.
    void OnPortDoubleClicked(QTreeWidgetItem* item);

    QString m_SelPort = QStringLiteral("COM1");
    QString m_StatusText;

    // The last search: every port with its state and adapter, and why nothing
    // was found.
    SearchResult m_LastSearch;
    // Shows a search's ports, states and reason line.
    void ShowSearch(const SearchResult& search);

    // While the page is shown, the ports that were busy are looked at with
    // the slow poll; one that has become free brings a search.
    void PollBusyPorts();

signals:
    // m_Connected may have changed: the host shows it.
    void linkStateChanged();
    // Search again, as a device event would (F5, or a busy port came free).
    void searchRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Controls, each named as its member (tests find them by that name).
    QComboBox* m_cbPort = nullptr; // 1007
    QLabel* m_stStatus = nullptr;  // 1036
    QTreeWidget* m_lstPorts = nullptr;
    QLabel* m_stReason = nullptr;      // why nothing was found
    QPushButton* m_btnRetry = nullptr; // a search on demand (F5)

    CDravoApp& m_App;
    CLinkRunner& m_Link;
    QTimer* m_BusyPoll = nullptr;

    QRect m_ReasonArea; // the reason line's place at its smallest
    QRect m_TableArea;  // the port table's place at its largest

    void ShowPortStates();
    void PlaceReason();
};
