/*
 * Builds an NXMLNode tree from parser callbacks and writes such a tree back as UTF-8 text. Both
 * Decode overloads go through DecodeInput, where a local Builder keeps parentless nodes in a flat
 * list and hands them to their parents as elements end; the document-type and comment handlers add
 * to the same list, so siblings keep the order in which the callbacks came. mRoot and mOpen hold
 * the state of a running decode, so one encoder can run only one decode at a time. Encode calls
 * WriteNode, which walks the tree and leaves the escaping to the Append functions.
 */
#include "NXMLEncoder.h"

#include "NXMLParser.h"

#include <array>
#include <string>

// Reading ---------------------------------------------------------------------

template <typename Input>
NXMLNode* NXMLEncoder::DecodeInput(const Input& input, NStatus* status, const NProgressFunction& progress)
{
    // Nodes wait in one list until their parent's end tag, which then takes
    // its children in one piece, so every child list is allocated once and
    // at its final size. The open elements are mOpen; starts holds where
    // each one's children begin in the list.
    class Builder final : public NXMLParser::RawReceiver
    {
    public:
        Builder(NXMLParser& parser, std::vector<NXMLNode*>& open) : mParser(parser), mOpen(open) {}
        ~Builder() override
        {
            // Nodes still listed have no parent yet, so the builder owns them. After a completed
            // Finish the list is empty and nothing is deleted here.
            for (NXMLNode* node : mWaiting)
                delete node;
        }

        void Add(NXMLNode* node) { mWaiting.push_back(node); }

        bool StartElement(std::string_view name, const char* const* attributes) override
        {
            // Copies of the names: making a new one may drop older ones.
            mNames.clear();
            // The attributes are a flat array of name and value pointers ended by a null name,
            // hence the steps of two. mNames[i] belongs to pair i, which NewParsed relies on.
            for (const char* const* pair = attributes; pair != nullptr && pair[0] != nullptr; pair += 2)
                mNames.push_back(mParser.GetName(pair[0]));
            NXMLNode* node = NXMLNode::NewParsed(kNXMLNodeElement, NString(mParser.GetName(name)), nullptr, 0,
                                                 attributes, mNames.data());
            mWaiting.push_back(node);
            mOpen.push_back(node);
            // Taken after the element itself was pushed, so its children begin one past it. For
            // <a><b/>x</a>, a sits at 0 with start 1 and b at 1 with start 2; the end of b adopts
            // nothing, x lands at 2, and the end of a takes b and x and leaves only a in the list.
            mStarts.push_back(mWaiting.size());
            return true;
        }

        bool EndElement(std::string_view) override
        {
            // An end without an open element is ignored; back() on an empty vector would be
            // undefined.
            if (!mOpen.empty())
            {
                Adopt(mOpen.back(), mStarts.back());
                mOpen.pop_back();
                mStarts.pop_back();
            }
            return true;
        }

        bool Text(std::string_view text, bool isCData) override
        {
            // NewParsed copies the bytes into the node's own block, so the view need not outlive
            // this call.
            mWaiting.push_back(NXMLNode::NewParsed(isCData ? kNXMLNodeCData : kNXMLNodeText, NString(),
                                                   text.data(), text.size(), nullptr, nullptr));
            return true;
        }

        // Closes what is still open and hands the rest to the root.
        void Finish(NXMLNode* root)
        {
            // Elements are left open when parsing stopped early. Closing them links every waiting
            // node below the root, so deleting the root frees them all.
            while (!mOpen.empty())
                EndElement({});
            Adopt(root, 0);
        }

    private:
        void Adopt(NXMLNode* parent, size_t start)
        {
            // Adopt first and shrink after: until the parent has the nodes, the list must still
            // own them.
            parent->AdoptChildren(mWaiting.data() + start, mWaiting.size() - start);
            mWaiting.resize(start);
        }

        NXMLParser& mParser;
        std::vector<NXMLNode*>& mOpen;
        std::vector<NString> mNames;
        std::vector<NXMLNode*> mWaiting;
        // Pushed and popped together with mOpen, so the two have the same length.
        std::vector<size_t> mStarts;
    };

    NXMLParser parser;
    parser.SetProgressFunction(progress);

    mOpen.clear();
    // Holds references to the parser and to mOpen. Being declared after the parser, it is
    // destroyed before it.
    Builder builder(parser, mOpen);
    parser.SetRawReceiver(&builder);

    parser.SetDocTypeHandler(
        [&](const NString& name, const NXMLDocumentTypeInfo& info)
        {
            NXMLNode* node = new NXMLNode(kNXMLNodeDocType, name);
            // Listed before the identifiers are set, so the node already has an owner if a setter
            // throws.
            builder.Add(node);
            if (!info.systemID.IsEmpty())
                node->SetSystemID(info.systemID);
            if (!info.publicID.IsEmpty())
                node->SetPublicID(info.publicID);
            return true;
        });
    parser.SetCommentHandler(
        [&](const NString& text)
        {
            builder.Add(new NXMLNode(kNXMLNodeComment, text));
            return true;
        });

    mRoot = new NXMLNode(kNXMLNodeDocument);
    NStatus err;
    try
    {
        err = parser.Parse(input);
        // Needed after a failed parse too: the delete below reaches only nodes that hang under the
        // root.
        builder.Finish(mRoot);
    }
    catch (...)
    {
        // The same cleanup when a callback or the parser throws. The members are reset before
        // rethrowing, so the encoder holds no pointer to a deleted node.
        builder.Finish(mRoot);
        delete mRoot;
        mRoot = nullptr;
        mOpen.clear();
        throw;
    }

    NXMLNode* result = mRoot;
    // A partial tree is never returned: any error gives null.
    if (err != kNoErr)
    {
        delete result;
        result = nullptr;
    }
    // The tree now belongs to the caller, so the encoder lets go of it.
    mRoot = nullptr;
    mOpen.clear();
    if (status != nullptr)
        *status = err;
    return result;
}

NXMLNode* NXMLEncoder::Decode(const NString& text, NStatus* status, const NProgressFunction& progress)
{
    return DecodeInput(text, status, progress);
}

NXMLNode* NXMLEncoder::Decode(const NData& data, NStatus* status, const NProgressFunction& progress)
{
    return DecodeInput(data, status, progress);
}

// Writing ---------------------------------------------------------------------

namespace
{
enum class Context
{
    Text,      // character data: the five entities, CR as a reference
    Attribute, // also TAB, LF and CR as references, which readers would turn into spaces
    Raw,       // comments, CDATA, document-type literals: no escapes exist
};

// Appends UTF-8 text with the context's escapes. Characters that XML 1.0
// cannot hold (C0 controls other than TAB, LF and CR; U+FFFE and U+FFFF)
// become U+FFFD, so the output always parses.
// Bytes that need a look in no context: runs of them are copied as they are.
constexpr std::array<bool, 256> kPlainBytes = []
{
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 256; c++)
        plain[size_t(c)] = true;
    // 0xEF is the first byte of U+FFFE and U+FFFF in UTF-8, so it needs a closer look even where
    // nothing is escaped.
    for (int c : {int('"'), int('&'), int('\''), int('<'), int('>'), 0xEF})
        plain[size_t(c)] = false;
    return plain;
}();

// Copies unchanged runs in one piece: start marks the first byte not yet written. For "a<b" as
// text, the stop at n = 1 writes "a" and "&lt;" and sets start to 2, and the append after the loop
// writes "b".
void AppendEscaped(std::string& out, const char* text, size_t size, Context context)
{
    static const char kReplacement[] = "\xEF\xBF\xBD";
    size_t start = 0;
    for (size_t n = 0; n < size; n++)
    {
        while (n < size && kPlainBytes[static_cast<unsigned char>(text[n])])
            n++;
        if (n == size)
            break;
        unsigned char c = static_cast<unsigned char>(text[n]);
        const char* escape = nullptr;
        size_t skip = 1;
        if (c < 0x20)
        {
            // TAB and LF stay as they are in text. CR needs a reference there too, because XML
            // readers turn a bare CR into LF.
            if (c == '\t' && context == Context::Attribute)
                escape = "&#9;";
            else if (c == '\n' && context == Context::Attribute)
                escape = "&#10;";
            else if (c == '\r' && context != Context::Raw)
                escape = "&#13;";
            else if (c != '\t' && c != '\n' && c != '\r')
                escape = kReplacement;
        }
        else if (c == 0xEF && n + 2 < size && static_cast<unsigned char>(text[n + 1]) == 0xBF &&
                 (static_cast<unsigned char>(text[n + 2]) & 0xFE) == 0xBE)
        {
            // The mask matches both EF BF BE and EF BF BF. Other characters that begin with 0xEF
            // leave escape null and are copied with their run.
            escape = kReplacement;
            skip = 3;
        }
        else if (context != Context::Raw)
        {
            switch (c)
            {
            case '"':
                escape = "&quot;";
                break;
            case '&':
                escape = "&amp;";
                break;
            case '\'':
                escape = "&apos;";
                break;
            case '<':
                escape = "&lt;";
                break;
            case '>':
                escape = "&gt;";
                break;
            default:
                break;
            }
        }
        if (escape != nullptr)
        {
            out.append(text + start, n - start);
            out.append(escape);
            // The loop's own n++ covers one byte, so only the rest of a longer sequence is added
            // here.
            n += skip - 1;
            start = n + 1;
        }
    }
    out.append(text + start, size - start);
}

void AppendEscaped(std::string& out, const NString& text, Context context)
{
    size_t size = 0;
    const char* bytes = text.GetUTF8(&size);
    AppendEscaped(out, bytes, size, context);
}

void AppendRaw(std::string& out, const NString& text)
{
    size_t size = 0;
    const char* bytes = text.GetUTF8(&size);
    out.append(bytes, size);
}

// A comment may not contain "--" nor end with "-".
void AppendComment(std::string& out, const char* text, size_t size)
{
    std::string body;
    AppendEscaped(body, text, size, Context::Raw);
    out += "<!--";
    // A space goes after each "-" that is followed by another or ends the text: "a--b-" becomes
    // "a- -b- ".
    for (size_t n = 0; n < body.size(); n++)
    {
        out += body[n];
        if (body[n] == '-' && (n + 1 == body.size() || body[n + 1] == '-'))
            out += ' ';
    }
    out += "-->";
}

// "]]>" inside the text is split over two sections.
void AppendCData(std::string& out, const char* text, size_t size)
{
    std::string body;
    AppendEscaped(body, text, size, Context::Raw);
    out += "<![CDATA[";
    size_t start = 0;
    // The cut falls between "]]" and ">", so neither section holds the full mark. "a]]>b" is found
    // at 1, "a]]" is written, the section is reopened, and ">b" follows from index 3.
    for (size_t found; (found = body.find("]]>", start)) != std::string::npos; start = found + 2)
    {
        out.append(body, start, found + 2 - start);
        out += "]]><![CDATA[";
    }
    out.append(body, start, std::string::npos);
    out += "]]>";
}

// A literal in a document type cannot hold its own quote character.
void AppendLiteral(std::string& out, const NString& text)
{
    std::string body;
    AppendEscaped(body, text, Context::Raw);
    out += '"';
    // No escape exists here, so quotes are left out: a"b is written as "ab".
    for (char c : body)
        if (c != '"')
            out += c;
    out += '"';
}

void AppendDocType(std::string& out, const NXMLNode* node)
{
    // The system literal is written in both forms, even when empty; the public one only when there
    // is one.
    NString publicID = node->GetPublicID();
    out += "<!DOCTYPE ";
    AppendRaw(out, node->GetName());
    if (publicID.IsEmpty())
        out += " SYSTEM ";
    else
    {
        out += " PUBLIC ";
        AppendLiteral(out, publicID);
        out += ' ';
    }
    AppendLiteral(out, node->GetSystemID());
    out += '>';
}

// An NXMLNode::AttributeVisitor whose context is the output string. The leading space separates
// the attribute from the tag name or the attribute before it.
void AppendAttribute(void* context, const NString& name, const char* value, size_t size)
{
    std::string& out = *static_cast<std::string*>(context);
    out += ' ';
    AppendRaw(out, name);
    out += "=\"";
    AppendEscaped(out, value, size, Context::Attribute);
    out += '"';
}

// Decides the layout of an element. Only direct children count, since each nested element is asked
// for itself.
bool HasElementChild(const NXMLNode* node)
{
    for (const NXMLNode* child : node->GetChildren())
        if (child->IsType(kNXMLNodeElement))
            return true;
    return false;
}
} // namespace

// Writes a subtree into one buffer, with an explicit stack instead of
// recursion so that no tree is too deep to write.
void NXMLEncoder::WriteNode(std::string& out, const NXMLNode* root)
{
    struct Frame
    {
        const NXMLNode* node;
        // Index of the next child to write; equal to the child count once all are done.
        size_t next;
        size_t depth;
        // Worked out once on opening, because both the children's line breaks and the end tag's
        // depend on it.
        bool elementChildren;
    };
    std::vector<Frame> stack;

    auto indent = [&out](size_t depth) { out.append(depth, '\t'); };

    auto appendName = [&out](const NXMLNode* node)
    {
        size_t size = 0;
        const char* name = node->GetValueUTF8(size);
        out.append(name, size);
    };

    auto appendStartTag = [&](const NXMLNode* node)
    {
        out += '<';
        appendName(node);
        // Growth of the buffer tells whether any attribute was written, which decides between "
        // />" and "/>".
        size_t before = out.size();
        node->VisitSortedAttributes(AppendAttribute, &out);
        bool any = out.size() != before;
        if (node->IsEmptyElement())
            out += any ? " />" : "/>";
        else
            out += '>';
    };

    // A leaf node: anything but an element or a document.
    auto appendLeaf = [&](const NXMLNode* node)
    {
        size_t size = 0;
        switch (node->GetType())
        {
        case kNXMLNodeDocType:
            AppendDocType(out, node);
            break;
        case kNXMLNodeComment:
        {
            const char* text = node->GetValueUTF8(size);
            AppendComment(out, text, size);
            break;
        }
        case kNXMLNodeText:
        {
            const char* text = node->GetValueUTF8(size);
            AppendEscaped(out, text, size, Context::Text);
            break;
        }
        case kNXMLNodeCData:
        {
            const char* text = node->GetValueUTF8(size);
            AppendCData(out, text, size);
            break;
        }
        default:
            break;
        }
    };

    // Opens a node at a depth: writes what comes before its children and
    // pushes it when it has children to write.
    auto open = [&](const NXMLNode* node, size_t depth)
    {
        switch (node->GetType())
        {
        case kNXMLNodeDocument:
            out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
            stack.push_back({node, 0, depth, false});
            break;
        case kNXMLNodeElement:
        {
            indent(depth);
            appendStartTag(node);
            // A self-closing element is never pushed, so its children are not written and no end
            // tag follows.
            if (!node->IsEmptyElement())
                stack.push_back({node, 0, depth, HasElementChild(node)});
            break;
        }
        default:
            appendLeaf(node);
            break;
        }
    };

    open(root, 0);
    while (!stack.empty())
    {
        // This reference is good only until open pushes a frame, which may move the stack's
        // storage. So next is advanced and the depth worked out before open is called, and frame
        // is not touched after it.
        Frame& frame = stack.back();
        const NXMLNodeList& children = frame.node->GetChildren();
        bool isDocument = frame.node->IsType(kNXMLNodeDocument);

        if (frame.next >= children.size())
        {
            if (!isDocument)
            {
                // Only elements that hold elements put their end tag on its own line; after text
                // alone it follows directly.
                if (frame.elementChildren)
                {
                    out += '\n';
                    indent(frame.depth);
                }
                out += "</";
                appendName(frame.node);
                out += '>';
            }
            stack.pop_back();
            // The element just closed was a child of the document, so its line ends here.
            if (!stack.empty() && stack.back().node->IsType(kNXMLNodeDocument))
                out += '\n';
            continue;
        }

        const NXMLNode* child = children[frame.next++];
        if (isDocument)
        {
            // Document children start in column 0, each followed by a line feed.
            size_t before = stack.size();
            open(child, 0);
            // Nothing was pushed, so the child is already complete. An element with a frame gets
            // its line feed when that frame is popped.
            if (stack.size() == before)
                out += '\n';
            continue;
        }

        size_t depth = frame.depth + 1;
        // Each child gets its own line, text included. An element indents itself in open, so only
        // other nodes are indented here; <a> holding an empty <b/> gives "<a>", then a tab and
        // "<b/>", then "</a>".
        if (frame.elementChildren)
        {
            out += '\n';
            if (!child->IsType(kNXMLNodeElement))
                indent(depth);
        }
        open(child, depth);
    }
}

NString NXMLEncoder::Encode(const NXMLNode* node, NStatus* status)
{
    std::string out;
    if (node != nullptr)
        WriteNode(out, node);
    // A text node with no text also writes nothing, and so reports kNErrInternal.
    if (status != nullptr)
        *status = (node != nullptr && out.empty()) ? kNErrInternal : kNoErr;
    return NString(out.data(), NIndex(out.size()), kNStringEncodingUTF8);
}
