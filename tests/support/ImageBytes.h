#pragma once

#include "model/ParamDravo.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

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

// An image's 512 bytes, for comparing images byte for byte.
inline QByteArray Bytes(const CParamDravo& image)
{
    return QByteArray(reinterpret_cast<const char*>(image.data()), CParamDravo::Size);
}

// Writes `bytes` as the whole file; a failure fails the test.
inline void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}
