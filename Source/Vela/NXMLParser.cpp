/*
 * Feeds a document to expat in chunks and turns expat's C callbacks into virtual calls or raw
 * receiver calls. All Parse overloads end in Run, which prepares the one expat parser kept in
 * mParser, runs a feeding function on it and resets it again. The static callbacks get the object
 * back through expat's user data. Character data only gathers in mPending, and the other callbacks
 * flush it first, which keeps events in document order. A refused event calls Stop, after which
 * the callbacks return early and expat's error reaches the caller as kNErrMalformed.
 */
#include "NXMLParser.h"

#include "NFile.h"

#include <cstring>
#include <expat.h>

namespace
{
// Bytes handed to expat at a time, and read from a file at a time.
constexpr size_t kChunkSize = 10240;
constexpr size_t kFileChunkSize = 256 * 1024;

inline XML_Parser Expat(void* parser) { return static_cast<XML_Parser>(parser); }

// The status of a call that parsed bytes.
NStatus GetStatus(XML_Status status)
{
    // Stop ends a parse with XML_STATUS_ERROR, so a handler's refusal and broken XML give the same
    // kNErrMalformed.
    switch (status)
    {
    case XML_STATUS_OK:
        return kNoErr;
    case XML_STATUS_ERROR:
    case XML_STATUS_SUSPENDED:
        return kNErrMalformed;
    default:
        return kNErrParam;
    }
}

// Null becomes an empty string: for <!DOCTYPE gpx> expat passes null for both identifiers.
NString FromUTF8(const char* text)
{
    return text != nullptr ? NString(text, NIndex(strlen(text)), kNStringEncodingUTF8) : NString();
}

NString FromUTF8(const char* text, size_t size) { return NString(text, NIndex(size), kNStringEncodingUTF8); }

// The characters kNStringWhitespace matches; only these can be white space
// in the UTF-8 that expat reports.
bool IsWhitespaceOnly(const std::string& text)
{
    // Multi-byte white space counts as text: a no-break space is the bytes C2 A0, and neither is
    // in this list.
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f')
            return false;
    return true;
}
} // namespace

// No expat parser exists yet; SetUp makes it on the first parse and later parses reuse it.
NXMLParser::NXMLParser() = default;

NXMLParser::~NXMLParser()
{
    if (mParser != nullptr)
        XML_ParserFree(Expat(mParser));
}

NXMLParserOptions NXMLParser::SetOptions(NXMLParserOptions set, NXMLParserOptions clear)
{
    // Clear is applied last, so a bit in both arguments ends up off. With options 1, set 2 and
    // clear 1 the result is (1 | 2) & ~1 = 2. A changed namespace bit takes effect at the next
    // SetUp, a changed white-space bit at the next FlushText.
    mOptions = (mOptions | set) & ~clear;
    return mOptions;
}

NStatus NXMLParser::Parse(const NData& data)
{
    return ParseBytes(data.GetBytes(0), size_t(data.GetSize()), nullptr);
}

NStatus NXMLParser::Parse(const NString& text)
{
    size_t size = 0;
    const char* bytes = text.GetUTF8(&size);
    // The explicit encoding overrides the document's own declaration, which may name the encoding
    // the text had before it became an NString.
    return ParseBytes(reinterpret_cast<const uint8_t*>(bytes), size, "UTF-8");
}

NStatus NXMLParser::Parse(const NFile& file)
{
    // Read in pieces straight into expat's own buffer, so a large document
    // is never held whole and its bytes are not copied on the way.
    NFile reader(file.GetPath());
    // The size serves as the total for progress; an empty file goes through the zero-byte parse,
    // where expat reports a missing root element.
    int64_t size = reader.GetSize();
    if (size <= 0 || reader.Open(kNFilePermissionRead, false) != kNoErr)
        return ParseBytes(nullptr, 0, nullptr);
    NStatus status =
        Run(nullptr,
            [&](XML_ParserStruct* parser)
            {
                size_t done = 0;
                for (;;)
                {
                    // The buffer belongs to expat and must be requested anew before each
                    // XML_ParseBuffer call.
                    void* buffer = XML_GetBuffer(parser, int(kFileChunkSize));
                    if (buffer == nullptr)
                        return kNErrMemory;
                    // The end of the file, or a failed read, ends the
                    // document: expat then finds it incomplete.
                    int64_t read = 0;
                    reader.Read(int64_t(kFileChunkSize), buffer, read, 0, kNFileOriginCurrent);
                    const size_t count = read > 0 ? size_t(read) : 0;
                    // A zero count doubles as the final flag. A 600 KB file takes reads of 256,
                    // 256 and 88 KB, then a fourth read of nothing that closes the document.
                    NStatus err = GetStatus(XML_ParseBuffer(parser, int(count), count == 0));
                    if (err != kNoErr || count == 0)
                        return err;
                    done += count;
                    // Capped at the size taken before the read, so a file that grows meanwhile
                    // does not push progress above 1.
                    err = UpdateProgress(float(double(std::min(done, size_t(size))) / double(size)));
                    if (err != kNoErr)
                        return err;
                }
            });
    reader.Close();
    return status;
}

void NXMLParser::Stop()
{
    // Does nothing when no parser exists or a stop is already under way. XML_FALSE makes the stop
    // final rather than a suspension. Expat may still deliver a few callbacks after it, which is
    // why each callback tests mStopped.
    if (mParser != nullptr && !mStopped)
    {
        mStopped = true;
        XML_StopParser(Expat(mParser), XML_FALSE);
    }
}

// Makes the parser or resets the kept one, then installs everything again, because XML_ParserReset
// clears the handlers and user data. False means expat could not provide a usable parser.
bool NXMLParser::SetUp(const char* encoding)
{
    // A parser keeps the namespace mode it was made with.
    bool namespaces = (mOptions & kNXMLParserNamespaces) != 0;
    // XML_ParserReset cannot switch namespace processing, so a changed option needs a new parser.
    if (mParser != nullptr && namespaces != mNamespaces)
    {
        XML_ParserFree(Expat(mParser));
        mParser = nullptr;
    }
    if (mParser == nullptr)
    {
        mParser = namespaces ? XML_ParserCreateNS(encoding, kNXMLParserNamespaceSeparator)
                             : XML_ParserCreate(encoding);
        mNamespaces = namespaces;
    }
    else if (!XML_ParserReset(Expat(mParser), encoding))
        return false;
    if (mParser == nullptr)
        return false;

    XML_Parser parser = Expat(mParser);
    XML_SetUserData(parser, this);
    XML_SetStartDoctypeDeclHandler(parser, OnDocType);
    XML_SetElementHandler(parser, OnStartElement, OnEndElement);
    XML_SetCommentHandler(parser, OnComment);
    XML_SetCharacterDataHandler(parser, OnText);
    XML_SetCdataSectionHandler(parser, OnStartCData, OnEndCData);

    // Never read a DTD or an entity from outside the document.
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetExternalEntityRefHandler(parser, nullptr);

    // A parse that failed or was stopped midway leaves its depth and open names behind. The names
    // are pointers into expat's memory and must not be compared in the next document.
    mInCData = false;
    mStopped = false;
    mDepth = 0;
    mOpenNames.clear();
    mPending.clear();
    return true;
}

NStatus NXMLParser::ParseBytes(const uint8_t* bytes, size_t size, const char* encoding)
{
    // Hands over the whole buffer on the first call and a zero count on the second, which
    // ParseChunks takes as the end. Empty input reports the end at once.
    bool given = false;
    return ParseChunks(
        [&](const uint8_t*& chunk, size_t& count)
        {
            chunk = bytes;
            count = given ? 0 : size;
            given = true;
            return true;
        },
        size, encoding);
}

NStatus NXMLParser::Run(const char* encoding, const std::function<NStatus(XML_ParserStruct* parser)>& parse)
{
    // Returning here leaves progress untouched; past this point EndProgress runs whatever the
    // result.
    if (!SetUp(encoding))
        return kNErrMemory;

    NStatus err = kNoErr;
    if (!mStarted)
        err = BeginProgress(0.0f);
    // A non-zero result from BeginProgress skips the parse and is returned as it is.
    if (err == kNoErr)
        err = parse(Expat(mParser));

    mStarted = true;
    EndProgress(1.0f);
    mStarted = false;

    // Leave no handler state behind for the next document.
    XML_ParserReset(Expat(mParser), nullptr);
    mPending.clear();
    mInCData = false;
    return err;
}

NStatus NXMLParser::ParseChunks(const ChunkSource& next, size_t total, const char* encoding)
{
    return Run(encoding,
               [&](XML_ParserStruct* parser)
               {
                   auto feed = [&](const char* start, size_t count, bool isFinal) {
                       // XML_Parse takes an int length; callers pass at most kChunkSize, so the
                       // cast cannot overflow.
                       return GetStatus(XML_Parse(parser, start, int(count), isFinal ? XML_TRUE : XML_FALSE));
                   };
                   NStatus err = kNoErr;
                   size_t done = 0;
                   while (err == kNoErr)
                   {
                       const uint8_t* bytes = nullptr;
                       size_t size = 0;
                       if (!next(bytes, size))
                           err = kNErrMalformed;
                       else if (size == 0)
                       {
                           // The end: expat checks that the document is complete.
                           static const char empty[1] = {0};
                           // Without this final call a document cut off in the middle, such as
                           // <a><b>, would pass as complete.
                           err = feed(empty, 0, true);
                           break;
                       }
                       for (size_t offset = 0; err == kNoErr && offset < size; offset += kChunkSize)
                       {
                           // A buffer of 25,000 bytes goes in as 10,240, 10,240 and 4,520, with
                           // progress at about 0.41, 0.82 and 1.
                           size_t chunk = std::min(kChunkSize, size - offset);
                           err = feed(reinterpret_cast<const char*>(bytes + offset), chunk, false);
                           done += chunk;
                           if (err == kNoErr && total != 0)
                               err = UpdateProgress(float(double(std::min(done, total)) / double(total)));
                       }
                   }
                   return err;
               });
}

std::string_view NXMLParser::GetLocalName(std::string_view name)
{
    // Splits at the last separator, so a URI that itself holds a space stays whole: "urn:a wpt"
    // gives "wpt" here and "urn:a" from GetNamespace. Both results point into the caller's
    // characters.
    size_t separator = name.rfind(kNXMLParserNamespaceSeparator);
    return separator == std::string_view::npos ? name : name.substr(separator + 1);
}

std::string_view NXMLParser::GetNamespace(std::string_view name)
{
    size_t separator = name.rfind(kNXMLParserNamespaceSeparator);
    return separator == std::string_view::npos ? std::string_view() : name.substr(0, separator);
}

const NString& NXMLParser::GetName(std::string_view name)
{
    // The names last seen, in a small table in front of the map: most
    // documents use a handful of names over and over.
    size_t length = name.size();
    // Length, first and last character pick the slot: "wpt" gives (3 * 7 + 119 * 3 + 116) % 64 =
    // 494 % 64 = 46. Names that share a slot just replace each other, since the full name is
    // compared below.
    size_t slot = length == 0 ? 0
                              : (length * 7 + size_t(static_cast<unsigned char>(name[0])) * 3 +
                                 size_t(static_cast<unsigned char>(name[length - 1]))) %
                                    mRecentNames.size();
    const NameEntry* recent = mRecentNames[slot];
    if (recent != nullptr && recent->first == name)
        return recent->second;

    // Bounded, so a document of endless distinct names cannot grow it.
    constexpr size_t kMaxNames = 4096;
    // The member string keeps its capacity, so most lookups need no allocation.
    mNameKey.assign(name.data(), length);
    auto found = mNames.find(mNameKey);
    if (found == mNames.end())
    {
        if (mNames.size() >= kMaxNames)
        {
            // Clearing the map destroys the entries the small table points to, so both must be
            // emptied together.
            mNames.clear();
            mRecentNames.fill(nullptr);
        }
        found = mNames.emplace(mNameKey, FromUTF8(mNameKey.data(), mNameKey.size())).first;
    }
    // An unordered_map keeps its elements in place when it rehashes, so this pointer holds until
    // the map is cleared.
    mRecentNames[slot] = &*found;
    return found->second;
}

bool NXMLParser::FlushText()
{
    if (mPending.empty())
        return true;
    // CDATA keeps its white space, so a<![CDATA[ ]]>b gives three text events: "a", " " and "b".
    if (!mInCData && (mOptions & kNXMLParserSkipWhitespace) != 0 && IsWhitespaceOnly(mPending))
    {
        mPending.clear();
        return true;
    }
    if (mRaw != nullptr)
    {
        // The receiver gets a view into mPending, so the buffer may be cleared only after the
        // call.
        bool ok = mRaw->Text(mPending, mInCData);
        mPending.clear();
        return ok;
    }
    NString text = FromUTF8(mPending.data(), mPending.size());
    mPending.clear();
    return Text(text, mInCData);
}

bool NXMLParser::DocType(const NString& name, const NXMLDocumentTypeInfo& info)
{
    // Calling an empty std::function would throw, so an unset handler counts as acceptance.
    // Document types and comments come this way even when a raw receiver is set.
    return mDocType ? mDocType(name, info) : true;
}

bool NXMLParser::StartElement(const NString& name, const NDictionary& attributes)
{
    return mStartElement ? mStartElement(name, attributes) : true;
}

bool NXMLParser::EndElement(const NString& name) { return mEndElement ? mEndElement(name) : true; }

bool NXMLParser::Comment(const NString& text) { return mComment ? mComment(text) : true; }

bool NXMLParser::Text(const NString& text, bool isCData) { return mText ? mText(text, isCData) : true; }

void NXMLParser::OnDocType(void* user, const char* name, const char* systemID, const char* publicID,
                           int hasInternalSubset)
{
    NXMLParser* self = static_cast<NXMLParser*>(user);
    if (self->mStopped)
        return;
    NXMLDocumentTypeInfo info;
    info.systemID = FromUTF8(systemID);
    info.publicID = FromUTF8(publicID);
    info.hasInternalSubset = hasInternalSubset != 0;
    if (!self->FlushText() || !self->DocType(FromUTF8(name), info))
        self->Stop();
}

void NXMLParser::OnStartElement(void* user, const char* name, const char** attributes)
{
    NXMLParser* self = static_cast<NXMLParser*>(user);
    if (self->mStopped)
        return;
    // The root has depth 1, so depth 1000 is accepted and 1001 stops the parse. The depth is
    // tested first, so pending text is not reported for a refused element.
    if (++self->mDepth > kNXMLParserMaxDepth || !self->FlushText())
    {
        self->Stop();
        return;
    }
    if (self->mRaw != nullptr)
    {
        // The length is kept for the end of the element, which expat
        // reports with the same name.
        const std::string_view view(name);
        // Grows once per document to 1001 entries, which covers depths 1 to 1000 with slot 0
        // unused.
        if (self->mOpenNames.size() <= size_t(self->mDepth))
            self->mOpenNames.resize(size_t(kNXMLParserMaxDepth) + 1);
        self->mOpenNames[size_t(self->mDepth)] = {name, view.size()};
        if (!self->mRaw->StartElement(view, attributes))
            self->Stop();
        return;
    }
    NDictionary dictionary;
    // Expat lists names and values alternately and ends with a null name, hence the step of two.
    for (const char** pair = attributes; pair != nullptr && pair[0] != nullptr; pair += 2)
        dictionary.SetValue(self->GetName(pair[0]), NVariant(FromUTF8(pair[1])));
    if (!self->StartElement(self->GetName(name), dictionary))
        self->Stop();
}

void NXMLParser::OnEndElement(void* user, const char* name)
{
    NXMLParser* self = static_cast<NXMLParser*>(user);
    if (self->mStopped)
        return;
    // The decrement comes after the read, so this is the closing element's own depth, the index
    // its start used.
    const size_t depth = size_t(self->mDepth--);
    if (self->mRaw != nullptr)
    {
        std::string_view view;
        // Compares addresses, not characters: the same pointer means the stored length still fits.
        // Otherwise the length is measured again.
        if (depth < self->mOpenNames.size() && self->mOpenNames[depth].first == name)
            view = std::string_view(name, self->mOpenNames[depth].second);
        else
            view = std::string_view(name);
        if (!self->FlushText() || !self->mRaw->EndElement(view))
            self->Stop();
        return;
    }
    if (!self->FlushText() || !self->EndElement(self->GetName(name)))
        self->Stop();
}

void NXMLParser::OnComment(void* user, const char* text)
{
    NXMLParser* self = static_cast<NXMLParser*>(user);
    if (self->mStopped)
        return;
    if (!self->FlushText() || !self->Comment(FromUTF8(text)))
        self->Stop();
}

void NXMLParser::OnText(void* user, const char* text, int size)
{
    NXMLParser* self = static_cast<NXMLParser*>(user);
    // Expat may split one run of text anywhere, for example at a line break or an entity, so
    // nothing is reported until the next flush.
    if (!self->mStopped && size > 0)
        self->mPending.append(text, size_t(size));
}

void NXMLParser::OnStartCData(void* user)
{
    NXMLParser* self = static_cast<NXMLParser*>(user);
    if (self->mStopped)
        return;
    // Text before the section must go out while mInCData is still false, or it would be reported
    // as CDATA.
    if (!self->FlushText())
        self->Stop();
    self->mInCData = true;
}

void NXMLParser::OnEndCData(void* user)
{
    NXMLParser* self = static_cast<NXMLParser*>(user);
    if (self->mStopped)
        return;
    // The flush needs mInCData still true, both for the reported flag and to keep white space; the
    // flag then drops even when the flush was refused.
    bool ok = self->FlushText();
    self->mInCData = false;
    if (!ok)
        self->Stop();
}
