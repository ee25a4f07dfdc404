#pragma once

#include "ProvisionRecord.h"
#include "model/Result.h"
#include "model/Store.h"

#include <QJsonObject>
#include <QString>

// The record of a batch: one CSV row per unit, appended as each unit ends,
// so that an interrupted run keeps what it did.
namespace ProvisionReport {

QString CsvHeader();
QString CsvRow(const ProvisionRecord& record);
// A field quoted when it holds a separator, a quote or a line break; text
// that a spreadsheet would run as a formula is made text.
QString CsvField(const QString& text);

// Appends the row to `path`, with the header first when the file is new or
// empty. A failure names the file and the cause.
CResult Append(const QString& path, const ProvisionRecord& record);
// Whether rows can be appended to `path`: checked before any converter is touched.
CResult CanAppend(const QString& path);

QJsonObject Json(const ProvisionRecord& record);

// The record as a store keeps it, made by this station.
IStore::Record StoreRecord(const ProvisionRecord& record);

} // namespace ProvisionReport
