#include "Page2.h"

#include "PageFields.h"
#include "app/Background.h"
#include "app/DravoApp.h"
#include "link/SafeWrite.h"
#include "model/ConverterIdentity.h"
#include "model/ImageFile.h"
#include "model/ParamRules.h"
#include "model/Reporter.h"
#include "model/TemplateImage.h"
#include "ui/ChangeMarks.h"
#include "ui/DataExchange.h"
#include "ui/DlgCalibrDAC.h"
#include "ui/DlgChangeSensor.h"
#include "ui/DlgHistory.h"
#include "ui/DlgRecordPreview.h"
#include "ui/ImageFileDialogs.h"
#include "ui/MyEdit.h"
#include "ui/PageKeys.h"
#include "ui/ProgressDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <utility>

using namespace DataExchange;
using ImageDiff::PageValue;

CPage2::CPage2(CDravoApp& app, CReporter& reporter, QWidget* parent)
    : QWidget(parent), m_App(app), m_Reporter(reporter)
{
    BuildLayout();
    connect(m_btnChangeSensor, &QPushButton::clicked, this, &CPage2::OnChangeSensor);
    connect(m_btnCalibrDac, &QPushButton::clicked, this, &CPage2::OnCalibrDAC);
    connect(m_Fields->ModeList(), &QComboBox::activated, this, &CPage2::OnSelEndOkDacMode);
    connect(m_actOpen, &QAction::triggered, this, &CPage2::OnOpenFile);
    connect(m_actSave, &QAction::triggered, this, &CPage2::OnSaveFile);
    connect(m_actHistory, &QAction::triggered, this, &CPage2::OnHistory);
    connect(m_actRecord, &QAction::triggered, this, &CPage2::OnRecord);
    // The marks follow every change of a field, typed or loaded, and the
    // hints the limits as they are typed.
    for (const CPageFields::Controls& c : m_Fields->All()) {
        if (auto* edit = qobject_cast<QLineEdit*>(c.value)) {
            connect(edit, &QLineEdit::textChanged, this, &CPage2::ShowChanges);
            connect(edit, &QLineEdit::textChanged, this, &CPage2::ShowHints);
        } else if (auto* list = qobject_cast<QComboBox*>(c.value)) {
            connect(list, &QComboBox::currentIndexChanged, this, &CPage2::ShowChanges);
        }
    }
    FillDacModeList();
    LoadData();
}

// Defined here, where ChangeMarks.h is included, because destroying the owned CChangeMarks needs
// its complete type.
CPage2::~CPage2() = default;

void CPage2::BuildLayout()
{
    // Sensor names come from the catalog file: every label shows its text as
    // it is, never as markup.
    const auto caption = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setTextFormat(Qt::PlainText);
        return l;
    };

    // Captions and buttons take at least their template widths and more
    // where a language needs it, so that no text is cut.

    // Sensor row.
    auto* sensorCaption = caption(tr("Тип датчика:"));
    sensorCaption->setMinimumWidth(DluX(this, 50));
    m_stSensorName = caption(tr("Тип датчика"));
    m_stSensorName->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_stSensorName->setFixedSize(DluX(this, 165), DluY(this, 12));
    m_stSensorName->setObjectName(QStringLiteral("m_stSensorName"));
    m_btnChangeSensor = new QPushButton(tr("Изменить..."), this);
    m_btnChangeSensor->setObjectName(QStringLiteral("m_btnChangeSensor"));
    m_btnChangeSensor->setMinimumWidth(DluX(this, 51));

    // The rows of the image's fields, with the calibration's under a line.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(DluX(this, 3));
    grid->setVerticalSpacing(DluY(this, 6));
    grid->setColumnMinimumWidth(0, DluX(this, 125));
    grid->setColumnStretch(5, 1);
    auto* calRow = new QHBoxLayout;
    calRow->setSpacing(DluX(this, 3));
    m_Fields = std::make_unique<CPageFields>(m_App, this);
    m_Fields->Build(grid, calRow);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    m_btnCalibrDac = new QPushButton(tr("Калибровка ЦАП..."), this);
    m_btnCalibrDac->setObjectName(QStringLiteral("m_btnCalibrDac"));
    m_btnCalibrDac->setMinimumWidth(DluX(this, 77));
    calRow->addWidget(m_btnCalibrDac);
    calRow->addStretch();

    auto* sensorRow = new QHBoxLayout;
    sensorRow->setSpacing(DluX(this, 3));
    sensorRow->addWidget(sensorCaption);
    sensorRow->addWidget(m_stSensorName);
    sensorRow->addWidget(m_btnChangeSensor);
    sensorRow->addStretch();

    // Files and what a write would change, in the corner the short rows leave free.
    m_stChanges = caption(CChangeMarks::CountText(0));
    m_stChanges->setObjectName(QStringLiteral("m_stChanges"));
    // Room for a two-digit count, so that the line is never cut; the corner
    // has that much to spare beside the short rows.
    m_stChanges->setMinimumWidth(
        m_stChanges->fontMetrics().horizontalAdvance(CChangeMarks::CountText(88)));
    m_stChanges->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_btnFile = new QPushButton(tr("Файл"), this);
    m_btnFile->setObjectName(QStringLiteral("m_btnFile"));
    m_btnFile->setMinimumWidth(DluX(this, 51));
    auto* fileMenu = new QMenu(m_btnFile);
    m_actOpen = fileMenu->addAction(tr("Открыть..."));
    m_actOpen->setObjectName(QStringLiteral("m_actOpen"));
    m_actSave = fileMenu->addAction(tr("Сохранить..."));
    m_actSave->setObjectName(QStringLiteral("m_actSave"));
    fileMenu->addSeparator();
    m_actHistory = fileMenu->addAction(tr("История..."));
    m_actHistory->setObjectName(QStringLiteral("m_actHistory"));
    fileMenu->addSeparator();
    m_actRecord = fileMenu->addAction(tr("Протокол настройки..."));
    m_actRecord->setObjectName(QStringLiteral("m_actRecord"));
    m_btnFile->setMenu(fileMenu);
    grid->addWidget(m_stChanges, 4, 3, 1, 3);
    grid->addWidget(m_btnFile, 5, 3, 1, 3, Qt::AlignRight);

    m_Marks = std::make_unique<CChangeMarks>(m_App, m_stChanges);
    m_Marks->Add(PageValue::Sensor, sensorCaption, {m_stSensorName});
    for (const CPageFields::Controls& c : m_Fields->All()) {
        QList<QWidget*> shown{c.value};
        // The button stays visible when the calibration row is hidden.
        if (c.field->kind == ImageFields::Kind::Calibration)
            shown << m_btnCalibrDac;
        m_Marks->Add(ImageDiff::FieldValue(c.field->offset), c.caption, shown);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(DluX(this, 7), DluY(this, 7), DluX(this, 7), DluY(this, 6));
    layout->setSpacing(DluY(this, 6));
    layout->addLayout(sensorRow);
    layout->addLayout(grid);
    layout->addWidget(line);
    layout->addLayout(calRow);
    layout->addStretch();

    QList<QWidget*> order = m_Fields->TabOrder();
    order << m_btnChangeSensor << m_btnCalibrDac << m_btnFile;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void CPage2::FillDacModeList()
{
    m_Fields->FillModeList(m_App.m_ParamWork);
}

void CPage2::ShowCalibration()
{
    m_Fields->ShowCalibration(m_App.m_ParamWork);
}

void CPage2::LoadData()
{
    m_Fields->Load(m_App.m_ParamWork);
    ShowCalibration();
    // A sensor that is not in the catalog has an empty name; choosing a
    // sensor is the way forward.
    const tagSTSENSORS* rec = m_App.CurrentSensor();
    m_stSensorName->setText(rec ? rec->Name : QString());
    ShowHints();
    ShowChanges();
}

void CPage2::ShowHints()
{
    // Also called while the layout is being built.
    if (m_Marks)
        m_Fields->ShowHints(*m_Marks, m_App.m_ParamWork);
}

bool CPage2::SaveData()
{
    return m_Fields->Save(m_App.m_ParamWork, m_Reporter);
}

CParamDravo CPage2::PageImage(QList<PageValue>& unreadable) const
{
    return m_Fields->PageImage(m_App.m_ParamWork, unreadable);
}

// Compares the page as typed, not as last saved. During LoadData it runs while some fields are
// still old, so only the count after the last call is meaningful.
int CPage2::ShowChanges()
{
    // Also called while the layout is being built.
    if (!m_Marks)
        return 0;
    QList<PageValue> unreadable;
    const CParamDravo image = PageImage(unreadable);
    m_ChangedCount = m_Marks->Show(image, unreadable);
    return m_ChangedCount;
}

bool CPage2::CheckParams()
{
    CParamDravo& work = m_App.m_ParamWork;
    // A value that is not a number (an erased cell) shows as an empty field,
    // which the save keeps as it is; it must not reach the converter.
    if (CMyEdit* edit = m_Fields->NotANumber(work)) {
        m_Reporter.Report(QString(), NotANumberText(), CReporter::Kind::Plain);
        FocusAndSelect(edit);
        return false;
    }

    // A mode that came with a file, a copy or a template may be one that this
    // converter does not permit; the converter's own mode is left to it.
    if (!ParamRules::DacModeAllowed(work, m_App.m_ParamDevice)) {
        m_Reporter.Report(QString(), ParamRules::DacModeNotPermittedText(work.EffectiveDacMode()),
                          CReporter::Kind::Warning);
        FocusField(ParamRules::ParamField::DacMode);
        return false;
    }

    const ParamRules::ParamCheckResult r =
        ParamRules::CheckParams(ParamRules::ParamValuesOf(work), m_App.CurrentSensor());
    if (r.check == ParamRules::ParamCheck::Ok)
        return true;
    m_Reporter.Report(QString(), r.text, CReporter::Kind::Warning);
    if (r.ClearBand()) {
        work.SetPeakFilterBand(0.0f);
        if (CMyEdit* band = m_Fields->Edit(CParamDravo::OffPeakFilterBand))
            band->setText(QStringLiteral("0"));
        return true;
    }
    FocusField(r.focus);
    return false;
}

void CPage2::FocusField(ParamRules::ParamField field)
{
    QWidget* target = nullptr;
    if (field == ParamRules::ParamField::Sensor)
        target = m_btnChangeSensor;
    else if (const CPageFields::Controls* c = m_Fields->Named(field))
        // A calibration value is set through its dialog's button.
        target = c->field->kind == ImageFields::Kind::Calibration ? m_btnCalibrDac : c->value;
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}

void CPage2::OnChangeSensor()
{
    // The image keeps the values of the last successful save either way.
    SaveData();
    CDlgChangeSensor dlg(m_App, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    CProgressDlg progress(this);
    const TemplateTarget target{m_App.m_ParamWork, m_App.m_ParamDevice};
    const CResult loaded =
        LoadSensorTemplate(dlg.m_nSensor, m_App.m_Sensors, m_App.m_ProgramDir, target, &progress);
    if (!loaded) {
        // Where the file was looked for and what to do, below the message.
        const QString advice =
            TemplateFailureAdvice(loaded, dlg.m_nSensor, m_App.m_Sensors, m_App.m_ProgramDir);
        if (advice.isEmpty())
            loaded.ShowTo(m_Reporter);
        else
            m_Reporter.ReportDetailed(QString(), loaded.Message(), advice, loaded.Kind());
        return;
    }
    m_App.DeriveSensorIndex();
    FillDacModeList();
    LoadData();
}

// Accepting the dialog puts both calibration values into the working image. The LoadData after it
// refreshes the members and labels, and shows the calibration group if it was hidden until now.
void CPage2::OnCalibrDAC()
{
    // The dialog reads the mode and limits from the image: put the edits there first.
    SaveData();
    CDlgCalibrDAC dlg(m_App, m_Reporter, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    m_App.m_ParamWork.SetDacCalLow(dlg.m_CalLow);
    m_App.m_ParamWork.SetDacCalHigh(dlg.m_CalHigh);
    LoadData();
}

// SaveData stops before the mode if a number is unreadable. LoadData then restores both that
// number and the former mode, so the box never shows a mode the image lacks. After a successful
// save the reload updates the output unit, which depends on the mode. The rows need no refill,
// since choosing a mode leaves the bounds alone.
void CPage2::OnSelEndOkDacMode()
{
    // Either the new mode reaches the image, or the image's values come back.
    SaveData();
    LoadData();
}

void CPage2::OnOpenFile()
{
    const QString path = ImageFileDialogs::AskOpenPath(this);
    if (!path.isEmpty())
        OpenImageFile(path);
}

bool CPage2::OpenImageFile(const QString& path)
{
    CParamDravo image;
    // The file is read into a local image, so a failed read leaves the working image and the page
    // as they were. A successful read shows no message.
    if (const CResult read = ReadWholeImageFile(path, image); !read) {
        read.ShowTo(m_Reporter);
        return false;
    }
    return OpenImage(image, path);
}

// Common end of opening a file and choosing a history copy. The image is taken by value because
// the converter's data is merged into it before the sensor is looked up. The working image is
// replaced only after that lookup succeeds; unsaved edits on the page are then dropped.
bool CPage2::OpenImage(CParamDravo image, const QString& name)
{
    // As a template load: the converter's own bytes stay the converter's.
    MergeDeviceData(image, m_App.m_ParamDevice);
    if (FindSensor(m_App.m_Sensors, image) < 0) {
        // The three values go into one arg call, which replaces all markers in a single pass. With
        // chained calls, a file name containing "%2" would have that part replaced by the sensor
        // class.
        m_Reporter.Report(QString(),
                          tr("В файле %1 датчик, которого нет в каталоге (класс %2, "
                             "тип %3). Файл не загружен.")
                              .arg(name, QString::number(image.SensorClass()),
                                   QString::number(image.SensorType())),
                          CReporter::Kind::Error);
        return false;
    }
    m_App.m_ParamWork = image;
    m_App.DeriveSensorIndex();
    FillDacModeList();
    LoadData();
    return true;
}

void CPage2::OnSaveFile()
{
    // What is saved is what the page shows: an unreadable number stops here.
    if (!SaveData())
        return;
    const tagSTSENSORS* rec = m_App.CurrentSensor();
    const QString path = ImageFileDialogs::AskSavePath(this, rec ? rec->Name : QString());
    if (!path.isEmpty())
        SaveImageFile(path);
}

bool CPage2::SaveImageFile(const QString& path)
{
    const CResult written = WriteImageFile(path, m_App.m_ParamWork);
    written.ShowTo(m_Reporter);
    return written.Ok();
}

void CPage2::OnHistory()
{
    // The converter that was read, whatever the page holds by now; its
    // copies from every station of the store in use, asked off this thread:
    // the dialog is up at once and says it waits. A database that does not
    // answer (the wait ends within the store's bound) leaves the copies
    // of this station, and says so.
    const std::shared_ptr<const IStore> store = m_App.Store();
    QList<PageValue> unreadable;
    CDlgHistory dlg(m_App, PageImage(unreadable), this);
    if (store) {
        const QString unit = UnitFingerprint(m_App.m_ParamDevice);
        Background::Run(
            &dlg, [store, unit] { return store->History(unit); },
            [this, &dlg](const CResultOf<QList<IStore::Copy>>& history) {
                dlg.ShowCopies(history.Value());
                history.ShowTo(m_Reporter);
            });
    } else {
        dlg.ShowCopies({});
    }
    if (dlg.exec() == QDialog::Accepted)
        OpenImage(dlg.m_Selected, dlg.m_SelectedName);
}

void CPage2::OnRecord()
{
    // What the page shows, as "Сохранить..." takes it: an unreadable number stops here.
    if (!SaveData())
        return;
    RecordContent content;
    content.image = m_App.m_ParamWork;
    content.sensors = m_App.m_Sensors;
    // The footer claims what is so: nothing changed since the read, the page
    // shows what the converter holds; otherwise values not written yet.
    const bool asRead = m_Read && !m_Read->port.isEmpty() && m_App.m_ParamWork == m_Read->device;
    content.origin = asRead ? RecordContent::Origin::Converter : RecordContent::Origin::Page;
    if (m_Read && !m_Read->port.isEmpty()) {
        content.versionsKnown = true;
        content.deviceVersion = m_Read->deviceVersion;
        content.loaderVersion = m_Read->loaderVersion;
        content.port = m_Read->port;
    }
    content.StampHere();
    CDlgRecordPreview dlg(std::move(content), m_Reporter, this);
    dlg.exec();
}

// Saves before reloading, because LoadData would otherwise replace what was typed before the page
// was hidden. If a field is unreadable, the reload puts the working image's values back into all
// fields.
void CPage2::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each time the host shows the page (not a restore of its window).
    if (event->spontaneous())
        return;
    SaveData();
    FillDacModeList();
    LoadData();
}

// A key that HandlePageKey takes ends here. The rest go to QWidget, which by default ignores them
// so that they travel on to the parent widget.
void CPage2::keyPressEvent(QKeyEvent* event)
{
    if (!HandlePageKey(this, event))
        QWidget::keyPressEvent(event);
}
