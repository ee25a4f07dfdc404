#pragma once

#include "record/RecordContent.h"

#include <QPrintPreviewDialog>

class CReporter;
class QAction;

// "Протокол настройки...": the print preview of the configuration record,
// from which it is printed, or saved as a PDF with the action added to the
// preview's tool bar.
class CDlgRecordPreview : public QPrintPreviewDialog
{
    Q_OBJECT

public:
    CDlgRecordPreview(RecordContent content, CReporter& reporter, QWidget* parent = nullptr);

    // "Сохранить в PDF...": asks for a file, then saves.
    void OnSavePdf();
    // The record into `path`; false, with the message shown, when it cannot be written.
    bool SavePdf(const QString& path);

    const RecordContent& Content() const { return m_Content; }

private:
    void PaintPages(QPrinter* printer);

    RecordContent m_Content;
    CReporter& m_Reporter;
    QAction* m_actSavePdf = nullptr;
};
