// The common base of the exchange-format encoders: each turns a list of
// library objects into the bytes of a file and reads such bytes back into new
// free features.
//
// The factories pick an encoder for data to read (probing every encoder in a
// fixed order) or for a type to write. The base also holds what the XML and
// line-based encoders share: the XML tree reader (expat through the
// framework, no external entities), node accessors that read numbers as
// doubles in the C locale, line splitting and the common encode loop.
#pragma once

#include "NAttributes.h"
#include "NData.h"
#include "NFile.h"
#include "NProgressable.h"
#include "NString.h"
#include "NTypes.h"
#include "NUTI.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

class CFeature;
class CLibraryObject;
class NXMLNode;

class CFeatureEncoder : public NProgressable, public NAttributes
{
public:
    CFeatureEncoder();
    CFeatureEncoder(const CFeatureEncoder&) = delete;
    CFeatureEncoder& operator=(const CFeatureEncoder&) = delete;
    ~CFeatureEncoder() override;

    // True when this encoder writes the type.
    virtual bool CanEncode(const NUTI& type) const = 0;

    // True when the data looks like this encoder's format.
    virtual bool CanDecode(const NData& data) = 0;

    // Fills the output with the objects of the kinds the format carries.
    // kNoErr, kNErrMemory when nothing was written, or the progress function's non-zero
    // result (the output is then left unchanged).
    virtual NStatus Encode(NData& output, const std::vector<CLibraryObject*>& objects) = 0;

    // Appends new free features read from the data. kNoErr, kNErrMalformed for data that is
    // not in the format, or the progress function's non-zero result.
    virtual NStatus Decode(const NData& data, std::vector<CFeature*>& features) = 0;

    // For an encoder that reads a file as a stream, without holding it
    // whole: as Decode of the file's bytes (the features appended, or none
    // kept on failure). -14 (the default) when the encoder reads no streams.
    virtual NStatus DecodeFile(const NFile& file, std::vector<CFeature*>& features);

    // Factories; the caller owns (and deletes) what they return.
    // The first encoder whose CanDecode accepts the data, or null. Every
    // encoder that refused is deleted before the next is tried.
    static CFeatureEncoder* CreateDecoder(const NData& data);
    // The first encoder whose CanEncode accepts the type, or null.
    static CFeatureEncoder* CreateEncoder(const NUTI& type);

    // The types the encoders read and write, for open and save dialogs:
    // csv, gpx, kml, [kmz], itn, loc, ov2. Registers the encoders' own
    // types first.
    static std::vector<NUTI> GetSupportedTypes(bool includeKMZ);

    // Adds the LOC, ITN and OV2 types to the type registry, once per process.
    static void RegisterTypes();

    // Encoders constructed since the process started, and alive now.
    static uint64_t GetConstructedCount();
    static int64_t GetLiveCount();

    // Shared by the XML encoders ---------------------------------------------

    // The progress function an encoder installs on an inner parser: an
    // update is reported through this encoder (its range and throttle
    // apply) and its result returned; begin and end report nothing.
    int32_t RelayProgress(NProgressState state, float value);

    // Parses the data as XML. With a root name, the top-level element of that
    // exact name, detached from its document (status kNoErr), or null with kNErrMalformed
    // when the document has none; with an empty root name, the document.
    // Null with the parser's status when the data is not well-formed. The
    // caller deletes the result.
    //
    // The tree that CanDecodeXML built for the same data (the same shared
    // bytes) is handed out instead of parsing again.
    NXMLNode* DecodeXML(const NData& data, const NString& rootName, NStatus& status);

    // Progress begin, a parse of the whole data, progress end; true when the
    // document has a top-level element of that name. The tree is kept for
    // the next DecodeXML of the same data by this encoder.
    bool CanDecodeXML(const NData& data, const NString& rootName);

    // The node's name; empty for no node.
    static NString GetNodeName(const NXMLNode* node);

    // With an empty attribute name the text of the node's subtree, else the
    // attribute's value (empty when absent); empty for no node.
    static NString GetNodeValue(const NXMLNode* node, const NString& attributeName = NString());

    // The value read as a double in the C locale; 0.0 for no node or text
    // that is not a finite number.
    static double GetNodeNumber(const NXMLNode* node, const NString& attributeName = NString());

    // The first child element of that exact name, or null.
    static const NXMLNode* GetChildElement(const NXMLNode* node, const NString& name);

    // Text for a CDATA section: every "]]>" is split over two sections, so
    // the text cannot end the section early.
    static NString EscapeCData(const NString& text);

    // Shared by the line-based encoders -------------------------------------

    // The data as text in the encoding, CR LF and CR turned into LF, split at
    // every LF.
    static NStringList GetLines(const NData& data, NStringEncoding encoding);

    // Numbers in the C locale whatever the process locale -------------------

    // The text (surrounding white space allowed) as a finite double; false,
    // with the value untouched, when it is not exactly one number.
    static bool ParseNumber(const NString& text, double& value);
    static bool ParseNumber(const char* begin, const char* end, double& value);

    // Also takes numbers that are not finite ("inf", "nan", and values beyond
    // a double's range as infinities, or zero below it): positions read so
    // are refused with a log line (AcceptCoordinate), not skipped as text.
    static bool ParseAnyNumber(const char* begin, const char* end, double& value);
    static bool ParseAnyNumber(const NString& text, double& value);

    // "%.*f" of the value, appended to the output (0 for a value that is
    // not finite); the characters written to a buffer of at least
    // kMaxFixedSize bytes, or 0 when they do not fit.
    static void AppendFixed(std::string& output, double value, int32_t decimals);
    static size_t FormatFixed(char* buffer, size_t size, double value, int32_t decimals);
    static constexpr size_t kMaxFixedSize = 400;

    // True for a finite latitude within +-90 and a finite longitude within
    // +-180: the positions an imported item may have.
    static bool IsPossiblePosition(double latitude, double longitude);

    // Text streamed into an NData: appends collect in a small buffer that
    // moves into the data each time it fills, so a large document grows in
    // one buffer and is never copied whole. The data is emptied first and
    // complete once the stream is flushed or destroyed.
    class TextStream
    {
    public:
        explicit TextStream(NData& output);
        TextStream(const TextStream&) = delete;
        TextStream& operator=(const TextStream&) = delete;
        ~TextStream() { Flush(); }

        // Makes room for about that many bytes in all.
        void Reserve(size_t size);

        void Append(std::string_view text)
        {
            mBuffer.append(text.data(), text.size());
            if (mBuffer.size() >= kChunk)
                Flush();
        }
        void AppendString(const NString& text);
        void AppendFixed(double value, int32_t decimals);

        // Bytes appended so far.
        size_t GetSize() const { return size_t(mOutput.GetSize()) + mBuffer.size(); }

        void Flush();

    private:
        static constexpr size_t kChunk = 64 * 1024;
        NData& mOutput;
        std::string mBuffer;
    };

    // Degrees in units of 1e-5, truncated toward zero as navigation devices
    // store them. A product within a rounding error of a whole unit is that
    // unit, so 4.6 degrees is 460000 and not 459999; not-a-number is 0 and
    // the rest is held inside 32 bits.
    static int32_t ToFixedDegrees(double degrees);

    // Imported positions ----------------------------------------------------

    // True for a latitude within ±90 and a longitude within ±180, both
    // finite. Otherwise false, after the log line "<format> import: item
    // <item> refused, impossible coordinate <latitude>, <longitude>" (items
    // count from 1 in the file's own order).
    static bool AcceptCoordinate(const char* format, int64_t item, double latitude, double longitude);

protected:
    // The common writing loop: progress begin, each object offered to the
    // appender (which adds the UTF-8 text of the objects the format carries)
    // with a progress update i of n after each, progress end; then the text
    // stored in the output. The wrapper, when given, turns the appended body
    // into the whole document. kNoErr, kNErrMemory when the output would be empty, or the
    // progress function's non-zero result (output unchanged).
    NStatus EncodeObjects(NData& output, const std::vector<CLibraryObject*>& objects,
                          const std::function<void(CLibraryObject* object, std::string& text)>& append,
                          const std::function<std::string(const std::string& body)>& wrap = {});

    // As EncodeObjects, streaming: the prefix, what the appender streams for
    // each object, then the suffix, into the output in one buffer.
    NStatus StreamObjects(NData& output, const std::vector<CLibraryObject*>& objects,
                          const std::function<void(CLibraryObject* object, TextStream& text)>& append,
                          std::string_view prefix, std::string_view suffix);

    // Stores UTF-8 bytes in the output: kNErrMemory when there are none.
    static NStatus StoreText(NData& output, const std::string& text);

    // Parse once for CanDecode and Decode: what CanDecode parsed is kept
    // here and taken by the Decode of the same data (the same shared bytes;
    // data that only refers to bytes, which may change in between, is never
    // kept). What is kept is handed out once; keeping replaces it.
    template <class T> void KeepParsed(const NData& data, std::shared_ptr<T> parsed)
    {
        ForgetParsed();
        if (parsed == nullptr || data.IsReferring())
            return;
        mParsed = std::move(parsed);
        mParsedType = &typeid(T);
        mParsedData = data;
    }
    template <class T> std::shared_ptr<T> TakeParsed(const NData& data)
    {
        std::shared_ptr<T> parsed;
        if (mParsed != nullptr && mParsedType == &typeid(T) && !data.IsReferring() &&
            mParsedData.GetSize() == data.GetSize() && mParsedData.GetBytes() == data.GetBytes())
            parsed = std::static_pointer_cast<T>(mParsed);
        ForgetParsed();
        return parsed;
    }
    void ForgetParsed();

private:
    std::shared_ptr<void> mParsed;
    const std::type_info* mParsedType = nullptr;
    NData mParsedData; // holds the bytes, so they cannot change under what was parsed
};

// Decodes the file with the first encoder that accepts it: those that read
// files as streams (GPX, first in the probe order) try the file first, then
// the whole file is read and probed. The features decoded (the caller owns
// them), or none: status kNErrNotFound for a file that cannot be read, kNErrNotSupported when no
// encoder accepts the data, or the decoder's failure, in which case nothing
// read is kept.
std::vector<CFeature*> DecodeFeaturesFromFile(const NFile& file, NStatus* status = nullptr);
