/*
 * Sets up Qt's property animation from the library's own types and reports its natural end.
 */
#include "CPropertyAnimation.h"

#include <climits>
#include <cmath>

CPropertyAnimation::CPropertyAnimation(QObject* target, const NString& property, QObject* parent)
    : QPropertyAnimation(target, QByteArray(property.GetUTF8()), parent)
{
}

void CPropertyAnimation::SetDuration(double seconds) { setDuration(ToMilliseconds(seconds)); }

// NaN gives 0 like a negative value, and 2147483.647 s or more gives INT_MAX, so the rounding
// cannot overflow.
int CPropertyAnimation::ToMilliseconds(double seconds)
{
    if (!(seconds > 0.0))
        return 0;
    if (seconds >= double(INT_MAX) / 1000.0)
        return INT_MAX;
    return int(std::llround(seconds * 1000.0));
}

void CPropertyAnimation::FinishedAnimation() { CallCompletion(true); }
