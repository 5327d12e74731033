/*
 * Passes the parent on; the push button constructor applies the default kind.
 */
#include "CSegmentButton.h"

CSegmentButton::CSegmentButton(QWidget* parent) : CPushButton(parent) {}
