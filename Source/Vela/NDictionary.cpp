#include "NDictionary.h"

#include "NArray.h"
#include "NData.h"
#include "NStringFormatter.h"
#include "NSystemUtilities.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace
{
// Look-ups scan the records up to this many entries, and use the hash
// table beyond.
constexpr uint32_t kScanLimit = 8;

// The iteration order is kept up to date on insertion up to this many
// entries; beyond, insertions drop it and the next walk sorts again.
constexpr uint32_t kEagerOrderLimit = 1024;

inline uint64_t MixWords(uint64_t a, uint64_t b)
{
    unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return uint64_t(product) ^ uint64_t(product >> 64);
}

// A well-spread hash of the key's UTF-8 text, for the look-up table only
// (the stored order uses the string's own hash).
uint32_t GetLookupHash(const NString& key)
{
    size_t size;
    const char* bytes = key.GetUTF8(&size);
    uint64_t hash = 0x243F6A8885A308D3ull ^ size;
    while (size >= 8)
    {
        uint64_t word;
        memcpy(&word, bytes, 8);
        hash = MixWords(hash ^ word, 0x9E3779B97F4A7C15ull);
        bytes += 8;
        size -= 8;
    }
    uint64_t tail = 0;
    memcpy(&tail, bytes, size);
    hash = MixWords(hash ^ tail, 0xBF58476D1CE4E5B9ull);
    return uint32_t(hash ^ (hash >> 32));
}
} // namespace

NDictionaryBody::NDictionaryBody(const NDictionaryBody& other)
{
    // Only a body of one owner is ever written, so its size can be read
    // without the lock.
    if (other.mSize == 0)
        return;
    for (uint32_t n = 0; n < other.mSize; n++)
    {
        const Record& record = other.GetRecord(n);
        // The copied key shares the body, and so the bytes, of the original.
        Record* copy = AddRecord(record.entry.first, record.entry.second, record.hash);
        copy->strong = record.strong;
        copy->text = record.text;
        copy->textSize = record.textSize;
    }
    mIndex = other.mIndex;
    std::lock_guard<std::mutex> guard(other.mOrderLock);
    bool ordered = other.mOrdered.load(std::memory_order_relaxed);
    if (ordered)
        mOrder = other.mOrder;
    mOrdered.store(ordered, std::memory_order_relaxed);
}

NDictionaryBody::~NDictionaryBody()
{
    for (uint32_t n = 0; n < mSize; n++)
        GetRecord(n).~Record();
    // Chunks are allocated in order.
    for (Record* chunk : mChunks)
    {
        if (chunk == nullptr)
            break;
        ::operator delete(chunk);
    }
}

NDictionaryBody::Record* NDictionaryBody::AddRecord(const NString& key, const NVariant& value, NHashCode hash)
{
    uint32_t slot = mSize;
    uint32_t chunk = GetChunk(slot);
    if (mChunks[chunk] == nullptr)
        mChunks[chunk] =
            static_cast<Record*>(::operator new(sizeof(Record) * (size_t(kFirstChunk) << chunk)));
    Record* record =
        new (&mChunks[chunk][slot - GetChunkStart(chunk)]) Record{{key, value}, hash, 0, nullptr, 0};
    mSize++;
    return record;
}

void NDictionaryBody::SetRecordText(Record& record)
{
    // Only large dictionaries keep the bytes: small ones scan few keys.
    const NString& key = record.entry.first;
    if (key.GetStoredEncoding() == kNStringEncodingUTF8)
    {
        record.text = key.GetStoredBytes();
        record.textSize = uint32_t(key.GetStoredSize());
    }
}

NDictionaryBody::const_iterator NDictionaryBody::begin() const
{
    EnsureOrder();
    return const_iterator(this, mOrder.begin());
}

NDictionaryBody::const_iterator NDictionaryBody::end() const
{
    EnsureOrder();
    return const_iterator(this, mOrder.end());
}

uint32_t NDictionaryBody::FindSlot(const NString& key, uint32_t& bucket) const
{
    // Keys held as ASCII compare as bytes; others (and an ASCII key against
    // a non-ASCII one) through the string.
    // The key's bytes are read on the first candidate of an equal hash.
    const uint8_t* text = nullptr;
    uint32_t textSize = 0;
    bool textKnown = false;
    auto matches = [&](const Record& record)
    {
        if (!textKnown)
        {
            textKnown = true;
            if (key.GetStoredEncoding() == kNStringEncodingUTF8)
            {
                text = key.GetStoredBytes();
                textSize = uint32_t(key.GetStoredSize());
            }
        }
        if (text != nullptr && record.text != nullptr)
            return record.textSize == textSize && memcmp(record.text, text, textSize) == 0;
        return record.entry.first == key;
    };

    bucket = kNoSlot;
    if (mIndex.empty())
    {
        NHashCode hash = key.GetHash();
        for (uint32_t n = 0; n < mSize; n++)
        {
            const Record& record = GetRecord(n);
            if (record.hash == hash && matches(record))
                return n;
        }
        return kNoSlot;
    }

    uint32_t strong = GetLookupHash(key);
    uint32_t mask = uint32_t(mIndex.size()) - 1;
    for (uint32_t n = strong & mask;; n = (n + 1) & mask)
    {
        const Bucket& candidate = mIndex[n];
        if (candidate.slot == kNoSlot)
            return kNoSlot;
        if (candidate.strong == strong && matches(GetRecord(candidate.slot)))
        {
            bucket = n;
            return candidate.slot;
        }
    }
}

void NDictionaryBody::BuildIndex(uint32_t buckets)
{
    mIndex.assign(buckets, Bucket{0, kNoSlot});
    uint32_t mask = buckets - 1;
    for (uint32_t slot = 0; slot < mSize; slot++)
    {
        Record& record = GetRecord(slot);
        if (record.strong == 0)
            record.strong = GetLookupHash(record.entry.first);
        if (record.text == nullptr)
            SetRecordText(record);
        uint32_t n = record.strong & mask;
        while (mIndex[n].slot != kNoSlot)
            n = (n + 1) & mask;
        mIndex[n] = Bucket{record.strong, slot};
    }
}

void NDictionaryBody::RemoveBucket(uint32_t bucket)
{
    // Backward-shift deletion keeps every probe run unbroken.
    uint32_t mask = uint32_t(mIndex.size()) - 1;
    uint32_t hole = bucket;
    for (uint32_t n = (hole + 1) & mask; mIndex[n].slot != kNoSlot; n = (n + 1) & mask)
    {
        uint32_t home = mIndex[n].strong & mask;
        if (((n - home) & mask) >= ((n - hole) & mask))
        {
            mIndex[hole] = mIndex[n];
            hole = n;
        }
    }
    mIndex[hole] = Bucket{0, kNoSlot};
}

bool NDictionaryBody::IsOrderedBefore(uint32_t a, uint32_t b) const
{
    const Record& ra = GetRecord(a);
    const Record& rb = GetRecord(b);
    if (ra.hash != rb.hash)
        return ra.hash < rb.hash;
    if (ra.text != nullptr && rb.text != nullptr)
    {
        // ASCII: byte order is code-point order.
        int diff = memcmp(ra.text, rb.text, std::min(ra.textSize, rb.textSize));
        return diff != 0 ? diff < 0 : ra.textSize < rb.textSize;
    }
    return ra.entry.first.Compare(rb.entry.first) == kNCompareLessThan;
}

void NDictionaryBody::EnsureOrder() const
{
    if (mOrdered.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> guard(mOrderLock);
    if (mOrdered.load(std::memory_order_relaxed))
        return;

    // Sort on (hash, slot) words, then order each run of equal hashes by
    // their text.
    std::vector<uint64_t> words(mSize);
    for (uint32_t n = 0; n < mSize; n++)
        words[n] = (uint64_t(GetRecord(n).hash) << 32) | n;
    std::sort(words.begin(), words.end());
    mOrder.resize(mSize);
    for (uint32_t n = 0; n < mSize; n++)
        mOrder[n] = uint32_t(words[n]);
    for (uint32_t first = 0; first < mSize;)
    {
        uint32_t last = first + 1;
        while (last < mSize && (words[last] >> 32) == (words[first] >> 32))
            last++;
        if (last - first > 1)
            std::sort(mOrder.begin() + first, mOrder.begin() + last,
                      [this](uint32_t a, uint32_t b) { return IsOrderedBefore(a, b); });
        first = last;
    }
    mOrdered.store(true, std::memory_order_release);
}

uint32_t NDictionaryBody::FindOrderPosition(uint32_t slot) const
{
    auto found = std::lower_bound(mOrder.begin(), mOrder.end(), slot,
                                  [this](uint32_t a, uint32_t b) { return IsOrderedBefore(a, b); });
    return uint32_t(found - mOrder.begin());
}

const NVariant* NDictionaryBody::Find(const NString& key) const
{
    if (mSize == 0)
        return nullptr;
    uint32_t bucket;
    uint32_t slot = FindSlot(key, bucket);
    return slot != kNoSlot ? &GetRecord(slot).entry.second : nullptr;
}

void NDictionaryBody::Set(const NString& key, const NVariant& value)
{
    uint32_t bucket;
    uint32_t slot = FindSlot(key, bucket);
    if (slot != kNoSlot)
    {
        GetRecord(slot).entry.second = value;
        return;
    }

    // Make room first, so that a failed allocation leaves the body as it was.
    bool ordered = mOrdered.load(std::memory_order_relaxed);
    if (ordered && mSize < kEagerOrderLimit)
        mOrder.reserve(mSize + 1);
    uint32_t buckets = uint32_t(mIndex.size());
    if (mSize + 1 > kScanLimit && (mSize + 1) * 2 > buckets)
        BuildIndex(std::max<uint32_t>(buckets * 2, 32));

    slot = mSize;
    Record* record = AddRecord(key, value, key.GetHash());
    if (!mIndex.empty())
    {
        if (record->strong == 0)
            record->strong = GetLookupHash(key);
        SetRecordText(*record);
        uint32_t mask = uint32_t(mIndex.size()) - 1;
        uint32_t n = record->strong & mask;
        while (mIndex[n].slot != kNoSlot)
            n = (n + 1) & mask;
        mIndex[n] = Bucket{record->strong, slot};
    }

    if (ordered && mSize <= kEagerOrderLimit)
    {
        auto position = std::upper_bound(mOrder.begin(), mOrder.end(), slot,
                                         [this](uint32_t a, uint32_t b) { return IsOrderedBefore(a, b); });
        mOrder.insert(position, slot);
    }
    else if (ordered)
    {
        mOrder.clear();
        mOrdered.store(false, std::memory_order_relaxed);
    }
}

bool NDictionaryBody::Remove(const NString& key)
{
    uint32_t bucket;
    uint32_t slot = FindSlot(key, bucket);
    if (slot == kNoSlot)
        return false;

    // The last record moves into the freed slot.
    uint32_t last = mSize - 1;
    if (mOrdered.load(std::memory_order_relaxed))
    {
        mOrder.erase(mOrder.begin() + FindOrderPosition(slot));
        if (last != slot)
            mOrder[FindOrderPosition(last)] = slot;
    }
    if (!mIndex.empty())
    {
        RemoveBucket(bucket);
        if (last != slot)
        {
            uint32_t mask = uint32_t(mIndex.size()) - 1;
            uint32_t n = GetRecord(last).strong & mask;
            while (mIndex[n].slot != last)
                n = (n + 1) & mask;
            mIndex[n].slot = slot;
        }
    }
    if (last != slot)
    {
        Record& target = GetRecord(slot);
        Record& source = GetRecord(last);
        target.entry.first = source.entry.first;
        target.entry.second = std::move(source.entry.second);
        target.hash = source.hash;
        target.strong = source.strong;
        target.text = source.text;
        target.textSize = source.textSize;
    }
    GetRecord(last).~Record();
    mSize--;
    if (mSize == 0 || (mSize <= kScanLimit / 2 && !mIndex.empty()))
        std::vector<Bucket>().swap(mIndex);
    return true;
}

const NDictionaryBody& NDictionary::GetNullValue() const
{
    static const NDictionaryBody kEmpty;
    return kEmpty;
}

bool NDictionary::HasKey(const NString& key) const { return Get().Find(key) != nullptr; }

NVariant NDictionary::GetValue(const NString& key) const
{
    const NVariant* value = Get().Find(key);
    return value != nullptr ? *value : NVariant();
}

void NDictionary::SetValue(const NString& key, const NVariant& value)
{
    // The stored key carries its hash, so a body shared between threads is
    // never written by a reader computing it.
    (void)key.GetHash();
    GetMutable().Set(key, value);
}

NIndex NDictionary::RemoveValue(const NString& key)
{
    if (!HasKey(key))
        return 0;
    return GetMutable().Remove(key) ? 1 : 0;
}

void NDictionary::SetValues(const NDictionary& other)
{
    if (other.IsEmpty())
        return;
    NDictionary source(other); // keeps the other's body alive if it is this one
    const NDictionaryBody& entries = source.Get();
    NDictionaryBody& body = GetMutable();
    for (uint32_t n = 0; n < entries.size(); n++)
    {
        const auto& [key, value] = entries.GetEntry(n);
        body.Set(key, value);
    }
}

std::vector<NString> NDictionary::GetKeys(bool sorted) const
{
    std::vector<NString> keys;
    keys.reserve(Get().size());
    for (const auto& entry : Get())
        keys.push_back(entry.first);
    if (sorted)
        std::sort(keys.begin(), keys.end(),
                  [](const NString& a, const NString& b) { return a.Compare(b) == kNCompareLessThan; });
    return keys;
}

void NDictionary::ForEach(const NDictionaryForEachFunctor& functor) const
{
    // The functor may change this dictionary: walk a handle of our own.
    NDictionary self(*this);
    for (const auto& [key, value] : self.Get())
        functor(key, value);
}

bool NDictionary::GetBoolean(const NString& key) const
{
    return NSystemUtilities::GetBoolean(GetValue(key), key);
}

int32_t NDictionary::GetInt32(const NString& key) const
{
    return NSystemUtilities::GetInt32(GetValue(key), key);
}

int64_t NDictionary::GetInt64(const NString& key) const
{
    return NSystemUtilities::GetInt64(GetValue(key), key);
}

float NDictionary::GetFloat32(const NString& key) const
{
    return NSystemUtilities::GetFloat32(GetValue(key), key);
}

double NDictionary::GetFloat64(const NString& key) const
{
    return NSystemUtilities::GetFloat64(GetValue(key), key);
}

NString NDictionary::GetString(const NString& key) const
{
    return NSystemUtilities::GetString(GetValue(key), key);
}

NData NDictionary::GetData(const NString& key) const { return NSystemUtilities::GetData(GetValue(key), key); }

NArray NDictionary::GetArray(const NString& key) const
{
    return NSystemUtilities::GetArray(GetValue(key), key);
}

NDictionary NDictionary::GetDictionary(const NString& key) const
{
    return NSystemUtilities::GetDictionary(GetValue(key), key);
}

bool NDictionary::Invert()
{
    NDictionary result;
    for (const auto& [key, value] : Get())
    {
        NString text = NSystemUtilities::GetString(value, key);
        if (text.IsEmpty() || result.HasKey(text))
            return false;
        result.SetValue(text, key);
    }
    *this = result;
    return true;
}

NComparison NDictionary::Compare(const NDictionary& other) const
{
    NComparison result = CompareValues(GetSize(), other.GetSize());
    if (result == kNCompareEqualTo)
        result =
            CompareValues(reinterpret_cast<uintptr_t>(&Get()), reinterpret_cast<uintptr_t>(&other.Get()));
    return result;
}

NString NDictionary::GetDescription() const { return NStringFormatter::Format("{size=%ld}", GetSize()); }

NDate NDictionary::GetDate(const NString& key) const { return NSystemUtilities::GetDate(GetValue(key), key); }

NColor NDictionary::GetColor(const NString& key) const
{
    return NSystemUtilities::GetColor(GetValue(key), key);
}

NPoint NDictionary::GetPoint(const NString& key) const
{
    return NSystemUtilities::GetPoint(GetValue(key), key);
}

NSize NDictionary::GetSizeValue(const NString& key) const
{
    return NSystemUtilities::GetSize(GetValue(key), key);
}

NRectangle NDictionary::GetRectangle(const NString& key) const
{
    return NSystemUtilities::GetRectangle(GetValue(key), key);
}

NVector NDictionary::GetVector(const NString& key) const
{
    return NSystemUtilities::GetVector(GetValue(key), key);
}

// Archiving ------------------------------------------------------------------

#include "NConstants.h"
#include "NEncoder.h"

void NDictionary::EncodeSelf(NEncoder& encoder) const
{
    for (const auto& [key, value] : Get())
        encoder.EncodeVariant(key, value);
}

void NDictionary::DecodeSelf(NEncoder& encoder)
{
    for (const NString& key : encoder.GetKeys())
    {
        NVariant value = encoder.DecodeVariant(key);
        if (value.IsValid())
            SetValue(key, value);
    }
}

bool NDictionary::RegisterClass()
{
    static const bool registered =
        (NEncoder::RegisterClass("NDictionary", NEncoder::MakeClassInfo<NDictionary>()), true);
    return registered;
}
