// The menu bar of the library.
#pragma once

#include "NString.h"

#include <QMenuBar>

class CMenu;

class CMenuBar : public QMenuBar
{
    Q_OBJECT

public:
    explicit CMenuBar(QWidget* parent = nullptr);
    ~CMenuBar() override = default;

    // A new menu titled with the localised key, added to the bar.
    CMenu* AddMenu(const NString& titleKey);
};
