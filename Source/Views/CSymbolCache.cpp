#include "CSymbolCache.h"

#include "CIconQt.h"
#include "CImageQt.h"
#include "CSymbol.h"
#include "CSymbolServer.h"

CSymbolCache* CSymbolCache::Instance()
{
    static CSymbolCache sCache;
    return &sCache;
}

CSymbolCache::CSymbolCache() = default;

CSymbolCache::~CSymbolCache() = default;

QIcon CSymbolCache::GetIcon(const CSymbol* symbol)
{
    if (symbol == nullptr)
        return QIcon();
    // The catalogue is rebuilt with new symbols, perhaps at the addresses of
    // the old ones: follow it from the first request on.
    CSymbolServer* server = GetSymbolServer();
    if (server != nullptr && !IsListeningTo(server))
        server->AddListener(this);
    auto found = mIcons.find(symbol);
    if (found == mIcons.end())
        found = mIcons.emplace(symbol, CIconQt(CImageQt(symbol->GetImage()))).first;
    return found->second;
}

QIcon CSymbolCache::GetWaypointIcon(int32_t type)
{
    CSymbolServer* server = GetSymbolServer();
    return server != nullptr ? GetIcon(server->GetSymbol(type)) : QIcon();
}

void CSymbolCache::DoMessage(NBroadcastMsg message, void*)
{
    if (message == kMsgSymbolServerStarted || message == kNMsgBroadcasterDestroyed)
        mIcons.clear();
}
