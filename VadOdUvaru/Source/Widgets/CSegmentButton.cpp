#include "CSegmentButton.h"
