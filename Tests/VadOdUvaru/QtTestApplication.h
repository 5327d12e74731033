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
    // A test that made the process's application object itself keeps it.
    static QApplication* application = QCoreApplication::instance() != nullptr
                                           ? qobject_cast<QApplication*>(QCoreApplication::instance())
                                           : new CApplication(argc, argv);
    return *application;
}
