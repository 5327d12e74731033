/*
 * Shows a symbol's icon, a group title or nothing, depending on which constructor made the cell.
 */
#include "CItemWaypointType.h"

#include "CSymbol.h"
#include "CSymbolCache.h"
#include "CSymbolServer.h"

#include <QIcon>

CItemWaypointType::CItemWaypointType(int32_t symbol) : mSymbol(symbol)
{
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

CItemWaypointType::CItemWaypointType(const QString& title) : mIsTitle(!title.isEmpty())
{
    // Only symbol cells can be selected; a title is merely enabled, and a filler has no flags at
    // all.
    setFlags(mIsTitle ? Qt::ItemIsEnabled : Qt::NoItemFlags);
    SetDisplayValue(title.isEmpty() ? QVariant() : QVariant(title));
}

void CItemWaypointType::UpdateIcon()
{
    if (!mSymbol)
        return;
    const CSymbol* symbol = GetSymbolServer()->GetSymbol(*mSymbol);
    if (symbol != nullptr)
        SetDecorationValue(CSymbolCache::Instance()->GetIcon(symbol));
}
