#include "ConverterIdentity.h"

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

bool SameConverter(const CReadConverter& read, quint16 deviceVersion, quint16 loaderVersion,
                   const CParamDravo& device)
{
    if (deviceVersion != read.deviceVersion || loaderVersion != read.loaderVersion)
        return false;
    for (int i = 0; i < CParamDravo::Size; ++i)
        if (IsDeviceOwned(i) && device.m_Data[i] != read.device.m_Data[i])
            return false;
    return true;
}
