#pragma once

// A store in memory with its journal of writes: for the tests of the roads
// that keep copies and journal writes, where no folder or database is under
// test. The stores themselves are tested on their own.

#include "model/ConverterIdentity.h"
#include "model/ParamDravo.h"
#include "model/Store.h"
#include "model/WriteJournal.h"

#include <QList>
#include <QMutex>

class CMemoryJournal final : public IWriteJournal
{
public:
    CResultOf<bool> Begin(const CWriteIntent& intent) const override
    {
        QMutexLocker lock(&m_Mutex);
        intents << intent;
        return true;
    }
    CResult End(const CWriteIntent& intent) const override
    {
        QMutexLocker lock(&m_Mutex);
        for (CWriteIntent& known : intents)
            if (known.id == intent.id)
                known = intent;
        return CResult();
    }
    CResultOf<QList<CWriteIntent>> Unresolved(const QString& unit) const override
    {
        QMutexLocker lock(&m_Mutex);
        QList<CWriteIntent> open;
        for (const CWriteIntent& i : intents)
            if (i.unit == unit && i.Unresolved())
                open << i;
        return open;
    }
    CResultOf<QList<CWriteIntent>> List(const QString& unit) const override
    {
        QMutexLocker lock(&m_Mutex);
        QList<CWriteIntent> all;
        for (const CWriteIntent& i : intents)
            if (i.unit == unit)
                all << i;
        return all;
    }
    mutable QList<CWriteIntent> intents;

private:
    mutable QMutex m_Mutex;
};

class CMemoryStore final : public IStore
{
public:
    QString Where() const override { return QStringLiteral("memory"); }
    CResult KeepAt(const CParamDravo& image, Origin origin, const QDateTime&) const override
    {
        QMutexLocker lock(&m_Mutex);
        kept.append({origin, image});
        return CResult();
    }
    CResult AppendRecord(const Record&) const override { return CResult(); }
    CResultOf<QStringList> StoredUnits() const override { return QStringList(); }
    CResultOf<QList<Copy>> History(const QString&) const override { return QList<Copy>(); }
    CResultOf<int> Check() const override { return 0; }
    const IWriteJournal* Journal() const override { return &journal; }

    CMemoryJournal journal;
    mutable QList<QPair<Origin, CParamDravo>> kept;

private:
    mutable QMutex m_Mutex;
};
