#pragma once

#include "app/DravoApp.h"
#include "model/ParamDravo.h"
#include "model/SensorCatalog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

// A program folder of its own (built-in catalog, no templates) and a working
// image set up for record 7 with every mode permitted and a calibration.
struct UiFixture
{
    QTemporaryDir dir;
    std::unique_ptr<CDravoApp> app;

    UiFixture()
    {
        app = std::make_unique<CDravoApp>(dir.path());
        CParamDravo& p = app->m_ParamWork;
        p.SetSensorClass(0);
        p.SetSensorType(1);
        p.SetDacModeMin(0);
        p.SetDacModeMax(6);
        p.SetDacMode(5);
        p.SetRangeLow(0);
        p.SetRangeHigh(1000);
        p.SetDacAlarm(20);
        p.SetPeakFilterBand(2);
        p.SetLpfTimeConst(1);
        p.SetDacCalLow(4);
        p.SetDacCalHigh(20);
        app->m_ParamDevice = p;
        app->DeriveSensorIndex();
    }
};

// Types one character as a key press, Cyrillic included (which keyClicks
// cannot do).
inline void TypeChar(QWidget* w, QChar ch)
{
    const char16_t c = ch.unicode();
    if (c < 0x80 && c >= 0x20) {
        QTest::keyClick(w, char(c));
        return;
    }
    int key = 0;
    if (c == u'\b')
        key = Qt::Key_Backspace;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &release);
}

inline void TypeText(QWidget* w, const QString& text)
{
    for (QChar ch : text)
        TypeChar(w, ch);
}
