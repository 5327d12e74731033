/*
 * A positive size fixes the width, while zero or less lets the layout stretch it.
 */
#include "CHSpacer.h"

CHSpacer::CHSpacer(int size, QWidget* parent) : QWidget(parent)
{
    if (size > 0)
    {
        setFixedWidth(size);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    }
    else
    {
        setMinimumSize(0, 0);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    }
}
