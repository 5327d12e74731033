/*
 * Sets the spacer's size rules once, at construction; a negative width expands just as 0 does.
 */
#include "CVSpacer.h"

CVSpacer::CVSpacer(int width, QWidget* parent) : QWidget(parent)
{
    setMinimumSize(0, 0);
    if (width > 0)
    {
        setFixedWidth(width);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
    else
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}
