/*
 * Turns a variant into an archive and back by way of a tree of XML nodes. Archive picks write
 * functions from the process-wide registry; they add elements to the node on top of mOpen, and the
 * finished tree becomes text or a compressed block. Unarchive parses the data into the same kind
 * of tree, and DecodeValue then picks read functions by the stored class name. mRoot, mOpen,
 * mKeyIndex, mDepth and mFailed belong to the call in progress, so one encoder handles one archive
 * at a time.
 */
#include "NEncoder.h"

#include "NArray.h"
#include "NBitVector.h"
#include "NByteSwap.h"
#include "NColor.h"
#include "NDataCompressor.h"
#include "NDataEncoder.h"
#include "NDate.h"
#include "NDictionary.h"
#include "NFile.h"
#include "NMutexLock.h"
#include "NPointX.h"
#include "NRange.h"
#include "NRectangleX.h"
#include "NShapeX.h"
#include "NSizeX.h"
#include "NTransformX.h"
#include "NURL.h"
#include "NUTI.h"
#include "NVectorX.h"
#include "NZLibDeflater.h"
#include "NXMLEncoder.h"
#include "NXMLNode.h"
#include "StLock.h"

#include <cstring>
#include <map>

namespace
{
// The array holds nine bytes because of its terminating zero; kBinaryMagicSize leaves that out.
// The header is the 8 magic bytes plus a 4-byte length, so the zlib stream starts at offset 12.
constexpr char kBinaryMagic[] = "NeNc0001";
constexpr size_t kBinaryMagicSize = 8;
constexpr size_t kBinaryHeaderSize = 12;

struct NStringLess
{
    bool operator()(const NString& a, const NString& b) const { return a.Compare(b) == kNCompareLessThan; }
};
using NEncoderClassMap = std::map<NString, NEncoderClassInfo, NStringLess>;
using NEncoderClassList = std::shared_ptr<const NEncoderClassMap>;

// The registered classes. Readers take a snapshot of the map under the lock
// and call its functions with the lock released, so a function may archive
// nested values or register classes itself.
struct NEncoderRegistry
{
    // Guards the classes pointer, not the map behind it: a published map is never changed, only
    // replaced.
    NMutexLock lock;
    NEncoderClassList classes = std::make_shared<NEncoderClassMap>();

    static NEncoderRegistry& Get()
    {
        // Never destroyed: archives may still be written by exit-time code.
        static NEncoderRegistry* registry = new NEncoderRegistry;
        return *registry;
    }
};

// Registers the framework's classes the first time the registry is read,
// whatever the order in which static initialisers ran.
struct NEncoderFrameworkClasses
{
    NEncoderFrameworkClasses()
    {
        NArray::RegisterClass();
        NBitVector::RegisterClass();
        NColor::RegisterClass();
        NData::RegisterClass();
        NDate::RegisterClass();
        NDictionary::RegisterClass();
        NFile::RegisterClass();
        NNumber::RegisterClass();
        NPointX::RegisterClass();
        NRange::RegisterClass();
        NRectangleX::RegisterClass();
        NShapeX::RegisterClass();
        NSizeX::RegisterClass();
        NString::RegisterClass();
        NTransformX::RegisterClass();
        NURL::RegisterClass();
        NUTI::RegisterClass();
        NVectorX::RegisterClass();
    }
};

NEncoderClassList GetClasses()
{
    // This has to come before the lock is taken, because the constructor registers classes and
    // registration takes the same lock.
    static NEncoderFrameworkClasses frameworkClasses;
    NEncoderRegistry& registry = NEncoderRegistry::Get();
    StLock lock(registry.lock);
    return registry.classes;
}
} // namespace

NEncoder::~NEncoder() { delete mRoot; }

// Registry -----------------------------------------------------------------------

void NEncoder::RegisterClass(const NString& className, const NEncoderClassInfo& info)
{
    // Uses the registry directly instead of GetClasses: the framework's constructor ends up here
    // while the static in GetClasses is still being initialised, and entering that again would be
    // undefined.
    NEncoderRegistry& registry = NEncoderRegistry::Get();
    StLock lock(registry.lock);
    // Copy, change, then publish: snapshots already handed out keep the old map, so loops running
    // over them are not disturbed.
    auto classes = std::make_shared<NEncoderClassMap>(*registry.classes);
    (*classes)[className] = info;
    registry.classes = classes;
}

bool NEncoder::IsRegistered(const NString& className)
{
    NEncoderClassList classes = GetClasses();
    return classes->find(className) != classes->end();
}

bool NEncoder::CanEncode(const NVariant& value)
{
    NEncoderClassList classes = GetClasses();
    // A class without a recogniser is skipped, since calling an empty std::function throws.
    for (const auto& [name, info] : *classes)
        if (info.canEncode && info.canEncode(value))
            return true;
    return false;
}

// Whole archives -------------------------------------------------------------------

NEncoderFormat NEncoder::GetFormat(const NData& data)
{
    const uint8_t* bytes = data.GetBytes(0);
    NIndex size = data.GetSize();
    if (size > 5 && memcmp(bytes, "<?xml ", 6) == 0)
        return kNEncoderFormatXML;
    if (size >= NIndex(kBinaryMagicSize) && memcmp(bytes, kBinaryMagic, kBinaryMagicSize) == 0)
        return kNEncoderFormatBinary;
    return kNEncoderFormatNone;
}

NData NEncoder::Archive(const NVariant& value, NEncoderFormat format)
{
    // A write function must not call Archive or Unarchive on the encoder it was given, as this
    // would delete the nodes it is writing into; a nested archive needs an NEncoder of its own.
    delete mRoot;
    mMode = 1;
    mRoot = new NXMLNode(kNXMLNodeDocument);
    mOpen.clear();

    if (CanEncode(value))
        EncodeObject("root", value);

    NData result;
    // EncodeObject adds one element per class that recognises the value. Two matches give two
    // children, no match gives none, and both end with an empty result.
    if (mRoot->GetChildren().size() == 1)
    {
        NXMLNode* object = mRoot->GetChild(NIndex(0));
        // Detached without being deleted, because EncodeXML hangs the node under a document of its
        // own. From here until the delete below this method owns it.
        mRoot->RemoveChild(object, false);
        if (format == kNEncoderFormatXML)
            result = EncodeXML(object);
        else if (format == kNEncoderFormatBinary)
            result = EncodeBinary(object);
        delete object;
    }

    delete mRoot;
    mRoot = nullptr;
    mOpen.clear();
    mMode = 0;
    return result;
}

NVariant NEncoder::Unarchive(const NData& data)
{
    delete mRoot;
    mMode = 2;
    mRoot = new NXMLNode(kNXMLNodeDocument);
    mOpen.clear();
    // The index is keyed by node address, and a new tree may reuse the addresses of a deleted one,
    // so entries must not outlive their tree.
    mKeyIndex.clear();
    mDepth = 0;
    mFailed = false;

    NXMLNode* object = nullptr;
    switch (GetFormat(data))
    {
    case kNEncoderFormatXML:
        object = DecodeXML(data);
        break;
    case kNEncoderFormatBinary:
        object = DecodeBinary(data);
        break;
    default:
        break;
    }

    NVariant result;
    if (object != nullptr)
    {
        mRoot->AddChild(object);
        // After the depth limit is hit deep inside, the outer read functions still return values
        // with gaps, so the whole result is thrown away.
        result = DecodeValue("root");
        if (mFailed)
            result = NVariant();
    }

    delete mRoot;
    mRoot = nullptr;
    mOpen.clear();
    mKeyIndex.clear();
    mMode = 0;
    return result;
}

NData NEncoder::EncodeXML(NXMLNode* object) const
{
    NXMLNode document(kNXMLNodeDocument);
    NXMLNode* encoder = new NXMLNode(kNXMLNodeElement, "encoder");
    encoder->SetAttribute("version", "1.0");
    document.AddChild(encoder);
    // Only lent to the document for the writing. The removal below must happen before document
    // goes out of scope, or its destructor would delete a node the caller still owns.
    encoder->AddChild(object);

    NXMLEncoder writer;
    NString text = writer.Encode(&document);
    encoder->RemoveChild(object, false);

    size_t size = 0;
    const char* bytes = text.GetUTF8(&size);
    return NData(NIndex(size), bytes);
}

NData NEncoder::EncodeBinary(NXMLNode* object) const
{
    // Always one zlib stream, even when it is no smaller than the text:
    // the reader inflates whatever follows the header. A large archive (a
    // busy tile's labels) is packed in pieces side by side.
    NData xml = EncodeXML(object);
    // Stored most significant byte first: 300 bytes of XML give 00 00 01 2C.
    const uint32_t size = NByteSwap::NativeToBig32(uint32_t(xml.GetSize()));
    NData result;
    if (result.AppendBytes(kBinaryMagicSize, kBinaryMagic) == nullptr ||
        result.AppendBytes(sizeof(size), &size) == nullptr)
        return NData();
    if (!NZLibDeflater::Append(xml.IsEmpty() ? nullptr : xml.GetBytes(0), size_t(xml.GetSize()), result))
        return NData();
    return result;
}

// Returns the "root" object detached from its document and owned by the caller, or null when the
// text does not parse or fails the checks on the wrapper.
NXMLNode* NEncoder::DecodeXML(const NData& data) const
{
    NXMLEncoder reader;
    NXMLNode* document = reader.Decode(NString(data, kNStringEncodingUTF8));
    if (document == nullptr)
        return nullptr;

    NXMLNode* object = nullptr;
    NXMLNode* encoder = document->GetChild(NIndex(0));
    if (document->GetChildren().size() == 1 && encoder->IsElement("encoder") &&
        encoder->GetChildren().size() == 1 && encoder->GetAttribute("version") == "1.0")
    {
        NXMLNode* candidate = encoder->GetChild(NIndex(0));
        if (candidate->IsElement("object") && candidate->GetAttribute("key") == "root")
        {
            encoder->RemoveChild(candidate, false);
            object = candidate;
        }
    }
    delete document;
    return object;
}

NXMLNode* NEncoder::DecodeBinary(const NData& data) const
{
    // GetFormat is satisfied with the 8 magic bytes, so data of 8 to 11 bytes gets this far
    // without a complete length.
    if (data.GetSize() < NIndex(kBinaryHeaderSize))
        return nullptr;

    uint32_t size = 0;
    memcpy(&size, data.GetBytes(kBinaryMagicSize), sizeof(size));
    NCompressionHeader header;
    header.compression = kNCompressionZLib;
    header.size = NByteSwap::BigToNative32(size);
    // Checked before decompressing, so an oversized claim is turned down without unpacking
    // anything. Exactly 64 MiB (67108864) still passes, one byte more does not.
    if (header.size > kNEncoderMaxSize)
        return nullptr;

    NData payload(data.GetSize() - NIndex(kBinaryHeaderSize), data.GetBytes(NIndex(kBinaryHeaderSize)),
                  false);
    NStatus err = kNoErr;
    NData xml = NDataCompressor().Decompress(payload, &header, &err);
    // The unpacked block must itself begin as XML. A binary archive inside a binary archive is
    // turned down here, so decoding cannot recurse.
    if (err != kNoErr || GetFormat(xml) != kNEncoderFormatXML)
        return nullptr;
    return DecodeXML(xml);
}

// Writing --------------------------------------------------------------------------

NXMLNode* NEncoder::GetCurrent() const { return mOpen.empty() ? mRoot : mOpen.back(); }

// The tree owns the returned node; null means no archive is in progress. An empty value becomes an
// element without a text child.
NXMLNode* NEncoder::AddElement(const NString& name, const NString& key, const NString& contents)
{
    NXMLNode* current = GetCurrent();
    if (current == nullptr)
        return nullptr;
    NXMLNode* node = new NXMLNode(kNXMLNodeElement, name);
    node->SetAttribute("key", key);
    if (!contents.IsEmpty())
        node->AddChild(new NXMLNode(kNXMLNodeText, contents));
    current->AddChild(node);
    return node;
}

void NEncoder::EncodeBoolean(const NString& key, bool value)
{
    AddElement("bool", key, value ? "true" : "false");
}

void NEncoder::EncodeNumber(const NString& key, const NNumber& value)
{
    AddElement("number", key, value.GetString());
}

void NEncoder::EncodeData(const NString& key, const NData& value)
{
    AddElement("data", key, NDataEncoder().Encode(value, kNDataEncodingBase64));
}

void NEncoder::EncodeString(const NString& key, const NString& value) { AddElement("string", key, value); }

void NEncoder::EncodeObject(const NString& key, const NVariant& value)
{
    // Without this check AddElement could return null and the SetAttribute call below would use
    // it.
    if (GetCurrent() == nullptr)
        return;
    NEncoderClassList classes = GetClasses();
    for (const auto& [name, info] : *classes)
    {
        if (!info.canEncode || !info.canEncode(value))
            continue;
        NXMLNode* node = AddElement("object", key, NString());
        node->SetAttribute("class", name);
        // While the write function runs, the new element is the current one, so its keys land
        // inside this object and not beside it.
        mOpen.push_back(node);
        if (info.encode)
            info.encode(*this, value);
        mOpen.pop_back();
    }
}

void NEncoder::EncodeVariant(const NString& key, const NVariant& value)
{
    // The order matters: NNumber, NString and NData are registered classes too, so trying
    // CanEncode first could write them as nested objects instead of plain elements.
    if (const bool* flag = value.GetValue<bool>())
        EncodeBoolean(key, *flag);
    else if (value.IsNumber())
        EncodeNumber(key, NNumber(value));
    else if (const NString* text = value.GetValue<NString>())
        EncodeString(key, *text);
    else if (const NData* data = value.GetValue<NData>())
        EncodeData(key, *data);
    else if (CanEncode(value))
        EncodeObject(key, value);
}

// Reading --------------------------------------------------------------------------

const NXMLNode* NEncoder::FindChild(const NString& key) const
{
    const NXMLNode* current = GetCurrent();
    if (current == nullptr)
        return nullptr;
    const NXMLNodeList& children = current->GetChildren();

    // Small elements are searched; larger ones get an index of the first
    // child of each key, so reading an element's keys costs no more than
    // linear time.
    if (children.size() <= 8)
    {
        for (const NXMLNode* child : children)
            if (child->GetAttribute("key") == key)
                return child;
        return nullptr;
    }

    // Built on the first lookup in this element and kept until the tree is dropped. It stores
    // positions, so the element's children must not change while reading.
    auto found = mKeyIndex.find(current);
    if (found == mKeyIndex.end())
    {
        auto& index = mKeyIndex[current];
        // Runs from the last child to the first so that the earliest of several equal keys is
        // written last and stays: with "a" at positions 2 and 7, 7 is stored and then overwritten
        // by 2.
        for (size_t n = children.size(); n-- > 0;)
            index[children[n]->GetAttribute("key")] = n;
        found = mKeyIndex.find(current);
    }
    auto position = found->second.find(key);
    return position != found->second.end() ? children[position->second] : nullptr;
}

NString NEncoder::GetContents(const NString& key) const
{
    const NXMLNode* child = FindChild(key);
    return child != nullptr ? child->GetContents() : NString();
}

NStringList NEncoder::GetKeys() const
{
    // A key used twice is listed twice, yet looking it up finds the first element both times.
    NStringList keys;
    if (const NXMLNode* current = GetCurrent())
    {
        keys.reserve(current->GetChildren().size());
        for (const NXMLNode* child : current->GetChildren())
            keys.push_back(child->GetAttribute("key"));
    }
    return keys;
}

NEncoderValueKind NEncoder::GetValueKind(const NString& key) const
{
    const NXMLNode* child = FindChild(key);
    if (child == nullptr)
        return kNEncoderValueNone;
    NString name = child->GetName();
    if (name == "bool")
        return kNEncoderValueBoolean;
    if (name == "number")
        return kNEncoderValueNumber;
    if (name == "string")
        return kNEncoderValueString;
    if (name == "data")
        return kNEncoderValueData;
    if (name == "object")
        return kNEncoderValueObject;
    return kNEncoderValueNone;
}

bool NEncoder::DecodeBoolean(const NString& key) const { return GetContents(key) == "true"; }

NNumber NEncoder::DecodeNumber(const NString& key) const
{
    NNumber number;
    number.SetString(GetContents(key));
    return number;
}

NData NEncoder::DecodeData(const NString& key) const
{
    return NDataEncoder().Decode(GetContents(key), kNDataEncodingBase64);
}

NString NEncoder::DecodeString(const NString& key) const { return GetContents(key); }

NVariant NEncoder::DecodeValue(const NString& key)
{
    const NXMLNode* child = FindChild(key);
    if (child == nullptr || mFailed)
        return NVariant();
    // Only EncodeObject sets this attribute, so a plain bool or number element has none and yields
    // an empty variant.
    NString className = child->GetAttribute("class");
    if (className.IsEmpty())
        return NVariant();

    // Holding the snapshot keeps the function behind found alive during the call, even if it
    // registers the same class anew.
    NEncoderClassList classes = GetClasses();
    auto found = classes->find(className);
    if (found == classes->end() || !found->second.decode)
        return NVariant();

    // Nesting comes from the archive, so it is bounded.
    if (mDepth >= kNEncoderMaxDepth)
    {
        // The root object is entered with mDepth 0 and the 256th level with 255; the 257th finds
        // 256 and ends up here. The flag stays set, so each later DecodeValue returns at once.
        mFailed = true;
        return NVariant();
    }
    mDepth++;
    mOpen.push_back(const_cast<NXMLNode*>(child));
    NVariant value = found->second.decode(*this);
    mOpen.pop_back();
    mDepth--;
    return value;
}

NVariant NEncoder::DecodeVariant(const NString& key)
{
    switch (GetValueKind(key))
    {
    case kNEncoderValueBoolean:
        return NVariant(DecodeBoolean(key));
    case kNEncoderValueNumber:
        return NVariant(DecodeNumber(key));
    case kNEncoderValueString:
        return NVariant(DecodeString(key));
    case kNEncoderValueData:
        return NVariant(DecodeData(key));
    case kNEncoderValueObject:
        return DecodeValue(key);
    default:
        return NVariant();
    }
}
