// The combo box's style: the application style's look, as a per-widget
// style that the combo boxes share.
#pragma once

#include "CProxyStyle.h"

class CComboBoxStyle : public CProxyStyle
{
    Q_OBJECT

public:
    explicit CComboBoxStyle(QObject* parent = nullptr);

    // The style that all combo boxes share, a child of the application.
    static CComboBoxStyle* GetShared();
};
