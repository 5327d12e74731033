/*
 * Looks up the gadget that a row hands out as item data, and supplies the empty default drawing.
 */
#include "CSourceListGadget.h"

#include <QVariant>

void CSourceListGadget::Draw(CCanvas&, const NRectangle&, bool) {}

CSourceListGadget* CSourceListGadget::GetGadget(const QModelIndex& index)
{
    // A row without data in this role gives an invalid variant, which cannot be converted, so the
    // result is null.
    QVariant value = index.data(kCSourceListGadgetRole);
    return value.canConvert<CSourceListGadget*>() ? value.value<CSourceListGadget*>() : nullptr;
}
