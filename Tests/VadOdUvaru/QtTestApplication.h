// The one QApplication of the Qt tests, made on first use and kept to exit.
#pragma once

#include <QApplication>

inline QApplication& GetTestApplication()
{
    static int argc = 1;
    static char name[] = "VadOdUvaruTests";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}
