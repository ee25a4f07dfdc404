#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// Names the program and its version. OK, Escape and the close box close it.
class CAboutDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    static QString MenuText(); // the item that opens the box
    static QString MakerNotice();

private:
    // Controls, each named as its member (tests find them by that name).
    QLabel* m_Icon = nullptr;
    QLabel* m_Name = nullptr;
    QLabel* m_Version = nullptr;
    QLabel* m_Maker = nullptr;
    QPushButton* m_btnOk = nullptr;
};
