#pragma once

#include "RecordContent.h"

#include <QList>
#include <QString>

// What the record says, row by row, before it is drawn: a caption and a
// value each, in the language in use.
namespace RecordRows {

struct Row
{
    QString caption;
    QString value;
};

// The heading's two columns: program, time, station and user.
QList<QList<Row>> Heading(const RecordContent& content);
// The converter's two columns: unit, port or file, versions.
QList<QList<Row>> Converter(const RecordContent& content);
// The settings: the sensor, then the fields of the catalogue that the record
// shows, in its order, with their units as dravo-cli show and diff give them.
QList<Row> Settings(const RecordContent& content);

} // namespace RecordRows
