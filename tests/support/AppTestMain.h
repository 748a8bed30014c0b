#pragma once

// Runs a Qt Test class under the console's own application object, so the tests see
// the same style, fonts and error report as the operator.

#include <QTest>

#include "Application.h"

#define VELMORA_APP_TEST_MAIN(TestClass)          \
    int main(int argc, char** argv)               \
    {                                             \
        TApplication application(argc, argv);     \
        TestClass test;                           \
        return QTest::qExec(&test, argc, argv);   \
    }
