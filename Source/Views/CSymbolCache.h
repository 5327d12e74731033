// The Qt icons of the symbol catalogue's images, each converted once and
// handed out as copies (list items, editors and printed itineraries).
#pragma once

#include "NListener.h"

#include <QIcon>

#include <cstddef>
#include <map>

class CSymbol;

class CSymbolCache : public NListener
{
public:
    static CSymbolCache* Instance();

    CSymbolCache();
    ~CSymbolCache() override;

    // The symbol's icon; a null icon for no symbol.
    QIcon GetIcon(const CSymbol* symbol);
    // The icon of the catalogue's waypoint symbol of that number.
    QIcon GetWaypointIcon(int32_t type);

    // The number of icons made so far.
    size_t GetSize() const { return mIcons.size(); }

    // A rebuilt catalogue ('ssop') has new symbols: the icons are dropped.
    void DoMessage(NBroadcastMsg message, void* param) override;

private:
    std::map<const CSymbol*, QIcon> mIcons;
};
