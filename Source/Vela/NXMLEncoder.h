// Turns XML into an NXMLNode tree and back.
//
// Decode builds a tree from a document; Encode writes a tree in the fixed
// layout: the declaration line, one tab per level for elements that hold
// elements, text-only elements on one line, attributes in sorted order.
// The writer always produces well-formed XML: text and attribute values are
// escaped, characters XML cannot hold become U+FFFD, a CDATA section that
// contains "]]>" is split, and "--" in a comment is broken up.
#pragma once

#include "NData.h"
#include "NProgressable.h"
#include "NString.h"
#include "NUncopyable.h"
#include "NXMLNode.h"

#include <string>
#include <vector>

class NXMLEncoder : public NUncopyable
{
public:
    NXMLEncoder() = default;
    ~NXMLEncoder() override = default;

    // The document tree, owned by the caller, or null when parsing failed
    // (the status says why, as NXMLParser::Parse reports it). Text is parsed
    // as UTF-8; bytes in the encoding the document declares.
    NXMLNode* Decode(const NString& text, NStatus* status = nullptr, const NProgressFunction& progress = {});
    NXMLNode* Decode(const NData& data, NStatus* status = nullptr, const NProgressFunction& progress = {});

    // The text of the node and its subtree. The status is kNErrInternal when a node was
    // given and the text is empty; no node gives empty text and status 0.
    NString Encode(const NXMLNode* node, NStatus* status = nullptr);

private:
    template <typename Input>
    NXMLNode* DecodeInput(const Input& input, NStatus* status, const NProgressFunction& progress);

    // Appends the text of a subtree.
    static void WriteNode(std::string& out, const NXMLNode* root);

    NXMLNode* mRoot = nullptr;
    std::vector<NXMLNode*> mOpen;
};
