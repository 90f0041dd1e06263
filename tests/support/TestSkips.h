#pragma once

// A Qt Test QSKIP ends the program with status 0, which CTest counts as a
// pass. A test that could not run says so with TAVREL_SKIP instead, and its
// main (TAVREL_TEST_MAIN / TAVREL_TEST_GUILESS_MAIN) then ends with status 77,
// CTest's SKIP_RETURN_CODE, when nothing failed. Where the environment variable
// CI is set, a case whose condition a CI machine is set up to meet (dbus-daemon
// installed, the fault shim built and preloaded, running as root) fails with
// TAVREL_SKIP_OR_FAIL_IN_CI rather than skipping.

#include <QTest>
#include <QtGlobal>

#include <unistd.h>

namespace TestSkips {

inline bool &anySkipped()
{
    static bool skipped = false;
    return skipped;
}

inline bool inCi()
{
    return !qEnvironmentVariableIsEmpty("CI");
}

inline bool runningAsRoot()
{
    return ::geteuid() == 0;
}

// The status of a test program that cannot run at all here (a tool it drives
// is missing): 77, skipped, or where CI is set, whose machine has every tool, 1.
inline int cannotRunStatus()
{
    return inCi() ? 1 : 77;
}

// The program's status: the number of failures as Qt Test gives it, or 77
// when nothing failed and a case was skipped.
inline int exitCode(int failures)
{
    return failures == 0 && anySkipped() ? 77 : failures;
}

} // namespace TestSkips

#define TAVREL_SKIP(why)                                                                                               \
    do {                                                                                                               \
        TestSkips::anySkipped() = true;                                                                                \
        QSKIP(why);                                                                                                    \
    } while (false)

#define TAVREL_SKIP_OR_FAIL_IN_CI(why)                                                                                 \
    do {                                                                                                               \
        if (TestSkips::inCi())                                                                                         \
            QFAIL("CI is set, and there this case must run: " why);                                                    \
        TAVREL_SKIP(why);                                                                                              \
    } while (false)

#define TAVREL_TEST_MAIN_WRAPPER(TestObject, ...)                                                                      \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                             \
        __VA_ARGS__                                                                                                    \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return TestSkips::exitCode(QTest::qExec(&tc, argc, argv));                                                     \
    }

#define TAVREL_TEST_MAIN(TestObject) TAVREL_TEST_MAIN_WRAPPER(TestObject, QTEST_MAIN_SETUP())
#define TAVREL_TEST_GUILESS_MAIN(TestObject) TAVREL_TEST_MAIN_WRAPPER(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
