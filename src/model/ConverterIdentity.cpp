#include "ConverterIdentity.h"

#include "ParamDravo.h"

#include <QCryptographicHash>

QString UnitFingerprint(const CParamDravo& image)
{
    QByteArray owned;
    for (int i = 0; i < CParamDravo::Size; ++i)
        if (IsDeviceOwned(i))
            owned.append(char(image.m_Data[i]));
    return QString::fromLatin1(
        QCryptographicHash::hash(owned, QCryptographicHash::Sha256).toHex().left(12));
}
