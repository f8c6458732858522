// SPDX-FileCopyrightText: 2026 The Tavi developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// main() for a Qt Test executable: the program's application object, its title and
// fonts, headless unless told otherwise.
#include "Application.h"

#include <QTest>

// The offscreen platform is set only when QT_QPA_PLATFORM is unset or empty, so a run can still
// ask for a real display. The application object exists before the test object is built, and the
// title is set before qExec runs any test. The caption every test sees is therefore "Tavi", which
// startUpOrderAndHelpText checks on the start-up report. The exit code is qExec's, which is
// nonzero when any test failed.
#define TAVI_TEST_MAIN(TestClass)                                                                                      \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                                            \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                                   \
        TApplication app(argc, argv);                                                                                  \
        Application::SetTitle(QStringLiteral("Tavi"));                                                                 \
        TestClass tc;                                                                                                  \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
