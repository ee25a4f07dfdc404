#include "DlgRecordPreview.h"

#include "ImageFileDialogs.h"

#include "model/ConverterIdentity.h"
#include "model/Reporter.h"
#include "record/RecordPage.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QPainter>
#include <QPrinter>
#include <QToolBar>

CDlgRecordPreview::CDlgRecordPreview(RecordContent content, CReporter& reporter, QWidget* parent)
    : QPrintPreviewDialog(parent), m_Content(std::move(content)), m_Reporter(reporter)
{
    setWindowTitle(tr("Протокол настройки"));
    QPrinter* p = printer();
    RecordPage::SetUpPage(*p);
    // Uses m_Content because the content parameter was already moved from in the initializer list.
    p->setDocName(tr("Протокол настройки %1").arg(UnitFingerprint(m_Content.image)));
    connect(this, &QPrintPreviewDialog::paintRequested, this, &CDlgRecordPreview::PaintPages);

    m_actSavePdf = new QAction(tr("Сохранить в PDF..."), this);
    m_actSavePdf->setObjectName(QStringLiteral("m_actSavePdf"));
    connect(m_actSavePdf, &QAction::triggered, this, &CDlgRecordPreview::OnSavePdf);
    // The preview's own tool bar has printing; saving a file belongs beside it.
    if (auto* bar = findChild<QToolBar*>()) {
        bar->addSeparator();
        bar->addAction(m_actSavePdf);
    } else {
        // If the preview has no tool bar to be found, the action is attached to the dialog itself.
        addAction(m_actSavePdf);
    }
}

void CDlgRecordPreview::PaintPages(QPrinter* printer)
{
    // The painter lives only for this call; its destructor ends the painting on the printer.
    QPainter painter(printer);
    RecordPage::Paint(painter, m_Content);
}

void CDlgRecordPreview::OnSavePdf()
{
    const QString suggested =
        QDir(ImageFileDialogs::LastFolder())
            .filePath(UnitFingerprint(m_Content.image) + QStringLiteral(".pdf"));
    QFileDialog dialog(this, tr("Сохранить протокол настройки"), suggested);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(tr("Документы PDF (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // A cancelled dialog returns before RememberFolder, so the remembered folder changes only with
    // a real choice.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    ImageFileDialogs::RememberFolder(path);
    SavePdf(path);
}

bool CDlgRecordPreview::SavePdf(const QString& path)
{
    const CResult written = RecordPage::WritePdf(path, m_Content);
    // The result goes to the reporter whether or not the writing succeeded; the return value tells
    // the caller which it was.
    written.ShowTo(m_Reporter);
    return written.Ok();
}
