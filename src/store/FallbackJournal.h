#pragma once

#include "model/WriteJournal.h"

class CFallbackStore;

// The journal of a store with this station's folder behind it: an intent
// the store's own journal does not take within its bound is recorded in the
// folder, with the one warning of whatever the folder keeps instead, for
// `dravo-cli store sync` to send later; an end goes wherever its intent is
// and to the folder when the store does not take it. The unit's intents are
// the store's and the folder's together, each with the latest of its ends,
// so that an intent that either side closed is closed.
class CFallbackJournal final : public IWriteJournal
{
public:
    explicit CFallbackJournal(const CFallbackStore& store);

    CResultOf<bool> Begin(const CWriteIntent& intent) const override;
    CResult End(const CWriteIntent& intent) const override;
    CResultOf<QList<CWriteIntent>> Unresolved(const QString& unit) const override;
    CResultOf<QList<CWriteIntent>> List(const QString& unit) const override;

    // `a` and `b` as one list by id, each with the later of its records (an
    // end over none, a later end over an earlier one), oldest first.
    static QList<CWriteIntent> Merged(const QList<CWriteIntent>& a, const QList<CWriteIntent>& b);
    // Whether `a` is the later record of one intent than `b`: an end over
    // none, a later end over an earlier one.
    static bool Later(const CWriteIntent& a, const CWriteIntent& b);

private:
    const IWriteJournal* Primary() const;

    const CFallbackStore& m_Store;
};
