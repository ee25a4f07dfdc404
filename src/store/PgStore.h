#pragma once

#include "PgAddress.h"
#include "PgBackoff.h"
#include "PgCopies.h"
#include "PgJournal.h"
#include "PgRecords.h"
#include "PgSchema.h"
#include "StoreBound.h"

#include "model/SensorCatalog.h"
#include "model/Store.h"

#include <QSqlDatabase>

#include <atomic>
#include <functional>

class CPgConnection;

// The store of a plant: one PostgreSQL database that every station writes
// its copies and records into, and lists them from. It makes its schema on
// first use (PgSchema) and knows it by the version it keeps there. A call
// that the database does not take fails with a warning that says why, and
// the database is then left alone for a while (CPgBackoff); what it could not
// take is this station's folder's to keep (CFallbackStore), for CPgSync to
// send later. Every call ends within the store's bound, whatever the server
// or the network does (CPgConnection). Safe to use from any thread: each
// call opens its own connection there.
class CPgStore final : public IStore
{
public:
    // The schema this program makes and understands.
    static constexpr int kSchemaVersion = PgSchema::kVersion;

    // `sensors`: for the sensor index kept with each copy; `boundMs`: the
    // longest a call may take.
    CPgStore(CPgAddress address, SensorCatalog sensors, int boundMs = StoreBound::Ms());

    QString Where() const override { return m_Address.Text(); }
    CResult KeepAt(const CParamDravo& image, Origin origin, const QDateTime& utc) const override;
    CResult AppendRecord(const Record& record) const override;
    CResultOf<QStringList> StoredUnits() const override;
    CResultOf<QList<Copy>> History(const QString& unit) const override;
    // One query on one connection, its rows handed on as they come (PgHistory).
    CResultOf<bool> ListHistory(const QString& unit, const Lister& to) const override;
    CResultOf<int> Check() const override;
    const IWriteJournal* Journal() const override { return &m_Journal; }

    // How a call meets the database.
    enum class Ask
    {
        // Failed at once while the database rests after a failure; the
        // schema taken as it was once known.
        Usual,
        // Asked whatever: the schema seen to each time, and a rest ended
        // when it answers (Check, a sync).
        Anew
    };
    // Runs `work` on a connection of this thread's own with the schema made
    // or known, and gives the schema's version. A failure (the database did
    // not answer, or did not take the data) is worded for the user as a
    // warning, and the database is left alone for a while.
    CResultOf<int> WithDatabase(Ask ask, const std::function<CResult(QSqlDatabase)>& work) const;
    // The same, with the connection itself: for a call that goes on while the
    // database answers (CPgConnection::Renew).
    CResultOf<int> WithConnection(Ask ask,
                                  const std::function<CResult(const CPgConnection&)>& work) const;

    const CPgCopies& Copies() const { return m_Copies; }
    const CPgRecords& Records() const { return m_Records; }

private:
    // The sentence for the user, and whether it says the database did not
    // answer (rather than refused, or was not asked at all).
    struct Failed
    {
        CResult result;
        bool unanswered = false;
    };
    Failed Failure(const CPgConnection& connection, const CResult& failed) const;

    CPgAddress m_Address;
    int m_BoundMs;
    CPgCopies m_Copies;
    CPgRecords m_Records;
    CPgJournal m_Journal{*this};
    mutable std::atomic<int> m_Schema{0}; // the version once known; 0: not yet
    mutable CPgBackoff m_Backoff;
};
