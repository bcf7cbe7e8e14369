#pragma once

#include <QCoreApplication>
#include <QTest>

namespace quillwork::testing {

// Makes file and folder permissions hold for the whole test program, as they do for a user: it drops the
// superuser's powers to pass over them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH and CAP_FOWNER; tests may run as
// root). Capabilities belong to a thread and a new thread takes its creator's, so they are dropped before any other
// thread exists (the test runner's watchdog, Qt's thread pools, the writer threads of the code under test); called
// once another thread runs, it stops the program. For a user without those powers it changes nothing.
void honourFilePermissionsInEveryThread();

} // namespace quillwork::testing

// QTEST_GUILESS_MAIN for a test of what happens where permissions refuse: every thread of the test honours them.
#define QUILLWORK_TEST_MAIN_HONOURING_FILE_PERMISSIONS(TestObject)                                                     \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        quillwork::testing::honourFilePermissionsInEveryThread();                                                      \
        QCoreApplication application(argc, argv);                                                                      \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
