#pragma once

#include <QDialog>

class CDravoApp;
class CMyEdit;
class CReporter;
class QLabel;
class QLineEdit;
class QPushButton;

// Lets the user enter the two DAC calibration values, each within 10 % of the
// output span around its nominal end. Reads the working image and writes
// nothing: after OK the page takes m_CalLow and m_CalHigh.
class CDlgCalibrDAC : public QDialog
{
    Q_OBJECT

public:
    CDlgCalibrDAC(CDravoApp& app, CReporter& reporter, QWidget* parent = nullptr);

    float m_CalLow = 0.0f;
    float m_CalHigh = 0.0f;
    float m_RangeLow = 0.0f;
    float m_RangeHigh = 0.0f;
    QString m_SensorUnit;
    QString m_OutUnit;
    float m_CalLowMin = 0.0f;
    float m_CalLowMax = 0.0f;
    float m_CalHighMin = 0.0f;
    float m_CalHighMax = 0.0f;
    float m_OutLow = 0.0f;
    float m_OutHigh = 0.0f;

    // Members to controls.
    void LoadData();
    // Controls to members, checking each calibration value against its
    // range; false at the first value that cannot be read or is out of range.
    bool SaveData();

public slots:
    void accept() override;

private:
    // Controls by template role, each named as its member (tests find them by that name).
    CMyEdit* m_edCalLow = nullptr;        // 1020
    CMyEdit* m_edCalHigh = nullptr;       // 1021
    QLineEdit* m_edRangeLow = nullptr;    // 1027, read-only
    QLineEdit* m_edRangeHigh = nullptr;   // 1028, read-only
    QLabel* m_stSensorUnitLow = nullptr;  // 1029
    QLabel* m_stSensorUnitHigh = nullptr; // 1030
    QLabel* m_stOutUnitLow = nullptr;     // 1034
    QLabel* m_stOutUnitHigh = nullptr;    // 1035
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;

    bool ReadCalibration(CMyEdit* field, float shown, float& value, float min, float max);

    // The values the fields were loaded with: a field left as it is gives
    // its value back with all its digits.
    float m_ShownCalLow = 0.0f;
    float m_ShownCalHigh = 0.0f;

    CDravoApp& m_App;
    CReporter& m_Reporter;
};
