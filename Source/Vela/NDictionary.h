// A copy-on-write map from NString keys to NVariant values. Keys are ordered
// by their hash, then by string comparison, so iteration runs in hash order,
// not alphabetically; writers that must be reproducible sort the keys.
#pragma once

#include "NEncodable.h"
#include "NComparable.h"
#include "NContainer.h"
#include "NSharedValue.h"
#include "NString.h"
#include "NColor.h"
#include "NDate.h"
#include "NPoint.h"
#include "NRectangle.h"
#include "NSize.h"
#include "NVariant.h"
#include "NVector.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

class NArray;
class NData;

// Hash order, then string order.
struct NDictionaryKeyCompare
{
    bool operator()(const NString& a, const NString& b) const
    {
        NHashCode ha = a.GetHash(), hb = b.GetHash();
        if (ha != hb)
            return ha < hb;
        return a.Compare(b) == kNCompareLessThan;
    }
};

// The shared body of a dictionary. Entries live in slots that never move
// while they exist; a hash table over a stronger hash of the key finds them,
// and the iteration order (hash, then string) is kept as a list of slots,
// rebuilt when first needed after a run of insertions. Iteration yields
// (key, value) pairs in that order.
class NDictionaryBody
{
public:
    using value_type = std::pair<NString, NVariant>;

    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = NDictionaryBody::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type*;
        using reference = const value_type&;

        const_iterator() = default;
        reference operator*() const { return mBody->GetRecord(*mPosition).entry; }
        pointer operator->() const { return &**this; }
        const_iterator& operator++()
        {
            ++mPosition;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before(*this);
            ++mPosition;
            return before;
        }
        bool operator==(const const_iterator& other) const { return mPosition == other.mPosition; }
        bool operator!=(const const_iterator& other) const { return mPosition != other.mPosition; }

    private:
        friend class NDictionaryBody;
        const_iterator(const NDictionaryBody* body, const uint32_t* position)
            : mBody(body), mPosition(position)
        {
        }

        const NDictionaryBody* mBody = nullptr;
        const uint32_t* mPosition = nullptr;
    };
    using iterator = const_iterator;

    NDictionaryBody() = default;
    NDictionaryBody(const NDictionaryBody& other);
    NDictionaryBody& operator=(const NDictionaryBody&) = delete;
    ~NDictionaryBody();

    size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }

    // In hash order.
    const_iterator begin() const;
    const_iterator end() const;

    // The value stored under the key, or null.
    const NVariant* Find(const NString& key) const;

    // Stores or replaces the value; the key's hash must already be known.
    void Set(const NString& key, const NVariant& value);

    // True when the key was present.
    bool Remove(const NString& key);

    // The entry in a slot, 0 to size() - 1, in no particular order.
    const value_type& GetEntry(uint32_t slot) const { return GetRecord(slot).entry; }

private:
    struct Record
    {
        value_type entry;
        NHashCode hash;  // the key's hash (the ordering one)
        uint32_t strong; // the key's look-up hash
        // The key's stored bytes when it is held as ASCII and the dictionary
        // is indexed, else null: the key's body keeps them alive and
        // unchanged.
        const uint8_t* text;
        uint32_t textSize;
    };

    struct Bucket
    {
        uint32_t strong;
        uint32_t slot; // kNoSlot when the bucket is free
    };

    // A list of slots that holds a few in place, so small dictionaries
    // need no allocation for their order.
    class OrderList
    {
    public:
        OrderList() = default;
        OrderList(const OrderList& other) { *this = other; }
        OrderList& operator=(const OrderList& other)
        {
            if (this != &other)
            {
                resize(other.mSize);
                std::copy(other.begin(), other.end(), mData);
            }
            return *this;
        }
        ~OrderList()
        {
            if (mData != mInline)
                delete[] mData;
        }

        uint32_t* begin() { return mData; }
        uint32_t* end() { return mData + mSize; }
        const uint32_t* begin() const { return mData; }
        const uint32_t* end() const { return mData + mSize; }
        uint32_t size() const { return mSize; }
        uint32_t& operator[](uint32_t n) { return mData[n]; }

        void reserve(uint32_t capacity)
        {
            if (capacity <= mCapacity)
                return;
            capacity = std::max(capacity, mCapacity * 2);
            uint32_t* data = new uint32_t[capacity];
            std::copy(begin(), end(), data);
            if (mData != mInline)
                delete[] mData;
            mData = data;
            mCapacity = capacity;
        }
        void resize(uint32_t size)
        {
            reserve(size);
            mSize = size;
        }
        void clear() { mSize = 0; }
        void insert(uint32_t* position, uint32_t value)
        {
            uint32_t offset = uint32_t(position - mData);
            reserve(mSize + 1);
            std::copy_backward(mData + offset, mData + mSize, mData + mSize + 1);
            mData[offset] = value;
            mSize++;
        }
        void erase(uint32_t* position)
        {
            std::copy(position + 1, end(), position);
            mSize--;
        }

    private:
        uint32_t mInline[4] = {};
        uint32_t* mData = mInline;
        uint32_t mSize = 0;
        uint32_t mCapacity = 4;
    };

    static constexpr uint32_t kNoSlot = UINT32_MAX;
    static constexpr uint32_t kFirstChunk = 4;

    // Slot n lives in chunk k = floor(log2(n / 4 + 1)), which holds 4 << k
    // records, so records are never moved when the dictionary grows.
    static uint32_t GetChunk(uint32_t slot) { return uint32_t(std::bit_width(slot / kFirstChunk + 1)) - 1; }
    static uint32_t GetChunkStart(uint32_t chunk) { return kFirstChunk * ((uint32_t(1) << chunk) - 1); }
    const Record& GetRecord(uint32_t slot) const
    {
        uint32_t chunk = GetChunk(slot);
        return mChunks[chunk][slot - GetChunkStart(chunk)];
    }
    Record& GetRecord(uint32_t slot)
    {
        uint32_t chunk = GetChunk(slot);
        return mChunks[chunk][slot - GetChunkStart(chunk)];
    }
    Record* AddRecord(const NString& key, const NVariant& value, NHashCode hash);

    static void SetRecordText(Record& record);
    uint32_t FindSlot(const NString& key, uint32_t& bucket) const;
    void BuildIndex(uint32_t buckets);
    void RemoveBucket(uint32_t bucket);
    bool IsOrderedBefore(uint32_t a, uint32_t b) const;
    void EnsureOrder() const;
    uint32_t FindOrderPosition(uint32_t slot) const;

    Record* mChunks[32] = {};
    uint32_t mSize = 0;

    // Open addressing, linear probing; empty while the dictionary is small,
    // when look-ups scan the records.
    std::vector<Bucket> mIndex;

    // The slots in hash order, valid while mOrdered is set. Readers sharing
    // the body build it under the lock.
    mutable OrderList mOrder;
    mutable std::atomic<bool> mOrdered{true};
    mutable std::mutex mOrderLock;
};

// Called with each key and value.
using NDictionaryForEachFunctor = std::function<void(const NString&, const NVariant&)>;

class NDictionary : public NContainer,
                    public NComparable<NDictionary>,
                    public NSharedValue<NDictionaryBody>,
                    public NEncodable
{
public:
    // Archiving: the class registers itself once under its name.
    void EncodeSelf(NEncoder& encoder) const override;
    void DecodeSelf(NEncoder& encoder) override;
    static bool RegisterClass();

    NDictionary() = default;
    NDictionary(const NDictionary&) = default;
    NDictionary& operator=(const NDictionary&) = default;
    ~NDictionary() override = default;

    NIndex GetSize() const override { return NIndex(Get().size()); }

    bool HasKey(const NString& key) const;

    // The stored value, or the empty variant when the key is absent.
    NVariant GetValue(const NString& key) const;

    // Stores the value under the key, replacing any old value.
    void SetValue(const NString& key, const NVariant& value);

    // The number of entries removed (0 or 1).
    NIndex RemoveValue(const NString& key);

    // Stores every entry of the other dictionary, overwriting equal keys.
    void SetValues(const NDictionary& other);

    // The keys in map (hash) order, or sorted by NString::Compare.
    std::vector<NString> GetKeys(bool sorted = false) const;

    // Calls the functor for every entry in map order.
    void ForEach(const NDictionaryForEachFunctor& functor) const;

    // Typed reads: a missing key, or a value of another type, gives false, 0
    // or an empty value; numbers are also read from a string that is wholly a
    // number.
    bool GetBoolean(const NString& key) const;
    int32_t GetInt32(const NString& key) const;
    int64_t GetInt64(const NString& key) const;
    float GetFloat32(const NString& key) const;
    double GetFloat64(const NString& key) const;
    NString GetString(const NString& key) const;
    NData GetData(const NString& key) const;
    NDate GetDate(const NString& key) const;
    NColor GetColor(const NString& key) const;
    NPoint GetPoint(const NString& key) const;
    NSize GetSizeValue(const NString& key) const;
    NRectangle GetRectangle(const NString& key) const;
    NVector GetVector(const NString& key) const;
    NArray GetArray(const NString& key) const;
    NDictionary GetDictionary(const NString& key) const;

    // Swaps keys and values. Every value must be a non-empty string, all
    // different; otherwise false and the dictionary is unchanged.
    bool Invert();

    // By entry count, then by identity of the body; values are not compared.
    NComparison Compare(const NDictionary& other) const override;

    // "{size=%ld}".
    NString GetDescription() const;

protected:
    const NDictionaryBody& GetNullValue() const override;
};
