#pragma once

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// What every entry checks with, and how it reads its input.
namespace FuzzEntries {

// A broken property aborts, so that the fuzzer counts it as a crash.
[[noreturn]] inline void Fail(const char* file, const char* what, int line)
{
    const char* slash = std::strrchr(file, '/');
    std::fprintf(stderr, "fuzz check failed (%s:%d): %s\n", slash ? slash + 1 : file, line, what);
    std::fflush(stderr);
    std::abort();
}

#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond))                                                                               \
            ::FuzzEntries::Fail(__FILE__, #cond, __LINE__);                                        \
    } while (0)

// Reads the input front to back; past its end every byte is 0, so that a
// short input still runs an operation to its end.
class CInput
{
public:
    CInput(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    uint8_t Byte() { return m_Pos < m_Size ? m_Data[m_Pos++] : 0; }
    QByteArray Bytes(size_t n, bool pad)
    {
        const size_t have = std::min(n, m_Size - m_Pos);
        QByteArray b(reinterpret_cast<const char*>(m_Data + m_Pos), qsizetype(have));
        m_Pos += have;
        if (pad)
            b.append(qsizetype(n - have), '\0');
        return b;
    }
    quint16 Word() { return quint16(Byte() << 8 | Byte()); }
    size_t Pos() const { return m_Pos; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Pos = 0;
};

} // namespace FuzzEntries
