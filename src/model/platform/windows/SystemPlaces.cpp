#include "model/SystemPlaces.h"

namespace SystemPlaces {

QString PasswordFile()
{
    // libpq's own place on Windows.
    return QStringLiteral("%APPDATA%\\postgresql\\pgpass.conf");
}

} // namespace SystemPlaces
