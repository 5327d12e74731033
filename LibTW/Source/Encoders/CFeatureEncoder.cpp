/*
 * Chooses an encoder for some data or a type, and supplies the XML, number, text and progress work
 * that the encoders share. One ordered list of makers drives both factories and the file reader,
 * so the first encoder to accept wins. When reading XML, CanDecodeXML parses and keeps the tree,
 * and a following DecodeXML on the same encoder object with the same bytes takes it over. When
 * writing, EncodeObjects and StreamObjects build the document aside and touch the caller's output
 * only after the progress function has let every object through. Number reading passes through
 * ScanNumber, whose three-way result lets strict and lenient callers share one scan.
 */
#include "CFeatureEncoder.h"

#include "CEncoderCSV.h"
#include "CEncoderGPX.h"
#include "CEncoderItn.h"
#include "CEncoderKML.h"
#include "CEncoderLoc.h"
#include "CEncoderOv2.h"
#include "CEncoderURL.h"
#include "CFeature.h"
#include "NDebug.h"
#include "NFileUtilities.h"
#include "NTextUtilities.h"
#include "NUTIRegistry.h"
#include "NXMLEncoder.h"
#include "NXMLNode.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <mutex>
#include <memory>

namespace
{
// Relaxed atomics are enough here, since each counter stands alone and no other memory is
// published through it. This one only grows, while gLive also falls as encoders are destroyed.
std::atomic<uint64_t> gConstructed{0};
std::atomic<int64_t> gLive{0};

using EncoderMaker = CFeatureEncoder* (*)();

// The encoders in probe order. The binary OV2 format is asked before ITN,
// whose text lines could otherwise be matched by chance in binary data.
const std::vector<EncoderMaker>& GetEncoderMakers()
{
    // Built once, on first use, and C++ makes that initialisation thread-safe. The entries are
    // functions rather than objects, so each probe gets a fresh encoder with no kept parse or
    // attributes from an earlier one.
    static const std::vector<EncoderMaker> makers = {
        []() -> CFeatureEncoder* { return new CEncoderGPX(); },
        []() -> CFeatureEncoder* { return new CEncoderKML(); },
        []() -> CFeatureEncoder* { return new CEncoderLoc(); },
        []() -> CFeatureEncoder* { return new CEncoderCSV(); },
        []() -> CFeatureEncoder* { return new CEncoderOv2(); },
        []() -> CFeatureEncoder* { return new CEncoderItn(); },
        []() -> CFeatureEncoder* { return new CEncoderURL(); },
    };
    return makers;
}

bool IsXMLSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The document tree CanDecodeXML parsed, while it waits for DecodeXML.
struct KeptTree
{
    // Owned by this struct until DecodeXML sets it to null, which hands the tree to the caller.
    NXMLNode* document = nullptr;
    explicit KeptTree(NXMLNode* node) : document(node) {}
    // A copy would hold the same pointer, and the tree would then be deleted twice.
    KeptTree(const KeptTree&) = delete;
    KeptTree& operator=(const KeptTree&) = delete;
    ~KeptTree() { delete document; }
};
} // namespace

CFeatureEncoder::CFeatureEncoder()
{
    gConstructed.fetch_add(1, std::memory_order_relaxed);
    gLive.fetch_add(1, std::memory_order_relaxed);
}

CFeatureEncoder::~CFeatureEncoder()
{
    ForgetParsed();
    gLive.fetch_sub(1, std::memory_order_relaxed);
}

uint64_t CFeatureEncoder::GetConstructedCount() { return gConstructed.load(std::memory_order_relaxed); }

int64_t CFeatureEncoder::GetLiveCount() { return gLive.load(std::memory_order_relaxed); }

// The base answer for encoders without a streaming reader. It leaves the features alone, and
// DecodeFeaturesFromFile takes the status as a cue to try the next encoder.
NStatus CFeatureEncoder::DecodeFile(const NFile&, std::vector<CFeature*>&) { return kNErrNotSupported; }

// Factories -------------------------------------------------------------------

CFeatureEncoder* CFeatureEncoder::CreateDecoder(const NData& data)
{
    for (EncoderMaker make : GetEncoderMakers())
    {
        CFeatureEncoder* encoder = make();
        // The accepted encoder is returned as it stands, including any tree its CanDecode kept.
        // Calling Decode on this same object, with the same data, is what saves a second parse.
        if (encoder->CanDecode(data))
            return encoder;
        delete encoder;
    }
    return nullptr;
}

CFeatureEncoder* CFeatureEncoder::CreateEncoder(const NUTI& type)
{
    for (EncoderMaker make : GetEncoderMakers())
    {
        CFeatureEncoder* encoder = make();
        if (encoder->CanEncode(type))
            return encoder;
        delete encoder;
    }
    return nullptr;
}

std::vector<NUTI> CFeatureEncoder::GetSupportedTypes(bool includeKMZ)
{
    RegisterTypes();
    std::vector<NUTI> types = {NUTI("public.csv"), NUTI("public.gpx"), NUTI("public.kml")};
    if (includeKMZ)
        types.push_back(NUTI("public.kmz"));
    types.push_back(NUTI("public.itn"));
    types.push_back(NUTI("public.loc"));
    types.push_back(NUTI("public.ov2"));
    return types;
}

void CFeatureEncoder::RegisterTypes()
{
    static std::once_flag once;
    // Threads that arrive together wait here until the first has finished registering, so none
    // goes on with a half-filled set of types.
    std::call_once(once,
                   []
                   {
                       NUTIRegistry* registry = NUTIRegistry::Get();
                       registry->AddType("public.loc", "GeoCaching LOC", "public.xml", kNUTITagKindMIMEType,
                                         "application/xml-loc");
                       registry->AddTag("public.loc", kNUTITagKindFileExtension, "loc");
                       registry->AddType("public.itn", "TomTom Itinerary", "public.data",
                                         kNUTITagKindMIMEType, "application/octet-stream");
                       registry->AddTag("public.itn", kNUTITagKindFileExtension, "itn");
                       registry->AddType("public.ov2", "TomTom POI", "public.data", kNUTITagKindMIMEType,
                                         "application/octet-stream");
                       registry->AddTag("public.ov2", kNUTITagKindFileExtension, "ov2");
                   });
}

// Progress --------------------------------------------------------------------

int32_t CFeatureEncoder::RelayProgress(NProgressState state, float value)
{
    // The caller brackets the whole operation with its own begin and end. Passing on those of the
    // inner parser would start and finish the progress a second time; 0 reports no objection.
    if (state != kNProgressUpdate)
        return 0;
    return UpdateProgress(value);
}

// XML -------------------------------------------------------------------------

NXMLNode* CFeatureEncoder::DecodeXML(const NData& data, const NString& rootName, NStatus& status)
{
    NXMLNode* document = nullptr;
    // TakeParsed empties the store whether or not the data matches, so a second DecodeXML of the
    // same data parses afresh.
    if (std::shared_ptr<KeptTree> kept = TakeParsed<KeptTree>(data))
    {
        document = kept->document;
        // Without this, the KeptTree would delete the tree at the end of this block, while
        // document still points at it.
        kept->document = nullptr;
        status = kNoErr;
    }

    if (document == nullptr)
    {
        // The bytes go to the parser as they are, so a document in another
        // declared encoding (a byte-order mark, ISO-8859-1) reads correctly.
        NXMLEncoder encoder;
        document = encoder.Decode(
            data, &status, [this](NProgressState state, float value) { return RelayProgress(state, value); });
        if (document == nullptr)
            return nullptr;
    }

    if (rootName.IsEmpty())
        return document;

    NXMLNode* root = nullptr;
    for (NXMLNode* child : document->GetChildren())
        if (child->IsElement(rootName))
        {
            root = child;
            // The search stops before the child list is changed, and of several top-level elements
            // with the same name the first is used.
            break;
        }
    // The root has to leave the document before the document is deleted, because it is returned to
    // the caller and must outlive it.
    if (root != nullptr)
        document->RemoveChild(root, false);
    delete document;
    status = root != nullptr ? kNoErr : kNErrMalformed;
    return root;
}

bool CFeatureEncoder::CanDecodeXML(const NData& data, const NString& rootName)
{
    BeginProgress(0.0f);
    NStatus status = kNoErr;
    // The empty root name asks for the whole document, so the tree can be kept complete. As this
    // goes through DecodeXML, asking twice about the same data takes the kept tree out and stores
    // it again below instead of parsing twice.
    NXMLNode* document = DecodeXML(data, NString(), status);
    EndProgress(1.0f);

    bool accepted = false;
    if (document != nullptr && status == kNoErr)
        for (const NXMLNode* child : document->GetChildren())
            if (child->IsElement(rootName))
            {
                accepted = true;
                break;
            }

    // Exactly one owner remains: the KeptTree for an accepted document, or nobody once it is
    // deleted here. Data that only refers to its bytes takes the second path even when accepted,
    // so its later Decode parses again.
    if (accepted && !data.IsReferring())
        KeepParsed(data, std::make_shared<KeptTree>(document));
    else
        delete document;
    return accepted;
}

void CFeatureEncoder::ForgetParsed()
{
    // The pointer is a shared_ptr<void>, but it remembers the deleter of the type it was made
    // from, so a KeptTree still deletes its document here.
    mParsed.reset();
    mParsedType = nullptr;
    mParsedData.Clear();
}

NString CFeatureEncoder::GetNodeName(const NXMLNode* node)
{
    return node != nullptr ? node->GetName() : NString();
}

NString CFeatureEncoder::GetNodeValue(const NXMLNode* node, const NString& attributeName)
{
    if (node == nullptr)
        return NString();
    if (attributeName.IsEmpty())
        return node->GetContents();
    return node->GetAttribute(attributeName);
}

double CFeatureEncoder::GetNodeNumber(const NXMLNode* node, const NString& attributeName)
{
    double value = 0.0;
    // ParseNumber leaves the value untouched on failure, so a missing attribute or a text such as
    // "12 m" gives the initial 0.0.
    if (node != nullptr)
        ParseNumber(GetNodeValue(node, attributeName), value);
    return value;
}

const NXMLNode* CFeatureEncoder::GetChildElement(const NXMLNode* node, const NString& name)
{
    if (node == nullptr)
        return nullptr;
    for (const NXMLNode* child : node->GetChildren())
        if (child->IsElement(name))
            return child;
    return nullptr;
}

NString CFeatureEncoder::EscapeCData(const NString& text)
{
    if (!text.Contains("]]>"))
        return text;
    NString result = text;
    // The first section ends after the two brackets and the next opens before the ">". For example
    // "a]]>b" becomes "a]]]]><![CDATA[>b", which a parser reads back as the original text.
    result.ReplaceAll("]]>", "]]]]><![CDATA[>");
    return result;
}

// Lines -----------------------------------------------------------------------

NStringList CFeatureEncoder::GetLines(const NData& data, NStringEncoding encoding)
{
    NString text(data, encoding);
    // Must come before the split: "a\r\nb" would otherwise leave a carriage return at the end of
    // the first line, and a text with lone CRs would stay one line.
    text = NTextUtilities::ConvertLineEndings(text, "\n");
    return text.Split("\n");
}

// Numbers ---------------------------------------------------------------------

namespace
{
// Keeps "not a number at all" apart from "a number without a usable finite value", the difference
// between ParseNumber and ParseAnyNumber.
enum class NumberText
{
    None,
    Finite,
    NotFinite, // "inf", "nan", or beyond a double's range
};

// A plain decimal ("-51.00000100"): at most 15 digits, at most one point,
// no exponent. Such a number is its digits as a whole number (exact in a
// double) divided by a power of ten (exact too), so the one rounded division
// gives the correctly rounded value from_chars gives. False for any other
// text, which then takes the general reading.
bool ScanPlainDecimal(const char* begin, const char* end, double& value)
{
    // Indexed by the count of decimals, so the last entry, 1e15, has to match the limit of 15
    // digits checked below.
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = begin;
    const bool negative = p < end && *p == '-';
    if (negative)
        p++;
    auto isDigit = [](char c) { return unsigned(c - '0') < 10u; };
    uint64_t digits = 0; // wraps only past 19 digits, which are refused
    const char* whole = p;
    for (; p < end && isDigit(*p); p++)
        digits = digits * 10 + uint64_t(*p - '0');
    const ptrdiff_t wholeCount = p - whole;
    ptrdiff_t decimals = 0;
    if (p < end && *p == '.')
    {
        // Digits after the point extend the same whole number and only their count is noted.
        // "-51.00000100" gives digits 5100000100 with 8 decimals, and 5100000100 / 1e8 is
        // 51.000001 before the sign.
        const char* fraction = ++p;
        for (; p < end && isDigit(*p); p++)
            digits = digits * 10 + uint64_t(*p - '0');
        decimals = p - fraction;
    }
    // Stopping before the end means a second point, an exponent or other text. The zero count
    // refuses "-" and "." alone, while "5." and ".5" pass. Leading and trailing zeros count toward
    // the 15.
    if (p != end || wholeCount + decimals == 0 || wholeCount + decimals > 15)
        return false;
    double result = double(digits);
    if (decimals > 0)
        result /= kPowers[decimals];
    // The sign is applied to the double, not the integer, so "-0" keeps its negative zero as
    // from_chars would.
    value = negative ? -result : result;
    return true;
}

// One number in the C locale, white space around it allowed.
NumberText ScanNumber(const char* begin, const char* end, double& value)
{
    while (begin < end && IsXMLSpace(*begin))
        begin++;
    while (end > begin && IsXMLSpace(end[-1]))
        end--;
    // from_chars does not accept a leading plus, and neither does the plain scan, so it is skipped
    // for both.
    if (begin < end && *begin == '+')
        begin++;
    if (begin == end)
        return NumberText::None;
    if (ScanPlainDecimal(begin, end, value))
        return NumberText::Finite;
    double result = 0.0;
    auto [last, error] = std::from_chars(begin, end, result, std::chars_format::general);
    // Requiring the scan to reach the end refuses trailing text such as "12abc". An out-of-range
    // result still counts as a number and is settled below.
    if (last != end || (error != std::errc() && error != std::errc::result_out_of_range))
        return NumberText::None;
    if (error == std::errc::result_out_of_range)
    {
        // Beyond the range: an overflow is an infinity, an underflow zero.
        const char* e = std::find_if(begin, end, [](char c) { return c == 'e' || c == 'E'; });
        // from_chars does not store a result when out of range, so the sign of the exponent
        // decides: "1e-400" becomes 0 and "-1e400" negative infinity. Both are reported as
        // NotFinite, so ParseNumber refuses even the zero.
        const bool underflow = e + 1 < end && e[1] == '-';
        result = underflow ? 0.0 : (*begin == '-' ? -HUGE_VAL : HUGE_VAL);
        value = result;
        return NumberText::NotFinite;
    }
    value = result;
    // "inf" and "nan" are read without an error, so they have to be sorted out by value.
    return std::isfinite(result) ? NumberText::Finite : NumberText::NotFinite;
}
} // namespace

bool CFeatureEncoder::ParseNumber(const char* begin, const char* end, double& value)
{
    // ScanNumber also writes a value for NotFinite, so a local takes it and the caller's variable
    // changes only on success.
    double result = 0.0;
    if (ScanNumber(begin, end, result) != NumberText::Finite)
        return false;
    value = result;
    return true;
}

bool CFeatureEncoder::ParseAnyNumber(const char* begin, const char* end, double& value)
{
    return ScanNumber(begin, end, value) != NumberText::None;
}

bool CFeatureEncoder::ParseAnyNumber(const NString& text, double& value)
{
    size_t size = 0;
    const char* bytes = text.GetUTF8(&size);
    return bytes != nullptr && ParseAnyNumber(bytes, bytes + size, value);
}

bool CFeatureEncoder::ParseNumber(const NString& text, double& value)
{
    size_t size = 0;
    const char* bytes = text.GetUTF8(&size);
    if (bytes == nullptr)
        return false;
    return ParseNumber(bytes, bytes + size, value);
}

int32_t CFeatureEncoder::ToFixedDegrees(double degrees)
{
    const double product = degrees * 100000.0;
    // Infinities, and products that overflow to one, give 0 just as not-a-number does; the limits
    // below apply to finite products.
    if (!std::isfinite(product))
        return 0;
    const double nearest = std::round(product);
    // The tolerance is a millionth of a unit. 4.6 * 100000 can land just under 460000 and is
    // lifted to it, while 12.345678 gives 1234567.8 and is cut to 1234567, and its negative to
    // -1234567.
    const double value = std::fabs(product - nearest) < 1.0e-6 ? nearest : std::trunc(product);
    // Converting a double outside the integer's range is undefined behaviour, so the limits are
    // applied before the cast. Real angles stay far inside: 180 degrees is 18000000.
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return int32_t(value);
}

bool CFeatureEncoder::AcceptCoordinate(const char* format, int64_t item, double latitude, double longitude)
{
    if (IsPossiblePosition(latitude, longitude))
        return true;
    NDebug::Get().LogFormat(__FILE__, __LINE__,
                            "%s import: item %lld refused, impossible coordinate %.8g, %.8g", format,
                            static_cast<long long>(item), latitude, longitude);
    return false;
}

size_t CFeatureEncoder::FormatFixed(char* buffer, size_t size, double value, int32_t decimals)
{
    if (!std::isfinite(value))
        value = 0.0;
    // to_chars ignores the process locale and writes no terminating zero, so the returned length
    // is the only mark of where the text ends.
    auto [last, error] = std::to_chars(buffer, buffer + size, value, std::chars_format::fixed, decimals);
    return error == std::errc() ? size_t(last - buffer) : 0;
}

void CFeatureEncoder::AppendFixed(std::string& output, double value, int32_t decimals)
{
    // The largest double has 309 digits before the point. With a sign and the point, 400 bytes
    // leave room for 89 decimals; a request that does not fit appends nothing.
    char buffer[kMaxFixedSize];
    output.append(buffer, FormatFixed(buffer, sizeof(buffer), value, decimals));
}

bool CFeatureEncoder::IsPossiblePosition(double latitude, double longitude)
{
    // Written so that NaN fails every test.
    return std::fabs(latitude) <= 90.0 && std::fabs(longitude) <= 180.0;
}

// Streaming -------------------------------------------------------------------

CFeatureEncoder::TextStream::TextStream(NData& output) : mOutput(output)
{
    mOutput.Clear();
    // Append flushes after adding, so the buffer can pass the chunk size by the last piece. The
    // extra room covers one formatted number without reallocation; longer pieces still work, as
    // the string grows.
    mBuffer.reserve(kChunk + kMaxFixedSize);
}

void CFeatureEncoder::TextStream::Reserve(size_t size) { mOutput.Reserve(NIndex(size)); }

void CFeatureEncoder::TextStream::AppendString(const NString& text)
{
    size_t size = 0;
    const char* bytes = text.GetUTF8(&size);
    if (bytes != nullptr)
        Append(std::string_view(bytes, size));
}

void CFeatureEncoder::TextStream::AppendFixed(double value, int32_t decimals)
{
    char buffer[kMaxFixedSize];
    Append(std::string_view(buffer, FormatFixed(buffer, sizeof(buffer), value, decimals)));
}

void CFeatureEncoder::TextStream::Flush()
{
    // Makes a repeated flush harmless, such as the destructor's after an explicit one.
    if (!mBuffer.empty())
        mOutput.AppendBytes(NIndex(mBuffer.size()), mBuffer.data());
    mBuffer.clear();
}

// Writing ---------------------------------------------------------------------

NStatus CFeatureEncoder::StoreText(NData& output, const std::string& text)
{
    if (text.empty())
        return kNErrMemory;
    output.SetData(NIndex(text.size()), text.data());
    return kNoErr;
}

NStatus CFeatureEncoder::EncodeObjects(NData& output, const std::vector<CLibraryObject*>& objects,
                                       const std::function<void(CLibraryObject*, std::string&)>& append,
                                       const std::function<std::string(const std::string&)>& wrap)
{
    std::string body;
    // A non-zero result from the begin already skips the loop, so a cancelled write offers no
    // object to the appender.
    NStatus status = BeginProgress(0.0f);
    NIndex count = NIndex(objects.size());
    for (NIndex n = 0; n < count && status == kNoErr; n++)
    {
        append(objects[size_t(n)], body);
        status = UpdateProgress(n, count);
    }
    // Reached after a stop as well, so the begin is always matched by an end.
    EndProgress(1.0f);
    if (status != kNoErr)
        return status;
    // The wrapper runs before the check for empty text, so a format that wraps its body can write
    // a valid document without objects, while an unwrapped empty body gives kNErrMemory.
    return StoreText(output, wrap ? wrap(body) : body);
}

NStatus CFeatureEncoder::StreamObjects(NData& output, const std::vector<CLibraryObject*>& objects,
                                       const std::function<void(CLibraryObject*, TextStream&)>& append,
                                       std::string_view prefix, std::string_view suffix)
{
    // The text is built in a separate NData, because TextStream empties its target at once and a
    // stopped write must leave the caller's output unchanged.
    NData document;
    NStatus status = BeginProgress(0.0f);
    {
        // The enclosing block matters: leaving it destroys the stream, which flushes the last
        // part, up to a chunk, into the document. The size check and the assignment below need
        // that part to be there.
        TextStream stream(document);
        stream.Append(prefix);
        NIndex count = NIndex(objects.size());
        for (NIndex n = 0; n < count && status == kNoErr; n++)
        {
            append(objects[size_t(n)], stream);
            status = UpdateProgress(n, count);
        }
        stream.Append(suffix);
    }
    EndProgress(1.0f);
    if (status != kNoErr)
        return status;
    if (document.GetSize() == 0)
        return kNErrMemory;
    output = document;
    return kNoErr;
}

// Reading files ---------------------------------------------------------------

std::vector<CFeature*> DecodeFeaturesFromFile(const NFile& file, NStatus* status)
{
    std::vector<CFeature*> features;
    NStatus result = kNErrNotSupported;
    for (EncoderMaker make : GetEncoderMakers())
    {
        std::unique_ptr<CFeatureEncoder> encoder(make());
        result = encoder->DecodeFile(file, features);
        if (result == kNoErr)
            break;
        // Anything a failed attempt appended is deleted before the next encoder tries, so features
        // of two readers never mix. Any failure, not just kNErrNotSupported, moves on to the next
        // encoder.
        DeleteObjects(features);
    }
    if (result == kNoErr)
    {
        if (status != nullptr)
            *status = result;
        return features;
    }

    // The status of the last streaming attempt is dropped; from here on the result describes the
    // reading of the whole file.
    result = kNoErr;
    NData data = NFileUtilities::GetFileData(file);
    // No bytes can mean an empty file or one that could not be read. Whether the file exists
    // decides between the two statuses.
    if (data.GetSize() == 0)
        result = file.Exists() ? kNErrNotSupported : kNErrNotFound;
    else
    {
        // The encoder that accepted the data also decodes it, and from the same NData, so a tree
        // kept by its CanDecode can be used again.
        const std::unique_ptr<CFeatureEncoder> encoder(CFeatureEncoder::CreateDecoder(data));
        if (encoder == nullptr)
            result = kNErrNotSupported;
        else
        {
            result = encoder->Decode(data, features);
            // A failed read keeps nothing, so no import is half done.
            if (result != kNoErr)
                DeleteObjects(features);
        }
    }
    if (status != nullptr)
        *status = result;
    return features;
}
