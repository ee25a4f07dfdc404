#pragma once

#include "model/WriteJournal.h"

#include <QString>

// The journal of writes in the file store: one file per intent in its unit's
// folder beside the copies (IntentFile), put down whole and synced with its
// folder before Begin returns, so that an intent survives a crash or a power
// cut of the station; replaced whole when the write ends. The folder may hold
// files that no program of ours made: a file that is not a whole intent of
// that unit is left out, with a warning, and never taken in part.
class CFileJournal final : public IWriteJournal
{
public:
    // `root`: the file store's folder; empty keeps nothing.
    explicit CFileJournal(QString root);

    CResultOf<bool> Begin(const CWriteIntent& intent) const override;
    CResult End(const CWriteIntent& intent) const override;
    CResultOf<QList<CWriteIntent>> Unresolved(const QString& unit) const override;
    CResultOf<QList<CWriteIntent>> List(const QString& unit) const override;
    // List, of the files of the unit's folder named `names` (as a listing of
    // the folder found them); names of other files are passed over.
    CResultOf<QList<CWriteIntent>> ListFiles(const QString& unit, const QStringList& names) const;

    // The file that holds the intent `id` of `unit`, there or not.
    QString PathOf(const QString& unit, const QString& id) const;
    // Whether this folder holds the intent (one kept here while a database
    // did not answer).
    bool Holds(const QString& unit, const QString& id) const;

private:
    // The intent as a file of its unit's folder, made durable.
    CResult Put(const CWriteIntent& intent, bool replace) const;

    QString m_Root;
};
