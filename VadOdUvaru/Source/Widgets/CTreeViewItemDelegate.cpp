/*
 * Measures nesting by climbing the parents until an invalid index, so a top-level row gives 0.
 */
#include "CTreeViewItemDelegate.h"

int CTreeViewItemDelegate::GetDepth(const QModelIndex& index)
{
    if (index.column() != 0)
        return 0;
    int depth = 0;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        depth++;
    return depth;
}
