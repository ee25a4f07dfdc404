#pragma once

#include "ScriptChannel.h"

#include "link/SafeWrite.h"
#include "model/ParamRules.h"

#include <QList>
#include <QString>

// The write road as a model, and what must hold of a write and its proof.
namespace FuzzEntries {

// The blocks that the identity read asks for: every one holding a byte the
// converter owns.
bool IsIdentityBlock(int block);
bool RefReadIdentity(CScriptChannel& ch, quint16& device, quint16& loader, CParamDravo& image);
bool RefSameConverter(const CReadConverter& read, quint16 device, quint16 loader,
                      const CParamDravo& image);
SafeWrite::Proof RefWriteAndProve(CScriptChannel& ch, quint16& device, quint16& loader,
                                  const CParamDravo& work, bool verify, CParamDravo& back,
                                  QList<int>& differ, QString& refusal);
// Qt 6.4 compares two empty lists of numbers with a null pointer to memcmp.
bool SameOffsets(const QList<int>& a, const QList<int>& b);

// How a write along the road ended, as the model and the program tell it.
struct RoadEnd
{
    SafeWrite::Outcome outcome = SafeWrite::Outcome::Absent;
    ParamRules::ParamCheck check = ParamRules::ParamCheck::Ok;
    CParamDravo written;
    CParamDravo back;
    QList<int> differ;
    quint16 device = 0;
    quint16 loader = 0;
    QString refusal;
    bool operator==(const RoadEnd& o) const
    {
        return outcome == o.outcome && check == o.check && written == o.written && back == o.back &&
               SameOffsets(differ, o.differ) && device == o.device && loader == o.loader &&
               refusal == o.refusal;
    }
};

RoadEnd RefWriteTo(CScriptChannel& ch, const SafeWrite::Found& found, const CParamDravo& work,
                   bool verify, bool stopped);

// What must hold of a proof whatever the line did: a success only with every
// block acknowledged for the bytes sent and the port there to the end; Proved
// only with all 512 bytes read back as sent, and then, unless the line told a
// lie the host could not see through, held by the converter; the read-back
// image given back only when it was whole.
void CheckProof(const CScriptChannel& ch, int deceptionsBefore, const CConverterUnit& unit,
                SafeWrite::Proof proof, const CParamDravo& sent, bool verify,
                const CParamDravo& back, const CParamDravo& back0, const QList<int>& differ);

SafeWrite::Proof ProofOf(SafeWrite::Outcome outcome);

} // namespace FuzzEntries
