#include "NXMLEncoder.h"

#include "NXMLParser.h"

#include <string>

// Reading ---------------------------------------------------------------------

template <typename Input>
NXMLNode* NXMLEncoder::DecodeInput(const Input& input, NStatus* status, const NProgressFunction& progress)
{
    NXMLParser parser;
    parser.SetProgressFunction(progress);

    auto current = [this]() { return mOpen.empty() ? mRoot : mOpen.back(); };

    parser.SetDocTypeHandler([&](const NString& name, const NXMLDocumentTypeInfo& info) {
        NXMLNode* node = new NXMLNode(kNXMLNodeDocType, name);
        if (!info.systemID.IsEmpty())
            node->SetSystemID(info.systemID);
        if (!info.publicID.IsEmpty())
            node->SetPublicID(info.publicID);
        current()->AddChild(node);
        return true;
    });
    parser.SetStartElementHandler([&](const NString& name, const NDictionary& attributes) {
        NXMLNode* node = new NXMLNode(kNXMLNodeElement, name);
        node->SetAttributes(attributes);
        current()->AddChild(node);
        mOpen.push_back(node);
        return true;
    });
    parser.SetEndElementHandler([&](const NString&) {
        if (!mOpen.empty())
            mOpen.pop_back();
        return true;
    });
    parser.SetCommentHandler([&](const NString& text) {
        current()->AddChild(new NXMLNode(kNXMLNodeComment, text));
        return true;
    });
    parser.SetTextHandler([&](const NString& text, bool isCData) {
        current()->AddChild(new NXMLNode(isCData ? kNXMLNodeCData : kNXMLNodeText, text));
        return true;
    });

    mRoot = new NXMLNode(kNXMLNodeDocument);
    mOpen.clear();
    NStatus err = parser.Parse(input);

    NXMLNode* result = mRoot;
    if (err != kNoErr)
    {
        delete result;
        result = nullptr;
    }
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
void AppendEscaped(std::string& out, const char* text, size_t size, Context context)
{
    static const char kReplacement[] = "\xEF\xBF\xBD";
    size_t start = 0;
    for (size_t n = 0; n < size; n++)
    {
        unsigned char c = static_cast<unsigned char>(text[n]);
        const char* escape = nullptr;
        size_t skip = 1;
        if (c < 0x20)
        {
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
            escape = kReplacement;
            skip = 3;
        }
        else if (context != Context::Raw)
        {
            switch (c)
            {
            case '"': escape = "&quot;"; break;
            case '&': escape = "&amp;"; break;
            case '\'': escape = "&apos;"; break;
            case '<': escape = "&lt;"; break;
            case '>': escape = "&gt;"; break;
            default: break;
            }
        }
        if (escape != nullptr)
        {
            out.append(text + start, n - start);
            out.append(escape);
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
void AppendComment(std::string& out, const NString& text)
{
    std::string body;
    AppendEscaped(body, text, Context::Raw);
    out += "<!--";
    for (size_t n = 0; n < body.size(); n++)
    {
        out += body[n];
        if (body[n] == '-' && (n + 1 == body.size() || body[n + 1] == '-'))
            out += ' ';
    }
    out += "-->";
}

// "]]>" inside the text is split over two sections.
void AppendCData(std::string& out, const NString& text)
{
    std::string body;
    AppendEscaped(body, text, Context::Raw);
    out += "<![CDATA[";
    size_t start = 0;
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
    for (char c : body)
        if (c != '"')
            out += c;
    out += '"';
}

void AppendDocType(std::string& out, const NXMLNode* node)
{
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

void AppendStartTag(std::string& out, const NXMLNode* node, const NString& name)
{
    out += '<';
    AppendRaw(out, name);
    NDictionary attributes = node->GetAttributes();
    bool any = false;
    for (const NString& key : attributes.GetKeys(true))
    {
        out += ' ';
        AppendRaw(out, key);
        out += "=\"";
        AppendEscaped(out, attributes.GetString(key), Context::Attribute);
        out += '"';
        any = true;
    }
    if (node->IsEmptyElement())
        out += any ? " />" : "/>";
    else
        out += '>';
}

bool HasElementChild(const NXMLNode* node)
{
    for (const NXMLNode* child : node->GetChildren())
        if (child->IsType(kNXMLNodeElement))
            return true;
    return false;
}

// Writes a leaf node (anything but an element or a document).
void AppendLeaf(std::string& out, const NXMLNode* node)
{
    switch (node->GetType())
    {
    case kNXMLNodeDocType: AppendDocType(out, node); break;
    case kNXMLNodeComment: AppendComment(out, node->GetName()); break;
    case kNXMLNodeText: AppendEscaped(out, node->GetName(), Context::Text); break;
    case kNXMLNodeCData: AppendCData(out, node->GetName()); break;
    default: break;
    }
}

// Writes a subtree into one buffer, with an explicit stack instead of
// recursion so that no tree is too deep to write.
void AppendNode(std::string& out, const NXMLNode* root)
{
    struct Frame
    {
        const NXMLNode* node;
        size_t next;
        size_t depth;
        bool elementChildren;
    };
    std::vector<Frame> stack;

    auto indent = [&out](size_t depth) { out.append(depth, '\t'); };

    // Opens a node at a depth: writes what comes before its children and
    // pushes it when it has children to write.
    auto open = [&](const NXMLNode* node, size_t depth) {
        switch (node->GetType())
        {
        case kNXMLNodeDocument:
            out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
            stack.push_back({node, 0, depth, false});
            break;
        case kNXMLNodeElement:
        {
            NString name = node->GetName();
            indent(depth);
            AppendStartTag(out, node, name);
            if (!node->IsEmptyElement())
                stack.push_back({node, 0, depth, HasElementChild(node)});
            break;
        }
        default: AppendLeaf(out, node); break;
        }
    };

    open(root, 0);
    while (!stack.empty())
    {
        Frame& frame = stack.back();
        const NXMLNodeList& children = frame.node->GetChildren();
        bool isDocument = frame.node->IsType(kNXMLNodeDocument);

        if (frame.next >= children.size())
        {
            if (!isDocument)
            {
                if (frame.elementChildren)
                {
                    out += '\n';
                    indent(frame.depth);
                }
                out += "</";
                AppendRaw(out, frame.node->GetName());
                out += '>';
            }
            stack.pop_back();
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
            if (stack.size() == before)
                out += '\n';
            continue;
        }

        size_t depth = frame.depth + 1;
        if (frame.elementChildren)
        {
            out += '\n';
            if (!child->IsType(kNXMLNodeElement))
                indent(depth);
        }
        open(child, depth);
    }
}
} // namespace

NString NXMLEncoder::Encode(const NXMLNode* node, NStatus* status)
{
    std::string out;
    if (node != nullptr)
        AppendNode(out, node);
    if (status != nullptr)
        *status = (node != nullptr && out.empty()) ? kNErrInternal : kNoErr;
    return NString(out.data(), NIndex(out.size()), kNStringEncodingUTF8);
}
