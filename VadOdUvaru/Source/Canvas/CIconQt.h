// A QIcon of one image, kept untinted when selected.
#pragma once

#include "CImageQt.h"

#include <QIcon>

class CIconQt : public QIcon
{
public:
    CIconQt() = default;

    // The image for the Normal mode and, unless normalOnly, the Selected mode.
    explicit CIconQt(const CImageQt& image, bool normalOnly = false);
    virtual ~CIconQt() = default;
};
