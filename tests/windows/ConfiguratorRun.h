#pragma once

// dravo-configurator.exe driven through its window as a technician would:
// started on one COM port with a trace, Next, the low-pass filter's time
// constant typed over, Write, the message confirmed, Exit. What it did is
// read from its trace and from the converter itself.

#include "WindowDriver.h"

#include "model/ParamDravo.h"

#include <QFile>
#include <QProcess>
#include <QTest>

namespace ConfiguratorRun {

struct Options
{
    QString exe;
    QString port;
    QString trace;
    QString backups;
    QString files; // the screenshots: NAME-stage1.png, NAME-stage2.png, NAME-written.png
    QString name;
    QString lpf; // the time constant to write
    // The demo converter inside the program instead of `port`, with these
    // arguments (the Start menu entry's, say); at once rather than at the
    // line's pace.
    QStringList demo;
};

inline int Count(const QString& trace, const char* what)
{
    QFile f(trace);
    return f.open(QIODevice::ReadOnly) ? int(f.readAll().count(what)) : 0;
}

// The image the simulator keeps (--save), as it is now.
inline CParamDravo Kept(const QString& image)
{
    CParamDravo held;
    QFile f(image);
    if (f.open(QIODevice::ReadOnly) && f.size() == CParamDravo::Size)
        f.read(reinterpret_cast<char*>(held.data()), CParamDravo::Size);
    return held;
}

// The whole road, for a QtTest function: a failure ends it there
// (QTest::currentTestFailed()).
inline void Drive(const Options& o)
{
    using namespace WindowDriver;
    // Its caption in the language asked for, a demo's said first.
    const QString title = o.demo.isEmpty() ? QStringLiteral("Конфигуратор Dravo")
                                           : QStringLiteral("демонстрация — Конфигуратор Dravo");
    QStringList args{QStringLiteral("--lang"), QStringLiteral("ru"), QStringLiteral("--trace"),
                     o.trace};
    if (o.demo.isEmpty())
        args << QStringLiteral("--ports") << o.port << QStringLiteral("--backup-dir") << o.backups;
    else
        args << o.demo << QStringLiteral("--demo-fast");
    QProcess window;
    window.start(o.exe, args);
    QVERIFY(window.waitForStarted(30000));
    // The search at start found the converter on the port.
    QTRY_VERIFY_WITH_TIMEOUT(Count(o.trace, "версии 258/5") >= 1, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(Find(title) != nullptr, 60000);
    QThread::msleep(500);
    Screenshot(o.files + QLatin1Char('/') + o.name + QStringLiteral("-stage1.png"));
    QVERIFY(ToFront(Find(title)));
    Key(VK_RETURN); // Далее >>
    QTRY_VERIFY_WITH_TIMEOUT(Count(o.trace, "  блок 63") >= 1, 60000);
    QThread::msleep(500);
    Screenshot(o.files + QLatin1Char('/') + o.name + QStringLiteral("-stage2.png"));
    // Stage 2's first focus is the window's; the time constant is the
    // eleventh stop of its order (the banner's Сервис, Back, Write, Exit,
    // then the page's fields, the time constant last). A stop added to the
    // window moves it: the test then finds the constant unchanged.
    QVERIFY(ToFront(Find(title)));
    Keys(VK_TAB, 11);
    Type(o.lpf);
    // Escape leaves the field for the window, whose Return is Записать.
    Key(VK_ESCAPE);
    Key(VK_RETURN);
    QTRY_VERIFY_WITH_TIMEOUT(Count(o.trace, "запись блока") >= 64, 60000);
    // Proved by reading it back (its last block read once more), and said
    // in a message over the window.
    QTRY_VERIFY_WITH_TIMEOUT(Count(o.trace, "  блок 63") >= 2, 60000);
    const HWND main = Find(title);
    QTRY_VERIFY_WITH_TIMEOUT(WindowsOf(window.processId()).size() >= 2, 60000);
    QThread::msleep(300);
    Screenshot(o.files + QLatin1Char('/') + o.name + QStringLiteral("-written.png"));
    for (HWND w : WindowsOf(window.processId()))
        if (w != main)
            QVERIFY(ToFront(w));
    Key(VK_RETURN); // the message's OK
    QTRY_VERIFY_WITH_TIMEOUT(WindowsOf(window.processId()).size() == 1, 30000);
    // Closing the window is Exit.
    window.terminate();
    QVERIFY(window.waitForFinished(30000));
}

} // namespace ConfiguratorRun
