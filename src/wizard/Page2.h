#pragma once

#include "model/ImageDiff.h"
#include "model/ParamRules.h"

#include <QList>
#include <QWidget>

#include <memory>

class CChangeMarks;
class CPageFields;
class CDravoApp;
class CParamDravo;
class QAction;
class CReporter;
struct CReadConverter;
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
    ~CPage2() override;

    // Load exchange: working image to controls.
    void LoadData();
    // Each field's tooltip says what it accepts now.
    void ShowHints();
    // Save exchange: controls to the working image. False, with the image
    // untouched, at the first number field that cannot be read. A number
    // field whose text is still the one shown keeps its exact bytes.
    bool SaveData();
    // Rebuilds the DAC mode list from the image's permitted mode range; run
    // before LoadData after the image has changed.
    void FillDacModeList();
    // The checks before a write, on the working image as the last save
    // exchange left it; a number field that holds no number (an erased
    // value) fails first.
    bool CheckParams();
    // Shows the calibration row only when both calibration values are set.
    void ShowCalibration();

    void OnChangeSensor();
    void OnCalibrDAC();
    void OnSelEndOkDacMode();
    // "Открыть...": asks for an image file and loads it.
    void OnOpenFile();
    // "Сохранить...": the page's values after the save exchange (unchecked)
    // into an image file that the user names.
    void OnSaveFile();
    // "История...": the copies kept of the converter that was read; the one
    // chosen is loaded as Open loads a file.
    void OnHistory();
    // "Протокол настройки...": the print preview of the record of what the
    // page shows (after the save exchange, unchecked), naming the converter
    // that was read.
    void OnRecord();
    // The converter that was read, kept by the window: the record names it.
    void SetReadConverter(const CReadConverter* read) { m_Read = read; }

    // Loads an image file into the working image as a template load does:
    // everything but the converter's own bytes comes from the file, the
    // sensor position is derived again. False, with a message and nothing
    // changed, for a file that cannot be read, is not 512 bytes long or holds
    // a sensor that is not in the catalog.
    bool OpenImageFile(const QString& path);
    // The same for an image from elsewhere (a kept copy); `name` says which in messages.
    bool OpenImage(CParamDravo image, const QString& name);
    // Writes the working image into `path` whole or not at all; false with a message.
    bool SaveImageFile(const QString& path);

    // The working image as the save exchange would leave it, without
    // messages; the number fields whose text is not a number are listed in
    // `unreadable` and keep the image's value.
    CParamDravo PageImage(QList<ImageDiff::PageValue>& unreadable) const;
    // Marks the values that differ from the converter's image and updates
    // the count line; returns their number.
    int ShowChanges();
    // Puts the focus where a failed check points.
    void FocusField(ParamRules::ParamField field);

    int m_ChangedCount = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildLayout();

    // Controls, each named as its member (tests find them by that name);
    // those of the image's fields are the catalogue's (m_Fields).
    QLabel* m_stSensorName = nullptr;         // 1016
    QPushButton* m_btnChangeSensor = nullptr; // 1017
    QPushButton* m_btnCalibrDac = nullptr;    // 1019
    QPushButton* m_btnFile = nullptr;         // its menu: Open, Save
    QAction* m_actOpen = nullptr;
    QAction* m_actSave = nullptr;
    QAction* m_actHistory = nullptr;
    QAction* m_actRecord = nullptr;
    QLabel* m_stChanges = nullptr; // how many values a write would change

    CDravoApp& m_App;
    CReporter& m_Reporter;
    const CReadConverter* m_Read = nullptr;
    std::unique_ptr<CPageFields> m_Fields;
    std::unique_ptr<CChangeMarks> m_Marks;
};
