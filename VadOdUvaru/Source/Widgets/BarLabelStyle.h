// The small text of the status bar and of tool-bar items: centred, elided at
// its end when it has too little room, in a grey.
#pragma once

class CLabel;

void SetBarLabelStyle(CLabel* label, float grey);
