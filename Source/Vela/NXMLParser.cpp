#include "NXMLParser.h"

#include "NFile.h"
#include "NFileUtilities.h"

#include <cstring>
#include <expat.h>

namespace
{
// Bytes handed to expat at a time.
constexpr size_t kChunkSize = 10240;

inline XML_Parser Expat(void* parser) { return static_cast<XML_Parser>(parser); }

NString FromUTF8(const char* text)
{
    return text != nullptr ? NString(text, NIndex(strlen(text)), kNStringEncodingUTF8) : NString();
}

NString FromUTF8(const char* text, size_t size) { return NString(text, NIndex(size), kNStringEncodingUTF8); }

// The characters kNStringWhitespace matches; only these can be white space
// in the UTF-8 that expat reports.
bool IsWhitespaceOnly(const std::string& text)
{
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f')
            return false;
    return true;
}
} // namespace

NXMLParser::NXMLParser() = default;

NXMLParser::~NXMLParser()
{
    if (mParser != nullptr)
        XML_ParserFree(Expat(mParser));
}

NXMLParserOptions NXMLParser::SetOptions(NXMLParserOptions set, NXMLParserOptions clear)
{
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
    return ParseBytes(reinterpret_cast<const uint8_t*>(bytes), size, "UTF-8");
}

NStatus NXMLParser::Parse(const NFile& file) { return Parse(NFileUtilities::GetFileData(file)); }

void NXMLParser::Stop()
{
    if (mParser != nullptr && !mStopped)
    {
        mStopped = true;
        XML_StopParser(Expat(mParser), XML_FALSE);
    }
}

bool NXMLParser::SetUp(const char* encoding)
{
    // A parser keeps the namespace mode it was made with.
    bool namespaces = (mOptions & kNXMLParserNamespaces) != 0;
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

    mInCData = false;
    mStopped = false;
    mDepth = 0;
    mPending.clear();
    return true;
}

NStatus NXMLParser::ParseBytes(const uint8_t* bytes, size_t size, const char* encoding)
{
    if (!SetUp(encoding))
        return kNErrMemory;

    NStatus err = kNoErr;
    if (!mStarted)
        err = BeginProgress(0.0f);

    if (err == kNoErr)
    {
        XML_Parser parser = Expat(mParser);
        size_t done = 0;
        do
        {
            size_t chunk = std::min(kChunkSize, size - done);
            bool isFinal = done + chunk == size;
            static const char empty[1] = {0};
            const char* start = chunk != 0 ? reinterpret_cast<const char*>(bytes + done) : empty;
            switch (XML_Parse(parser, start, int(chunk), isFinal ? XML_TRUE : XML_FALSE))
            {
            case XML_STATUS_OK:
                break;
            case XML_STATUS_ERROR:
            case XML_STATUS_SUSPENDED:
                err = kNErrMalformed;
                break;
            default:
                err = kNErrParam;
                break;
            }
            done += chunk;
            if (err == kNoErr && size != 0)
                err = UpdateProgress(float(double(done) / double(size)));
        } while (err == kNoErr && done < size);
    }

    mStarted = true;
    EndProgress(1.0f);
    mStarted = false;

    // Leave no handler state behind for the next document.
    XML_ParserReset(Expat(mParser), nullptr);
    mPending.clear();
    mInCData = false;
    return err;
}

std::string_view NXMLParser::GetLocalName(std::string_view name)
{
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
    size_t slot = length == 0 ? 0
                              : (length * 7 + size_t(static_cast<unsigned char>(name[0])) * 3 +
                                 size_t(static_cast<unsigned char>(name[length - 1]))) %
                                    mRecentNames.size();
    const NameEntry* recent = mRecentNames[slot];
    if (recent != nullptr && recent->first == name)
        return recent->second;

    // Bounded, so a document of endless distinct names cannot grow it.
    constexpr size_t kMaxNames = 4096;
    mNameKey.assign(name.data(), length);
    auto found = mNames.find(mNameKey);
    if (found == mNames.end())
    {
        if (mNames.size() >= kMaxNames)
        {
            mNames.clear();
            mRecentNames.fill(nullptr);
        }
        found = mNames.emplace(mNameKey, FromUTF8(mNameKey.data(), mNameKey.size())).first;
    }
    mRecentNames[slot] = &*found;
    return found->second;
}

bool NXMLParser::FlushText()
{
    if (mPending.empty())
        return true;
    if (!mInCData && (mOptions & kNXMLParserSkipWhitespace) != 0 && IsWhitespaceOnly(mPending))
    {
        mPending.clear();
        return true;
    }
    if (mRaw != nullptr)
    {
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
    if (++self->mDepth > kNXMLParserMaxDepth || !self->FlushText())
    {
        self->Stop();
        return;
    }
    if (self->mRaw != nullptr)
    {
        if (!self->mRaw->StartElement(name, attributes))
            self->Stop();
        return;
    }
    NDictionary dictionary;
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
    self->mDepth--;
    if (self->mRaw != nullptr)
    {
        if (!self->FlushText() || !self->mRaw->EndElement(name))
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
    if (!self->mStopped && size > 0)
        self->mPending.append(text, size_t(size));
}

void NXMLParser::OnStartCData(void* user)
{
    NXMLParser* self = static_cast<NXMLParser*>(user);
    if (self->mStopped)
        return;
    if (!self->FlushText())
        self->Stop();
    self->mInCData = true;
}

void NXMLParser::OnEndCData(void* user)
{
    NXMLParser* self = static_cast<NXMLParser*>(user);
    if (self->mStopped)
        return;
    bool ok = self->FlushText();
    self->mInCData = false;
    if (!ok)
        self->Stop();
}
