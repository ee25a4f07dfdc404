#pragma once

#include <QList>
#include <QWidget>

class CDravoApp;
class CMyEdit;
class CReporter;
class QComboBox;
class QLabel;
class QPushButton;

// The page of the second stage: shows the parameters of the working image,
// lets the user edit them, puts them back and checks them before the wizard
// writes the image. The working image is its only store; it does no serial I/O.
class CPage2 : public QWidget
{
    Q_OBJECT

public:
    CPage2(CDravoApp& app, CReporter& reporter, QWidget* parent = nullptr);

    // Load exchange: working image to members to controls.
    void LoadData();
    // Save exchange: controls to members, then to the working image. False,
    // with the image untouched, at the first number field that cannot be read.
    // A number field whose text is still the one shown keeps its exact bytes.
    bool SaveData();
    // Rebuilds the DAC mode list from the image's permitted mode range; run
    // before LoadData after the image has changed.
    void FillDacModeList();
    // The checks before a write, on the members of the last save exchange;
    // a number field that holds no number (an erased value) fails first.
    bool CheckParams();
    // Shows the calibration row only when both calibration values are set.
    void ShowCalibration();

    void OnChangeSensor();
    void OnCalibrDAC();
    void OnSelEndOkDacMode();

    // Controls.
    QComboBox* m_cbDacMode = nullptr;         // 1013
    QLabel* m_stSensorName = nullptr;         // 1016
    CMyEdit* m_edRangeLow = nullptr;          // 1009
    CMyEdit* m_edRangeHigh = nullptr;         // 1010
    CMyEdit* m_edDacAlarm = nullptr;          // 1022
    CMyEdit* m_edFilterBand = nullptr;        // 1014
    CMyEdit* m_edLpfTime = nullptr;           // 1015
    QLabel* m_stCalLow = nullptr;             // 1020
    QLabel* m_stCalHigh = nullptr;            // 1021
    QComboBox* m_cbColdJunction = nullptr;    // 1023
    QLabel* m_stRangeLowUnit = nullptr;       // 1024
    QLabel* m_stRangeHighUnit = nullptr;      // 1025
    QLabel* m_stFilterBandUnit = nullptr;     // 1026
    QLabel* m_stCalCaption = nullptr;         // 1031
    QLabel* m_stCalLowUnit = nullptr;         // 1032
    QLabel* m_stCalHighUnit = nullptr;        // 1033
    QPushButton* m_btnChangeSensor = nullptr; // 1017
    QPushButton* m_btnCalibrDac = nullptr;    // 1019

    // Values.
    float m_RangeLow = 0.0f;
    float m_RangeHigh = 0.0f;
    float m_DacAlarm = 0.0f;
    int m_DacModeIndex = 0;
    float m_FilterBand = 0.0f;
    float m_LpfTime = 0.0f;
    float m_CalLow = 0.0f;
    float m_CalHigh = 0.0f;
    int m_ColdJunctionIndex = 0;
    QString m_SensorName;
    QString m_SensorUnit;
    QString m_OutUnit;

signals:
    // The page itself changed the working image (sensor template,
    // calibration, DAC mode): a host may want to know.
    void workImageChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildLayout();

    CDravoApp& m_App;
    CReporter& m_Reporter;
};
