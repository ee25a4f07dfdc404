#pragma once

#include "model/WriteJournal.h"

#include <QList>
#include <QString>

class CPgStore;
class QSqlDatabase;

// The journal of writes in a plant's store: a row per intent in
// dravo_intents, committed before Begin returns, so that a write interrupted
// at one station is seen at every other. An end replaces only an earlier end
// (or none), so that an older end sent late (a sync) never undoes a station
// that resolved the intent since. The images come back only with their
// SHA-256 right; a row without is left out, with a warning.
class CPgJournal final : public IWriteJournal
{
public:
    explicit CPgJournal(const CPgStore& store);

    CResultOf<bool> Begin(const CWriteIntent& intent) const override;
    CResult End(const CWriteIntent& intent) const override;
    CResultOf<QList<CWriteIntent>> Unresolved(const QString& unit) const override;
    CResultOf<QList<CWriteIntent>> List(const QString& unit) const override;

    // Each intent added where the database lacks it, or its end taken where
    // it is later than the database's, in one transaction; the number added
    // or ended anew, so that sending the same twice counts nothing.
    static CResultOf<int> Put(QSqlDatabase db, const QList<CWriteIntent>& intents);

private:
    CResultOf<QList<CWriteIntent>> Select(const QString& unit, bool unresolvedOnly) const;

    const CPgStore& m_Store;
};
