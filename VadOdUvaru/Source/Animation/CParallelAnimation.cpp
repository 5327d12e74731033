/*
 * Turns Qt's finished signal into a completion call with true.
 */
#include "CParallelAnimation.h"

void CParallelAnimation::FinishedAnimation() { CallCompletion(true); }
