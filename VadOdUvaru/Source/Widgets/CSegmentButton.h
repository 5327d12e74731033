// One segment of a segmented control: a push button that a click never
// toggles by itself (the control checks and unchecks it).
#pragma once

#include "CPushButton.h"

class CSegmentButton : public CPushButton
{
    Q_OBJECT

public:
    explicit CSegmentButton(QWidget* parent = nullptr);
    ~CSegmentButton() override = default;

protected:
    void nextCheckState() override {}
};
