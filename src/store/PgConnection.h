#pragma once

#include "model/Result.h"

#include <QSqlDatabase>
#include <QString>

class CPgAddress;

// One connection to a store's database, made, used and closed on the calling
// thread: Qt's SQL connections belong to the thread that made them, so every
// operation opens its own under a name no other thread uses, and removes it
// when it ends. A connection per operation also never goes stale across a
// restart of the server, and costs a few milliseconds against the seconds of
// a converter's line (bench_store measures it).
class CPgConnection
{
public:
    explicit CPgConnection(const CPgAddress& address);
    ~CPgConnection();
    CPgConnection(const CPgConnection&) = delete;
    CPgConnection& operator=(const CPgConnection&) = delete;

    // Opened, or why not in the driver's words, on one line.
    const CResult& Opened() const { return m_Opened; }
    // Queries are made on this and must end before the connection does.
    QSqlDatabase Database() const;

    // The first line of a driver's message: libpq's run over several.
    static QString FirstLine(const QString& text);

private:
    QString m_Name;
    CResult m_Opened;
};
