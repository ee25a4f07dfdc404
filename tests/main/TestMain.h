#pragma once
// Force-included into every file of a layer's test program, after QtTest's
// own headers: QTEST_MAIN, QTEST_GUILESS_MAIN and QTEST_APPLESS_MAIN then
// register the file's test class instead of defining main, so that the
// layer's test files link into one program (fewer links, one moc set-up,
// one precompiled header) while each test still runs in a process of its
// own. The shared main (TestMain.cpp) runs the test named on its command line.

#include "TestRegistry.h"

#include <QtTest/qtest.h>

#undef QTEST_MAIN_WRAPPER
// The body of Qt's own wrapper, in a function of the file's own.
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                               \
    namespace {                                                                           \
    int DravoTestEntry(int argc, char* argv[])                                            \
    {                                                                                     \
        TESTLIB_SELFCOVERAGE_START(#TestObject)                                           \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();               \
        __VA_ARGS__                                                                       \
        TestObject tc;                                                                    \
        QTEST_SET_MAIN_SOURCE_PATH                                                        \
        return QTest::qExec(&tc, argc, argv);                                             \
    }                                                                                     \
    const bool dravoTestRegistered = DravoTestMain::Register(__FILE__, DravoTestEntry);   \
    }
