// The one offscreen Qt application of the widget library's benchmarks.
#pragma once

#include <QApplication>

#include <cstdlib>

inline QApplication& GetApplication()
{
    static int argc = 1;
    static char name[] = "VadOdUvaruBench";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}
