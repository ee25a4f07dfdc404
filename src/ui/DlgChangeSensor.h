#pragma once

#include <QDialog>

class CDravoApp;
class QComboBox;

// Lets the user choose a sensor type from the catalog. Changes nothing
// itself: after OK, m_nSensor is the chosen catalog index (-1 for none).
class CDlgChangeSensor : public QDialog
{
    Q_OBJECT

public:
    explicit CDlgChangeSensor(CDravoApp& app, QWidget* parent = nullptr);

    int m_nSensor = 0;

public slots:
    void accept() override;

private:
    // Controls, each named as its member (tests find them by that name).
    QComboBox* m_cbSensor = nullptr;

    CDravoApp& m_App;
};
