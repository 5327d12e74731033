// Any text as a URL: taking it apart must never fault, and the parts must
// agree with each other (a host only with a scheme, a path that begins with
// "/", a port in range).
#include "NURL.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const NURL url(NString(data, NIndex(size), kNStringEncodingUTF8));
    const NString scheme = url.GetScheme();
    const NString host = url.GetHost();
    const NString path = url.GetPath();
    const int32_t port = url.GetPort();
    if ((!host.IsEmpty() && scheme.IsEmpty()) || (!scheme.IsEmpty() && !path.StartsWith("/")) || port < -1 ||
        port > 65535)
    {
        fprintf(stderr, "URL [%s]: scheme [%s] host [%s] port %d path [%s]\n", url.GetText().GetUTF8(),
                scheme.GetUTF8(), host.GetUTF8(), int(port), path.GetUTF8());
        abort();
    }
    return 0;
}
