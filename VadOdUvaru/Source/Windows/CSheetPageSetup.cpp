#include "CSheetPageSetup.h"
