/*
 * Holds the one search server, built on the first call.
 */
#include "CSearchServer.h"

CSearchServer* GetSearchServer()
{
    static CSearchServer server;
    return &server;
}
