// The one application object of the Qt tests, the library's own, made on
// first use and kept to exit.
#pragma once

#include "CApplication.h"

#include <QApplication>

inline QApplication& GetTestApplication()
{
    static int argc = 1;
    static char name[] = "VadOdUvaruTests";
    static char* argv[] = {name, nullptr};
    static CApplication* application = new CApplication(argc, argv);
    return *application;
}
