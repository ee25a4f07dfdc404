/*
 * Passes writes straight to the target, unbuffered, and counts the bytes the target accepted.
 */
#include "CountingDevice.h"

CCountingDevice::CCountingDevice(QIODevice* target) : m_Target(target)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 CCountingDevice::readData(char*, qint64)
{
    return -1;
}

qint64 CCountingDevice::writeData(const char* data, qint64 size)
{
    if (!m_Target)
        return -1;
    const qint64 n = m_Target->write(data, size);
    // An error return of -1 must not lower the count.
    if (n > 0)
        m_Written += n;
    return n;
}
