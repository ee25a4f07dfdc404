#pragma once

#include "model/ParamDravo.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstring>

// What a file holds now: empty when it cannot be read.
inline QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An image file as an image; all zero unless the file has exactly 512 bytes.
inline CParamDravo Image(const QString& path)
{
    CParamDravo p;
    const QByteArray b = ReadAll(path);
    if (b.size() == CParamDravo::Size)
        std::memcpy(p.data(), b.constData(), CParamDravo::Size);
    return p;
}
