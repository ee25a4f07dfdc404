#pragma once

#include "RecordContent.h"

#include "model/Result.h"

#include <QColor>
#include <QRectF>

class QPagedPaintDevice;
class QPainter;

// The configuration record: one A4 page drawn with QPainter, the same into a
// PDF file and into the printer of a print preview.
namespace RecordPage {

// Where things are on the paper, in millimetres from its top left corner.
QRectF PlotArea(); // the characteristic's axes (when the settings leave it room)
QRectF QrArea();   // the QR code with its quiet zone

// The characteristic and the failure level: colours that nothing else on
// the page has, so that a look at the rendered page can tell them apart.
QColor CharacteristicColor();
QColor FailureColor();

// A4 portrait without margins of the device's own: the page keeps its own.
void SetUpPage(QPagedPaintDevice& device);
// Draws the record with `painter`, active on a paged device set up as above
// (or with margins: the page is placed on the paper all the same).
void Paint(QPainter& painter, const RecordContent& content);
// The record as a PDF file, written whole or not at all. Needs a
// QGuiApplication (fonts); fails naming the file and the cause.
CResult WritePdf(const QString& path, const RecordContent& content);

} // namespace RecordPage
