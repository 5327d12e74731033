// An event parser over expat: a document's bytes become document-type,
// start-element, end-element, comment and text events, each handed to a
// replaceable handler (or a subclass's override). Adjacent character data,
// entity and character references merge into one text event.
//
// A raw receiver, when set, takes the start-element, end-element and text
// events in their place as the UTF-8 bytes expat reports (names, the
// attribute array, text runs), so a reader of large documents builds no
// NString or NDictionary per element.
//
// With kNXMLParserNamespaces, names that belong to a namespace are reported
// as the namespace URI, kNXMLParserNamespaceSeparator and the local name
// ("http://www.topografix.com/GPX/1/1 wpt" for <gpx:wpt> or an unprefixed
// <wpt> under that default namespace); names in no namespace stay as they
// are, and namespace declarations are not reported as attributes. A prefix
// that is not declared makes the document malformed.
//
// Untrusted documents are parsed safely: no external entity or external DTD
// is ever loaded, expat's entity-amplification limits stay on, and elements
// nested deeper than kNXMLParserMaxDepth make the parse fail as malformed.
#pragma once

#include "NData.h"
#include "NDictionary.h"
#include "NProgressable.h"
#include "NString.h"
#include "NUncopyable.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class NFile;
struct XML_ParserStruct;

using NXMLParserOptions = uint32_t;

// Text that is only white space is dropped, except inside CDATA sections.
inline constexpr NXMLParserOptions kNXMLParserSkipWhitespace = 1;

// Namespace processing (see above); off unless set.
inline constexpr NXMLParserOptions kNXMLParserNamespaces = 2;

// What stands between a namespace URI and a local name in reported names.
inline constexpr char kNXMLParserNamespaceSeparator = ' ';

// The deepest element nesting a document may have.
inline constexpr int32_t kNXMLParserMaxDepth = 1000;

// The identifiers of a document type; an omitted identifier is empty.
struct NXMLDocumentTypeInfo
{
    NString systemID;
    NString publicID;
    bool hasInternalSubset = false;
};

using NXMLProcessDocTypeFunctor = std::function<bool(const NString& name, const NXMLDocumentTypeInfo& info)>;
using NXMLProcessStartElementFunctor =
    std::function<bool(const NString& name, const NDictionary& attributes)>;
using NXMLProcessEndElementFunctor = std::function<bool(const NString& name)>;
using NXMLProcessCommentFunctor = std::function<bool(const NString& text)>;
using NXMLProcessTextFunctor = std::function<bool(const NString& text, bool isCData)>;

class NXMLParser : public NProgressable, public NUncopyable
{
public:
    NXMLParser();
    ~NXMLParser() override;

    // (options | set) & ~clear; returns the new options.
    NXMLParserOptions GetOptions() const { return mOptions; }
    NXMLParserOptions SetOptions(NXMLParserOptions set, NXMLParserOptions clear = 0);

    void SetDocTypeHandler(const NXMLProcessDocTypeFunctor& handler) { mDocType = handler; }
    void SetStartElementHandler(const NXMLProcessStartElementFunctor& handler) { mStartElement = handler; }
    void SetEndElementHandler(const NXMLProcessEndElementFunctor& handler) { mEndElement = handler; }
    void SetCommentHandler(const NXMLProcessCommentFunctor& handler) { mComment = handler; }
    void SetTextHandler(const NXMLProcessTextFunctor& handler) { mText = handler; }

    // Parses one complete document: kNoErr, kNErrMalformed for malformed XML, an
    // unsupported encoding or a handler that refused an event, kNErrMemory when
    // expat cannot be set up, or a progress function's non-zero result.
    // Bytes are decoded as the document declares (byte-order mark or XML
    // declaration); text is parsed as UTF-8 whatever its declaration says.
    // A file is read in pieces; an unreadable file parses as empty, so it
    // fails as malformed.
    NStatus Parse(const NData& data);
    NStatus Parse(const NString& text);
    NStatus Parse(const NFile& file);

    // Aborts the running parse; for use inside an event.
    void Stop();

    // Takes start-element, end-element and text events as expat reports
    // them, in place of the handlers and virtual operations. Names and text
    // are UTF-8; attributes are name, value pairs of NUL-terminated UTF-8
    // ending in a null pointer. All of it lives only for the call.
    class RawReceiver
    {
    public:
        virtual ~RawReceiver() = default;
        virtual bool StartElement(std::string_view name, const char* const* attributes) = 0;
        virtual bool EndElement(std::string_view name) = 0;
        virtual bool Text(std::string_view text, bool isCData) = 0;
    };
    // Null goes back to the handlers; the receiver must outlive the parse.
    void SetRawReceiver(RawReceiver* receiver) { mRaw = receiver; }

    // The name as an NString, made once for each distinct name. The
    // reference lasts until the next call: copy it to keep it.
    const NString& GetName(std::string_view name);

    // The local part of a reported name (after the last separator), and its
    // namespace URI (empty for none).
    static std::string_view GetLocalName(std::string_view name);
    static std::string_view GetNamespace(std::string_view name);

protected:
    // Each calls its handler; true when none is set. False stops the parse.
    virtual bool DocType(const NString& name, const NXMLDocumentTypeInfo& info);
    virtual bool StartElement(const NString& name, const NDictionary& attributes);
    virtual bool EndElement(const NString& name);
    virtual bool Comment(const NString& text);
    virtual bool Text(const NString& text, bool isCData);

private:
    // Gives the next bytes of the document (none at its end); false when
    // they cannot be read.
    using ChunkSource = std::function<bool(const uint8_t*& bytes, size_t& size)>;

    NStatus ParseBytes(const uint8_t* bytes, size_t size, const char* encoding);
    NStatus ParseChunks(const ChunkSource& next, size_t total, const char* encoding);
    // Sets the parser up, runs the parse and leaves no state behind.
    NStatus Run(const char* encoding, const std::function<NStatus(XML_ParserStruct* parser)>& parse);
    bool SetUp(const char* encoding);
    bool FlushText();

    static void OnDocType(void* user, const char* name, const char* systemID, const char* publicID,
                          int hasInternalSubset);
    static void OnStartElement(void* user, const char* name, const char** attributes);
    static void OnEndElement(void* user, const char* name);
    static void OnComment(void* user, const char* text);
    static void OnText(void* user, const char* text, int size);
    static void OnStartCData(void* user);
    static void OnEndCData(void* user);

    void* mParser = nullptr;
    NXMLParserOptions mOptions = kNXMLParserSkipWhitespace;
    bool mInCData = false;
    bool mStarted = false;
    bool mStopped = false;
    bool mNamespaces = false; // how the expat parser was made
    int32_t mDepth = 0;
    std::string mPending;
    std::string mNameKey;
    std::unordered_map<std::string, NString> mNames;
    using NameEntry = std::pair<const std::string, NString>;
    std::array<const NameEntry*, 64> mRecentNames{};
    RawReceiver* mRaw = nullptr;
    // The names of the open elements by depth and their lengths, for raw
    // end-element events.
    std::vector<std::pair<const char*, size_t>> mOpenNames;

    NXMLProcessDocTypeFunctor mDocType;
    NXMLProcessStartElementFunctor mStartElement;
    NXMLProcessEndElementFunctor mEndElement;
    NXMLProcessCommentFunctor mComment;
    NXMLProcessTextFunctor mText;
};
