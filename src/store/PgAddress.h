#pragma once

#include "model/Result.h"

#include <QString>

// The address of a PostgreSQL database as the user gives it:
// postgresql://[user@]host[:port]/dbname, or libpq's key/value form with the
// keys host, port, dbname and user ("host=db dbname=dravo"). The host may be a
// folder of the server's Unix socket, percent-encoded
// (postgresql://%2Frun%2Fpostgresql/dravo), or left out for libpq's default
// (PGHOST, the local socket). A password is refused in every place libpq
// would take one from (the user part, a password= parameter, a key/value
// pair): libpq takes it from ~/.pgpass, PGPASSWORD or PGSERVICE, so that it
// is never on a command line, in the settings or in a message. Options beyond
// these (TLS, services) come from libpq's environment as well.
class CPgAddress
{
public:
    // Whether `text` is meant as a database's address (its scheme, or a key
    // of libpq's key/value form), right or not.
    static bool Looks(const QString& text);
    // `text` with every password libpq would find in it replaced by "***":
    // what a message may show of an address that was given.
    static QString Masked(const QString& text);
    // The address, or why `text` is not one.
    static CResultOf<CPgAddress> Parse(const QString& text);

    QString user;  // empty: libpq's default (PGUSER, the account's name)
    QString host;  // a name, an IPv6 address without brackets, or a socket folder
    int port = -1; // -1: libpq's default
    QString dbname;

    // The address as it was given, normalized; for messages and the settings.
    QString Text() const;
};
