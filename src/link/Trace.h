#pragma once

#include "model/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The traffic trace: one line per request and per reply, with the time in
// ms since the trace began, the port, the direction, the characters as they
// went and what they mean. It is what a support request needs first. Written
// to a file (--trace FILE) and/or kept in memory for the window's viewer;
// off until one of them is asked for. Safe to call from any thread (the
// search probes ports side by side).
namespace Trace {

// Every line from now on also goes to `path` (truncated first).
CResult OpenFile(const QString& path);
// The same, but `path` is only made sure of now (that it can be written);
// it is truncated and opened with the first line, so that a command that
// ends before it talks to a converter leaves the file as it was.
CResult OpenFileWithFirstLine(const QString& path);
// Every line from now on also goes to the open descriptor `fd` (standard error).
bool OpenDescriptor(int fd);
void CloseFile();
// Keep the last `lines` lines in memory (0: keep none).
void KeepRecent(int lines);
QStringList Recent();
bool Enabled();

// How a read ended.
enum class ReadEnd
{
    Complete,
    TimedOut,
    PortError, // the port failed or hung up: the converter or adapter is gone
};

// What CSerialPort saw on `port`.
void Sent(const QString& port, const QByteArray& bytes, bool ok);
void Received(const QString& port, const QByteArray& bytes, int expected, ReadEnd end);
// Bytes that were waiting when a request went out: a reply that came late,
// or noise, dropped so that it never counts as the next reply.
void Discarded(const QString& port, const QByteArray& bytes);
// A note of our own (a port opened, closed, refused).
void Note(const QString& port, const QString& text);

// What a request line asks: "запрос версий", "чтение блока 5", ...
QString RequestMeaning(const QByteArray& line);
// The characters as they went: letters as they are, others as \n or \xHH.
QString Printable(const QByteArray& bytes);

} // namespace Trace
