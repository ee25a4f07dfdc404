#pragma once

// What the tests of dravo-cli provision share: simulators keeping their
// images in a folder of the test's own, GOLDEN made from one of them, the
// report read back.

#include "support/CliProcess.h"
#include "support/ImageBytes.h"

#include "model/ParamDravo.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>

namespace ProvisionFixtures {

inline bool WriteAll(const QString& path, const CParamDravo& image)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(reinterpret_cast<const char*>(image.data()),
                                                   CParamDravo::Size) == CParamDravo::Size;
}

// The rows of a CSV file, quoted fields unquoted.
inline QList<QStringList> ReadCsv(const QString& path)
{
    QList<QStringList> rows;
    const QString text = QString::fromUtf8(ReadAll(path));
    QStringList row;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"')
                field += text[++i];
            else if (c == u'"')
                quoted = false;
            else
                field += c;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << field;
            field.clear();
        } else if (c == u'\n') {
            row << field;
            rows << row;
            row.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    return rows;
}

// The result column of the row of `port`; empty when there is none.
inline QStringList ResultsOf(const QList<QStringList>& rows, const QString& port)
{
    QStringList results;
    for (const QStringList& r : rows)
        if (r.size() == 11 && r[1] == port)
            results << r[7];
    return results;
}

// Waits, letting the test's own event loop run, until `done` or the deadline.
template <typename F> bool WaitFor(F done, int ms = 30000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

} // namespace ProvisionFixtures

// A provisioning test's folder, its simulators and its GOLDEN.
class CProvisionTest : public QObject
{
protected:
    QTemporaryDir m_Dir;

    QString Path(const QString& name) const { return m_Dir.filePath(name); }

    bool StartSim(CSimProcess& sim, const QString& save, const QStringList& extra = {})
    {
        return sim.Start(QStringList{QStringLiteral("--save"), Path(save)} + extra);
    }

    // GOLDEN: a converter's image with settings of its own and device bytes
    // that must never reach another unit.
    QString MakeGolden(const QString& fromImage)
    {
        CParamDravo golden = Image(Path(fromImage));
        golden.SetLpfTimeConst(7.5f);
        golden.SetDacAlarm(3.5f);
        golden.SetDacMode(5);
        for (int i = 0; i < CParamDravo::Size; ++i)
            if (IsDeviceOwned(i) && i != CParamDravo::OffDacModeMin &&
                i != CParamDravo::OffDacModeMax)
                golden.m_Data[i] = 0x77;
        const QString path = Path(QStringLiteral("golden.img"));
        return ProvisionFixtures::WriteAll(path, golden) ? path : QString();
    }

    // The unit holds GOLDEN with its own device-owned bytes.
    static void VerifyProvisioned(const CParamDravo& before, const CParamDravo& after,
                                  const CParamDravo& golden)
    {
        for (int i = 0; i < CParamDravo::Size; ++i) {
            const quint8 expected = IsDeviceOwned(i) ? before.m_Data[i] : golden.m_Data[i];
            QVERIFY2(after.m_Data[i] == expected, qPrintable(QString::number(i)));
        }
    }
};
