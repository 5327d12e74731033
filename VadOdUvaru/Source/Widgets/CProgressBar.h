// Qt's progress bar driven by a fraction; a negative fraction shows a busy
// bar.
#pragma once

#include "CAbstractWidget.h"

#include <QProgressBar>

class CProgressBar : public QProgressBar, public CAbstractWidget
{
    Q_OBJECT

public:
    explicit CProgressBar(QWidget* parent = nullptr);
    ~CProgressBar() override = default;

    // Negative: range 0..0 and value -1 (busy); else range 0..100 and the
    // fraction times 100, truncated.
    void SetProgress(float fraction);

    // -1 while busy, else the fraction of the range.
    float GetProgress() const;
    bool IsBusy() const { return GetProgress() < 0.0f; }
};
