#pragma once

#include "model/Store.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

struct CliContext;
class CBackupStore;

// The lines of `history` (or the members of --json's list) as a store's
// listing hands its rows on: each printed as it comes, nothing kept but a
// count, so that a register of a million copies takes the memory of a line.
// Standard output is flushed when its buffer fills, not at each line.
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

    CliContext& m_Ctx;
    const QDateTime m_Now;
    bool m_Opened = false;
    bool m_First = true;
    int m_Future = 0;
    // Local time is asked of the system once per quarter of an hour of UTC.
    qint64 m_OffsetQuarter = -1;
    qint64 m_OffsetMs = 0;
};
