#pragma once

#include "model/WriteIntent.h"

#include <QByteArray>
#include <QString>

#include <optional>

// One intent of the write journal as a file of the unit's folder:
// intent-<id>.json, a JSON object with the facts of the intent and its
// images in base64, each with its SHA-256. What is read back comes from a
// folder that anyone with access may have put files into: it is taken only
// whole and consistent (its own name, its unit's folder, every image of
// exactly 512 bytes with its hash, of that unit), never in part.
namespace IntentFile {

// Far more than an intent could grow to: anything larger is no intent.
constexpr qint64 kMaxBytes = 64 << 10;

QString FileName(const QString& id);
// The id in a name made by FileName; empty for any other name.
QString IdOf(const QString& fileName);

QByteArray Encode(const CWriteIntent& intent);
// The intent of `unit` with `id` that `bytes` hold; none when they are
// anything else.
std::optional<CWriteIntent> Decode(const QByteArray& bytes, const QString& unit, const QString& id);

} // namespace IntentFile
