#include "FallbackJournal.h"

#include "FallbackStore.h"

#include <QHash>

#include <algorithm>

namespace {

// One message of the warnings both sides gave.
CResult Joined(const CResult& a, const CResult& b)
{
    if (a)
        return b;
    if (b)
        return a;
    return CResult::Failed(a.Message() + QLatin1Char('\n') + b.Message(), CReporter::Kind::Warning);
}

} // namespace

bool CFallbackJournal::Later(const CWriteIntent& a, const CWriteIntent& b)
{
    return a.ended.isValid() && (!b.ended.isValid() || a.ended > b.ended);
}

CFallbackJournal::CFallbackJournal(const CFallbackStore& store) : m_Store(store) {}

const IWriteJournal* CFallbackJournal::Primary() const
{
    return m_Store.Primary()->Journal();
}

CResultOf<bool> CFallbackJournal::Begin(const CWriteIntent& intent) const
{
    const CFileJournal& local = m_Store.Local().FileJournal();
    const IWriteJournal* primary = Primary();
    if (!primary)
        return local.Begin(intent);
    const CResultOf<bool> begun = primary->Begin(intent);
    if (begun.Value())
        return begun;
    const CResultOf<bool> here = local.Begin(intent);
    return {here.Value(), m_Store.KeptHere(begun, here)};
}

CResult CFallbackJournal::End(const CWriteIntent& intent) const
{
    const CFileJournal& local = m_Store.Local().FileJournal();
    const IWriteJournal* primary = Primary();
    if (!primary)
        return local.End(intent);
    const CResult ended = primary->End(intent);
    if (!ended)
        return m_Store.KeptHere(ended, local.End(intent));
    // Begun here while the store did not answer: closed here too, so that
    // this station's own record never shows it open.
    if (local.Holds(intent.unit, intent.id))
        return local.End(intent);
    return ended;
}

QList<CWriteIntent> CFallbackJournal::Merged(const QList<CWriteIntent>& a,
                                             const QList<CWriteIntent>& b)
{
    QList<CWriteIntent> all = a;
    QHash<QString, qsizetype> at;
    for (qsizetype i = 0; i < all.size(); ++i)
        at.insert(all[i].id, i);
    for (const CWriteIntent& intent : b) {
        const auto known = at.constFind(intent.id);
        if (known == at.constEnd()) {
            at.insert(intent.id, all.size());
            all << intent;
        } else if (Later(intent, all[*known])) {
            all[*known] = intent;
        }
    }
    std::stable_sort(all.begin(), all.end(), [](const CWriteIntent& x, const CWriteIntent& y) {
        return x.time != y.time ? x.time < y.time : x.id < y.id;
    });
    return all;
}

CResultOf<QList<CWriteIntent>> CFallbackJournal::List(const QString& unit) const
{
    const CResultOf<QList<CWriteIntent>> here = m_Store.Local().FileJournal().List(unit);
    const IWriteJournal* primary = Primary();
    if (!primary)
        return here;
    const CResultOf<QList<CWriteIntent>> there = primary->List(unit);
    return {Merged(there.Value(), here.Value()), Joined(there, here)};
}

CResultOf<QList<CWriteIntent>> CFallbackJournal::Unresolved(const QString& unit) const
{
    const IWriteJournal* primary = Primary();
    if (!primary)
        return m_Store.Local().FileJournal().Unresolved(unit);
    const CResultOf<QList<CWriteIntent>> here = m_Store.Local().FileJournal().List(unit);
    // Only an intent open here needs the store's whole list: the store may
    // have closed it since (another station resolved it). Else its open
    // ones are enough.
    const bool openHere = std::any_of(here.Value().begin(), here.Value().end(),
                                      [](const CWriteIntent& i) { return i.Unresolved(); });
    const CResultOf<QList<CWriteIntent>> there =
        openHere ? primary->List(unit) : primary->Unresolved(unit);
    QList<CWriteIntent> open;
    for (const CWriteIntent& i : Merged(there.Value(), here.Value()))
        if (i.Unresolved())
            open << i;
    return {open, Joined(there, here)};
}
