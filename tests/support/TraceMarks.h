#pragma once

// A program's moments as its --trace file tells them while it runs: the
// line of a request as it was sent, found without sleeping for it.

#include "support/ImageBytes.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QTest>

// Waits, letting the event loop run, until `done` or the deadline.
template <typename F> bool WaitFor(F done, int ms = 60000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

// Whether the trace has a line ending in `meaning` ("запись блока 20"),
// after the first line ending in `after` when that is given.
inline bool TraceShows(const QString& trace, const QString& meaning,
                       const QString& after = QString())
{
    const QByteArray text = ReadAll(trace);
    qsizetype from = 0;
    if (!after.isEmpty()) {
        from = text.indexOf(after.toUtf8() + '\n');
        if (from < 0)
            return false;
    }
    return text.indexOf(meaning.toUtf8() + '\n', from) >= 0;
}

// The trace's meaning of block `k`'s write.
inline QString BlockWrite(int k)
{
    return QStringLiteral("запись блока %1").arg(k);
}
