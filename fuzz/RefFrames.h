#pragma once

#include "link/Protocol.h"

#include <QByteArray>

// An independent model of the line protocol: its own code, the protocol's
// numbers shared with the program.
namespace FuzzEntries {

using namespace Protocol;
inline constexpr int kBlockLineSize = LineSize(kBlockFrameSize);
inline constexpr int kShortLineSize = LineSize(kRequestSize);

quint8 RefOpcodeByte(Opcode opcode, int i);
quint32 RefAddress(const quint8* f);
quint32 RefSum(const quint8* f, int words, quint32 seed);
void RefSeal(quint8* f, int words, quint32 seed);
QByteArray RefEncode(const quint8* f, int n);
quint8 RefNibble(char c);
void RefDecode(const char* chars, int pairs, quint8* out);
quint32 SeedOf(quint16 device, quint16 loader);
QByteArray RefVersionsLine();
QByteArray RefReadLine(quint32 address, quint32 seed);
QByteArray RefWriteLine(quint32 address, const quint8* data8, quint32 seed);

} // namespace FuzzEntries
