// The item of the data browsers: 16 pixels plus 3 each way.
#pragma once

#include "CStandardItem.h"

#include <QSize>

class CDataBrowserItem : public CStandardItem
{
public:
    CDataBrowserItem() = default;

    static QSize GetSizeHint() { return QSize(16 + 3, 16 + 3); }

    QVariant data(int role = Qt::UserRole + 1) const override
    {
        if (role == Qt::SizeHintRole)
            return GetSizeHint();
        return CStandardItem::data(role);
    }
};
