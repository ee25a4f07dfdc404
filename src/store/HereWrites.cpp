#include "HereWrites.h"

#include "BackupStore.h"
#include "FallbackJournal.h"

CHereWrites::CHereWrites(const CBackupStore& local, const QString& unit, const IStore::Lister& to)
    : m_Local(local), m_To(to)
{
    const QStringList units = unit.isEmpty()        ? local.Units()
                              : local.HasUnit(unit) ? QStringList{unit}
                                                    : QStringList();
    for (const QString& u : units) {
        const CResultOf<QList<CWriteIntent>> listed = local.FileJournal().List(u);
        if (!listed && to.warning)
            to.warning(listed);
        if (!listed.Value().isEmpty())
            m_Writes.insert(u, listed.Value());
    }
    m_Known = !unit.isEmpty() && m_Writes.contains(unit);
}

void CHereWrites::Give(const CWriteIntent& write) const
{
    m_To.write(write, m_Local.FileJournal().PathOf(write.unit, write.id));
}

void CHereWrites::Flush(const QString& unit)
{
    const auto it = m_Writes.find(unit);
    if (it == m_Writes.end())
        return;
    for (const CWriteIntent& w : *it)
        Give(w);
    m_Writes.erase(it);
}

void CHereWrites::Before(const QString& unit, const QDateTime& time, bool sameTimeToo)
{
    if (unit != m_Current) {
        Flush(m_Current);
        m_Current = unit;
    }
    const auto it = m_Writes.find(unit);
    if (it == m_Writes.end())
        return;
    QList<CWriteIntent>& writes = *it;
    while (!writes.isEmpty() &&
           (writes.first().time < time || (sameTimeToo && writes.first().time == time)))
        Give(writes.takeFirst());
}

void CHereWrites::Write(const CWriteIntent& write, const QString& file)
{
    const auto it = m_Writes.find(write.unit);
    if (it != m_Writes.end()) {
        for (qsizetype i = 0; i < it->size(); ++i) {
            if ((*it)[i].id != write.id)
                continue;
            const CWriteIntent here = it->takeAt(i);
            // Held here either way: the file is this station's record of it.
            const CWriteIntent later = CFallbackJournal::Later(here, write) ? here : write;
            m_To.write(later, m_Local.FileJournal().PathOf(write.unit, write.id));
            return;
        }
    }
    m_To.write(write, file);
}

void CHereWrites::Rest()
{
    Flush(m_Current);
    while (!m_Writes.isEmpty())
        Flush(m_Writes.firstKey());
}
