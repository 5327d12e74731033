/*
 * Turns Qt's finished signal into a completion call with true.
 */
#include "CSequentialAnimation.h"

void CSequentialAnimation::FinishedAnimation() { CallCompletion(true); }
