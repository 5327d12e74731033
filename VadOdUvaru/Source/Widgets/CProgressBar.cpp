/*
 * Maps a fraction onto whole percent steps, with an empty range standing for busy.
 */
#include "CProgressBar.h"

CProgressBar::CProgressBar(QWidget* parent) : QProgressBar(parent) {}

void CProgressBar::SetProgress(float fraction)
{
    if (fraction < 0.0f)
    {
        setRange(0, 0);
        setValue(-1);
        return;
    }
    setRange(0, 100);
    // 0.456 is stored as 45 and read back as 0.45; 1.5 gives 100.
    setValue(int(std::min(fraction, 1.0f) * 100.0f));
}

float CProgressBar::GetProgress() const
{
    if (maximum() == 0 && minimum() == 0)
        return -1.0f;
    // An empty range elsewhere than at 0 would divide by zero below.
    if (maximum() == minimum())
        return 0.0f;
    return float(value() - minimum()) / float(maximum() - minimum());
}
