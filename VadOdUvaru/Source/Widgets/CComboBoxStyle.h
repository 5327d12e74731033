// The combo box's style: the application style's look, as a per-widget
// style for the combo boxes to share.
#pragma once

#include "CProxyStyle.h"

class CComboBoxStyle : public CProxyStyle
{
    Q_OBJECT

public:
    explicit CComboBoxStyle(QObject* parent = nullptr);
};
