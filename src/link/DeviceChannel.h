#pragma once

#include <QByteArray>

// The byte channel that the device operations talk through. The serial port
// is the real one; tests and fuzzers may put an in-memory one in its place.
// It carries bytes and knows how its own line fared; what the protocol learns
// about the converter on it is kept by whoever talks to that converter.
class IDeviceChannel
{
public:
    virtual ~IDeviceChannel() = default;
    virtual bool IsOpen() const = 0;
    // Discards pending input, then sends the whole request; false when not
    // every byte left within the write time-out.
    virtual bool Write(const QByteArray& bytes) = 0;
    // Exactly `count` bytes within one read time-out; false (and whatever did
    // arrive in `out`) otherwise.
    virtual bool ReadExact(int count, QByteArray& out) = 0;

    // Why the last exchange that failed did, where the channel can tell: the
    // user is told that rather than every possible cause.
    enum class LineFault
    {
        None,
        Silent,  // nothing, or not all, came within the read time-out
        Gone,    // the port hung up or failed: adapter unplugged, converter gone
        Stalled, // the adapter did not take the request within the write time-out
    };
    // Of the last Write or ReadExact; None after an Open. A channel that
    // cannot tell answers None.
    virtual LineFault LastFault() const { return LineFault::None; }
};
