// Accent folding: canonical decomposition (utf8proc), then only the code
// units below 0x80 remain.
#include "NString.h"
#include "NWinSystem.h"

#include <cstdlib>
#include <string>
#include <utf8proc.h>

// Folds accented letters to plain ones by splitting each into a base letter and combining marks
// and dropping the bytes outside ASCII, so "é" becomes "e" while "ø", which has no decomposition,
// vanishes.
NString NWinSystem::FoldAccents(const NString& text, uint32_t flags)
{
    if ((flags & 0x10) == 0 || text.GetStoredEncoding() == kNStringEncodingUTF8)
        return text; // UTF-8 storage holds ASCII only

    size_t size;
    const char* utf8 = text.GetUTF8(&size);
    utf8proc_uint8_t* decomposed = nullptr;
    utf8proc_ssize_t length = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(utf8),
                                           utf8proc_ssize_t(size), &decomposed, UTF8PROC_DECOMPOSE);
    const char* source = utf8;
    // A negative length is an error, as for invalid UTF-8; the original bytes are then filtered
    // instead.
    if (length >= 0)
    {
        source = reinterpret_cast<const char*>(decomposed);
        size = size_t(length);
    }

    std::string result;
    result.reserve(size);
    for (size_t n = 0; n < size; n++)
        if (uint8_t(source[n]) < 0x80)
            result += source[n];
    free(decomposed);
    return NString(result.data(), NIndex(result.size()), kNStringEncodingUTF8);
}
