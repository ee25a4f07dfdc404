#pragma once

#include "model/Store.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

struct CliContext;
class CBackupStore;

// The lines of `history` (or the members of --json's list) as a store's
// listing hands its rows on: a register of a million copies takes the
// memory of a window of lines, never of the whole list. The text's columns
// stay under each other: the first window of rows sets their widths, and a
// later wider cell widens its column from there on. Standard output is
// flushed when its buffer fills, not at each line.
class CHistoryPrinter
{
public:
    explicit CHistoryPrinter(CliContext& ctx);

    // What the store's listing gets.
    IStore::Lister Lister();
    // The end of the listing: --json's closing, and the one warning about
    // copies dated in the future.
    void Finish();

private:
    void Copy(const IStore::Listed& c);
    void Write(const CWriteIntent& i, const QString& file);
    // --json's opening, before the first member.
    void Open();
    // One member of --json's list.
    void JsonMember(const QJsonObject& o);
    QString LocalTime(const QDateTime& utc);
    // One line of the text: unit, time, what it is, station, sensor, a
    // note, file.
    void Row(const QStringList& cells);
    void PrintPending();
    void PrintRow(const QStringList& cells);

    CliContext& m_Ctx;
    const QDateTime m_Now;
    bool m_Opened = false;
    bool m_First = true;
    int m_Future = 0;
    // The rows that set the columns' widths, until there are enough of them.
    QList<QStringList> m_Pending;
    bool m_Streaming = false;
    QList<qsizetype> m_Widths;
    // Local time is asked of the system once per quarter of an hour of UTC.
    qint64 m_OffsetQuarter = -1;
    qint64 m_OffsetMs = 0;
};
