/*
 * Holds the one location server, built on the first call.
 */
#include "CLocationServer.h"

CLocationServer* GetLocationServer()
{
    static CLocationServer server;
    return &server;
}
