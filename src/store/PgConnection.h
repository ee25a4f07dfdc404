#pragma once

#include "PgDeadline.h"

#include "model/Result.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>

class CPgAddress;

// One connection to a store's database, made, used and closed on the calling
// thread: Qt's SQL connections belong to the thread that made them, so every
// operation opens its own under a name no other thread uses, and removes it
// when it ends. A connection per operation also never goes stale across a
// restart of the server, and costs a few milliseconds against the seconds of
// a converter's line (bench_store measures it). The whole use of a
// connection, from its making to its end, takes at most `boundMs`
// (CPgDeadline): a server that accepted the login and then says nothing
// costs that long, never more.
class CPgConnection
{
public:
    CPgConnection(const CPgAddress& address, int boundMs);
    ~CPgConnection();
    CPgConnection(const CPgConnection&) = delete;
    CPgConnection& operator=(const CPgConnection&) = delete;

    // Opened, or why not in the driver's words, on one line.
    const CResult& Opened() const { return m_Opened; }
    // Queries are made on this and must end before the connection does.
    QSqlDatabase Database() const;
    // Whether the bound passed and the connection was cut: whatever failed
    // since failed for that.
    bool TimedOut() const { return m_Deadline && m_Deadline->Passed(); }
    // The bound from now on again (CPgDeadline::Renew): the server answers.
    void Renew() const
    {
        if (m_Deadline)
            m_Deadline->Renew();
    }

    // The first line of a driver's message: libpq's run over several.
    static QString FirstLine(const QString& text);

private:
    QString m_Name;
    CResult m_Opened;
    std::unique_ptr<CPgDeadline> m_Deadline;
};
