#include "model/SystemPlaces.h"

namespace SystemPlaces {

QString PasswordFile()
{
    return QStringLiteral("~/.pgpass");
}

} // namespace SystemPlaces
