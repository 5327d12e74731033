// Any bytes as an XML document: decoding must never fault, and a tree that
// decodes must write text that decodes again to the same contents (up to
// the layout's white space).
#include "NXMLEncoder.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

// The contents without white space, which the writer's layout adds around
// the text of elements that also hold elements.
static std::string Squeezed(const NString& text)
{
    std::string result;
    for (const char* c = text.GetUTF8(); *c != 0; c++)
        if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r')
            result += *c;
    return result;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NXMLEncoder encoder;
    std::unique_ptr<NXMLNode> tree(encoder.Decode(NData(NIndex(size), data)));
    std::unique_ptr<NXMLNode> fromText(encoder.Decode(NString(data, NIndex(size), kNStringEncodingUTF8)));
    if (!tree)
        return 0;

    NStatus status = kNoErr;
    NString text = encoder.Encode(tree.get(), &status);
    std::unique_ptr<NXMLNode> again(encoder.Decode(text, &status));
    if (!again || status != kNoErr)
    {
        fprintf(stderr, "REPARSE FAIL %d\n%s\n", status, text.GetUTF8());
        abort();
    }
    if (Squeezed(again->GetContents()) != Squeezed(tree->GetContents()))
    {
        fprintf(stderr, "CONTENTS\n%s\n", text.GetUTF8());
        abort();
    }
    return 0;
}
