/*
 * Passes its parent and window flags on to QFrame unchanged.
 */
#include "CFrame.h"

CFrame::CFrame(QWidget* parent, Qt::WindowFlags flags) : QFrame(parent, flags) {}
