/*
 * Holds the one route server, built on the first call.
 */
#include "CRouteServer.h"

CRouteServer* GetRouteServer()
{
    static CRouteServer server;
    return &server;
}
