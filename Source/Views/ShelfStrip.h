// The dark strip of the shelves below the search and navigation maps, and
// the header labels that stand in it.
#pragma once

#include "NString.h"

class CGradientWidget;
class CLabel;
class QWidget;

// The strip's fixed height in pixels.
inline constexpr int kShelfStripHeight = 60;

// A strip of the shelf gradient (no lines, all three draw states alike) of
// the fixed height.
CGradientWidget* CreateShelfStrip(QWidget* parent);

// A bold header label (theme kind 2, left aligned) with the text, kept wide
// enough for all of it.
CLabel* CreateShelfHeader(QWidget* parent, const NString& text);
