#pragma once

#include <QString>

// How this system names the places of a user's files, for the texts that
// point the user at them. Each platform names its own
// (platform/<name>/SystemPlaces.cpp).
namespace SystemPlaces {

// Where libpq takes a database's password from when the address has none:
// "~/.pgpass" on POSIX, "%APPDATA%\postgresql\pgpass.conf" on Windows.
QString PasswordFile();

} // namespace SystemPlaces
