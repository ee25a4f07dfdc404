#pragma once

#include "FuzzCheck.h"
#include "RefFrames.h"

#include "link/DeviceChannel.h"
#include "link/ReplyEcho.h"
#include "model/ParamDravo.h"

#include <QList>

#include <array>

namespace FuzzEntries {

// A converter with its own memory, for the write road: its versions seal its
// replies and check the requests (one sealed with other versions goes
// unanswered), reads are answered from its image and acknowledged writes
// stored into it, unless the script says otherwise.
struct CConverterUnit
{
    quint16 device = 0;
    quint16 loader = 0;
    CParamDravo memory;
};

// Replies to each request as the next control byte of the input says: a good
// reply, silence, a short, raw, damaged or late reply, a failed write, a port
// that is gone, a rejection.
//
// Without a unit, good replies are sealed from the versions the host holds at
// that moment, so that the operations get past the sum check and on to later
// blocks. Input per request: the control byte; then what a good reply takes,
// drawn whatever the control says (versions: 4 bytes; block read: 8 data bytes
// and the 53rd character; write: nothing); then what the control's kind takes
// (raw: a length and that many bytes; damage: position and mask; rejection:
// 4 bytes). Control % 10: 0-3 good, 4 silence, 5 cut short, 6 raw, 7 write
// fails, 8 port gone, 9 damaged or rejected; 220 and above: the good reply
// arrives late, during the next exchange.
//
// With a unit, 0-3 are kinds of its own answer, and the late reply (220 and
// above) is of the kind 0-3 that the control ends in (0 for 4-9). A read gets
// 0 its block with the request's first bytes before it, 1 its block behind 14
// bytes of the input (a converter that does not echo), 2 another block (the
// next input byte) behind that block's request bytes (a reply that lost its
// way), 3 another block behind 14 bytes of the input; then the 53rd character.
// A write is 0 and 3 stored and acknowledged, 1 acknowledged and forgotten,
// 2 stored into another block (the next input byte) and acknowledged; the
// unit also stores it when the reply is cut short or late.
class CScriptChannel final : public IDeviceChannel
{
public:
    CScriptChannel(const uint8_t* data, size_t size, const quint16& device, const quint16& loader,
                   CConverterUnit* unit = nullptr, int maxLines = 1 + 128 + 65)
        : m_In(data, size), m_Device(device), m_Loader(loader), m_Unit(unit), m_MaxLines(maxLines)
    {
    }

    bool IsOpen() const override { return m_Open; }

    // What the host has learnt of this converter's replies: the code under
    // test and the reference model each keep theirs on their own channel.
    CReplyEcho echo;

    bool Write(const QByteArray& line) override;
    bool ReadExact(int count, QByteArray& out) override;

    const QList<QByteArray>& Lines() const { return m_Lines; }
    // The port went away during the exchanges.
    bool Gone() const { return m_Gone; }
    // Replies delivered that carried other bytes than the unit holds for the
    // block asked for and that the host had no way to tell from the truth:
    // behind an exact echo of the request, or behind no echo while the host
    // had not seen one yet. Only these may make the host believe a lie.
    int Deceptions() const { return m_Deceptions; }
    // The data of the last write line of each block whose "U" was delivered.
    const QByteArray& Acknowledged(int block) const { return m_Acked[size_t(block)]; }

private:
    QByteArray GoodReply(const QByteArray& line);
    // A request as the host must always send it; its frame into `f`, its size back.
    int CheckRequest(const QByteArray& line, quint8* f);
    QByteArray UnitReply(const QByteArray& line, int kind, bool heard);
    // What the host got, against what the unit holds.
    void Witness(const QByteArray& got);

    CInput m_In;
    const quint16& m_Device;
    const quint16& m_Loader;
    CConverterUnit* m_Unit;
    int m_MaxLines;
    bool m_Open = true;
    bool m_Gone = false;
    int m_Deceptions = 0;
    QByteArray m_Pending;
    QByteArray m_Late;
    QList<QByteArray> m_Lines;
    std::array<QByteArray, CParamDravo::BlockCount> m_Acked;
};

} // namespace FuzzEntries
