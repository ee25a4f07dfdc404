#include "RefFrames.h"

#include <cstring>

namespace FuzzEntries {

quint8 RefOpcodeByte(Opcode opcode, int i)
{
    return quint8(quint16(opcode) >> (8 * (1 - i)));
}

quint32 RefAddress(const quint8* f)
{
    return quint32(f[kAddressOffset] | f[kAddressOffset + 1] << 8 | f[kAddressOffset + 2] << 16 |
                   quint32(f[kAddressOffset + 3]) << 24);
}

quint32 RefSum(const quint8* f, int words, quint32 seed)
{
    quint32 a = seed & 0xFFFF, b = seed >> 16;
    for (int k = 0; k < words; ++k) {
        a = (a + (f[2 * k] | f[2 * k + 1] << 8)) & 0xFFFF;
        b = (b + a) & 0xFFFF;
    }
    return b << 16 | a;
}

void RefSeal(quint8* f, int words, quint32 seed)
{
    const quint32 s = RefSum(f, words, seed);
    const quint32 a = s & 0xFFFF, b = s >> 16;
    const quint32 c0 = (65536 - (a + b) % 65536) % 65536;
    f[2 * words] = quint8(c0);
    f[2 * words + 1] = quint8(c0 >> 8);
    f[2 * words + 2] = quint8(b);
    f[2 * words + 3] = quint8(b >> 8);
}

QByteArray RefEncode(const quint8* f, int n)
{
    QByteArray line;
    for (int i = 0; i < n; ++i) {
        line.append(char(kFirstLetter + (f[i] >> 4)));
        line.append(char(kFirstLetter + (f[i] & 15)));
    }
    line.append(kLineEnd);
    return line;
}

quint8 RefNibble(char c)
{
    return quint8((quint8(c) - 7) & 15);
}

void RefDecode(const char* chars, int pairs, quint8* out)
{
    for (int i = 0; i < pairs; ++i)
        out[i] = quint8(RefNibble(chars[2 * i]) << 4 | RefNibble(chars[2 * i + 1]));
}

quint32 SeedOf(quint16 device, quint16 loader)
{
    return quint32(device) << 16 | loader;
}

QByteArray RefVersionsLine()
{
    quint8 f[kRequestSize] = {};
    f[kOpcodeOffset] = RefOpcodeByte(Opcode::ReadVersions, 0);
    f[kOpcodeOffset + 1] = RefOpcodeByte(Opcode::ReadVersions, 1);
    return RefEncode(f, kRequestSize);
}

QByteArray RefReadLine(quint32 address, quint32 seed)
{
    quint8 f[kRequestSize] = {};
    f[kOpcodeOffset] = RefOpcodeByte(Opcode::ReadBlock, 0);
    f[kOpcodeOffset + 1] = RefOpcodeByte(Opcode::ReadBlock, 1);
    f[kAddressOffset] = quint8(address);
    f[kAddressOffset + 1] = quint8(address >> 8);
    RefSeal(f, SealedWords(kRequestSize), seed);
    return RefEncode(f, kRequestSize);
}

QByteArray RefWriteLine(quint32 address, const quint8* data8, quint32 seed)
{
    quint8 f[kWriteRequestSize] = {};
    f[kOpcodeOffset] = RefOpcodeByte(Opcode::WriteBlock, 0);
    f[kOpcodeOffset + 1] = RefOpcodeByte(Opcode::WriteBlock, 1);
    f[kAddressOffset] = quint8(address);
    f[kAddressOffset + 1] = quint8(address >> 8);
    std::memcpy(f + kBlockDataOffset, data8, kBlockDataSize);
    RefSeal(f, SealedWords(kWriteRequestSize), seed);
    return RefEncode(f, kWriteRequestSize);
}

} // namespace FuzzEntries
