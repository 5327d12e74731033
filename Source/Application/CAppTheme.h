// The application's theme: the light, shadowed header labels of the dark bars
// of the editors, panels and shelves.
#pragma once

#include "CCanvasShadow.h"
#include "CCanvasTextStyle.h"
#include "NColor.h"

class CLabel;
class QWidget;

class CAppTheme
{
public:
    static CAppTheme* Instance();

    // A new label of the kind: 0 and 2 bold 10 pt, 1 and 3 8 pt, light grey
    // with a dark shadow; any other kind bold and opaque red. Centred
    // vertically, cut at the tail.
    CLabel* CreateHeaderLabel(QWidget* parent, int32_t kind, CCanvasAlignment alignHorizontal) const;

    struct HeaderStyle
    {
        int32_t fontKind;
        NColor color;
        CCanvasShadow shadow;
    };
    static HeaderStyle GetHeaderStyle(int32_t kind);
};
