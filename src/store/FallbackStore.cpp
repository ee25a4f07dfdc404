#include "FallbackStore.h"

#include "HereWrites.h"

#include <QCoreApplication>

namespace {

// The store's own failure (often the server's text, without a full stop)
// as a sentence, so that the next one does not run into it.
QString AsSentence(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.endsWith(u'.') || t.endsWith(u'!') || t.endsWith(u'?'))
        return t;
    return t + QLatin1Char('.');
}

} // namespace

CFallbackStore::CFallbackStore(std::shared_ptr<const IStore> primary, CBackupStore local)
    : m_Primary(std::move(primary)), m_Local(std::move(local))
{
}

CResult CFallbackStore::KeptHere(const CResult& failure, const CResult& saved) const
{
    // One text for copies and records alike, so that a batch says it once a unit.
    if (saved)
        return CResult::Failed(
            AsSentence(failure.Message()) + QLatin1Char('\n') +
                QCoreApplication::translate("FallbackStore",
                                            "Копии и записи сохраняются на этой станции в %1; "
                                            "«dravo-cli store sync» передаст их в базу.")
                    .arg(m_Local.Root()),
            CReporter::Kind::Warning);
    return CResult::Failed(AsSentence(failure.Message()) + QLatin1Char('\n') + saved.Message(),
                           CReporter::Kind::Warning);
}

CResult CFallbackStore::ListedHere(const CResult& failure)
{
    return CResult::Failed(
        AsSentence(failure.Message()) + QLatin1Char('\n') +
            QCoreApplication::translate("FallbackStore", "Показаны копии этой станции."),
        CReporter::Kind::Warning);
}

CResult CFallbackStore::KeepAt(const CParamDravo& image, Origin origin, const QDateTime& utc) const
{
    const CResult kept = m_Primary->KeepAt(image, origin, utc);
    if (kept)
        return kept;
    // The same time as the store would have had, so that a sync knows it.
    return KeptHere(kept, m_Local.Remember(image, origin, utc));
}

CResult CFallbackStore::AppendRecord(const Record& record) const
{
    // Whoever sends it later sends it as this station's.
    Record r = record;
    if (r.station.isEmpty())
        r.station = StationName();
    if (r.user.isEmpty())
        r.user = UserName();
    const CResult kept = m_Primary->AppendRecord(r);
    if (kept)
        return kept;
    return KeptHere(kept, m_Local.AppendRecord(r));
}

CResultOf<QStringList> CFallbackStore::StoredUnits() const
{
    const CResultOf<QStringList> units = m_Primary->StoredUnits();
    if (units)
        return units;
    return {m_Local.Units(), ListedHere(units)};
}

CResultOf<QList<IStore::Copy>> CFallbackStore::History(const QString& unit) const
{
    const CResultOf<QList<Copy>> copies = m_Primary->History(unit);
    if (copies)
        return copies;
    return {m_Local.History(unit).Value(), ListedHere(copies)};
}

CResultOf<bool> CFallbackStore::ListHistory(const QString& unit, const Lister& to) const
{
    CHereWrites here(m_Local, unit, to);
    bool came = false;
    Lister merged;
    merged.copy = [&](const Listed& c) {
        came = true;
        here.Before(c.unit, c.time, true);
        to.copy(c);
    };
    merged.write = [&](const CWriteIntent& i, const QString& file) {
        came = true;
        here.Before(i.unit, i.time, false);
        here.Write(i, file);
    };
    merged.warning = to.warning;
    const CResultOf<bool> listed = m_Primary->ListHistory(unit, merged);
    if (!listed && !came)
        return {m_Local.ListHistory(unit, to).Value(), ListedHere(listed)};
    // What came stays, cut short or not; the writes kept here follow.
    here.Rest();
    return {listed.Value() || here.Known(), listed};
}

QString CFallbackStore::WhileDown() const
{
    return QCoreApplication::translate("FallbackStore",
                                       "Пока база не отвечает, копии сохраняются на этой "
                                       "станции в %1; «dravo-cli store sync» передаст их.")
        .arg(m_Local.Root());
}
