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

#include <functional>
#include <map>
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

using NDictionaryBody = std::map<NString, NVariant, NDictionaryKeyCompare>;

// Called with each key and value.
using NDictionaryForEachFunctor = std::function<void(const NString&, const NVariant&)>;

class NDictionary : public NContainer, public NComparable<NDictionary>, public NSharedValue<NDictionaryBody>, public NEncodable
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
