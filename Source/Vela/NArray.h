// A copy-on-write list of NVariant values with typed getters and sorting.
#pragma once

#include "NEncodable.h"
#include "NComparable.h"
#include "NContainer.h"
#include "NRange.h"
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
#include <vector>

class NData;
class NDictionary;

using NArrayBody = std::vector<NVariant>;

// Three-way comparison of two elements; an empty functor means
// NVariant::Compare.
using NVariantComparator = std::function<NComparison(const NVariant&, const NVariant&)>;

// Called with each index and element.
using NArrayForEachFunctor = std::function<void(NIndex, const NVariant&)>;

class NArray : public NContainer,
               public NComparable<NArray>,
               public NSharedValue<NArrayBody>,
               public NEncodable
{
public:
    // Archiving: the class registers itself once under its name.
    void EncodeSelf(NEncoder& encoder) const override;
    void DecodeSelf(NEncoder& encoder) override;
    static bool RegisterClass();

    NArray() = default;
    NArray(const NArray&) = default;
    NArray& operator=(const NArray&) = default;
    ~NArray() override = default;

    explicit NArray(const std::vector<int32_t>& values) { SetValues(values); }
    explicit NArray(const std::vector<int64_t>& values) { SetValues(values); }
    explicit NArray(const std::vector<float>& values) { SetValues(values); }
    explicit NArray(const std::vector<double>& values) { SetValues(values); }
    explicit NArray(const std::vector<NString>& values) { SetValues(values); }

    // Replace the contents by the values, each held as its own type.
    void SetValues(const std::vector<int32_t>& values) { AssignValues(values); }
    void SetValues(const std::vector<int64_t>& values) { AssignValues(values); }
    void SetValues(const std::vector<float>& values) { AssignValues(values); }
    void SetValues(const std::vector<double>& values) { AssignValues(values); }
    void SetValues(const std::vector<NString>& values) { AssignValues(values); }

    NIndex GetSize() const override { return NIndex(Get().size()); }

    // The element at an index below GetSize; any other index raises
    // std::out_of_range.
    NVariant GetValue(NIndex index) const;
    void SetValue(NIndex index, const NVariant& value);

    void AppendValue(const NVariant& value);
    void AppendValues(const NArray& other);

    // Typed reads of an element (std::out_of_range outside the array): a bool
    // only from a bool; numbers from any numeric element or a string that is
    // wholly a number (else 0); the other types only from their own type
    // (else empty).
    bool GetBoolean(NIndex index) const;
    int32_t GetInt32(NIndex index) const;
    int64_t GetInt64(NIndex index) const;
    float GetFloat32(NIndex index) const;
    double GetFloat64(NIndex index) const;
    NString GetString(NIndex index) const;
    NData GetData(NIndex index) const;
    NDate GetDate(NIndex index) const;
    NColor GetColor(NIndex index) const;
    NPoint GetPoint(NIndex index) const;
    NSize GetSizeValue(NIndex index) const;
    NRectangle GetRectangle(NIndex index) const;
    NVector GetVector(NIndex index) const;
    NArray GetArray(NIndex index) const;
    NDictionary GetDictionary(NIndex index) const;

    // Every element read with the typed getter of that type.
    std::vector<int32_t> GetInt32List() const;
    std::vector<int64_t> GetInt64List() const;
    std::vector<float> GetFloat32List() const;
    std::vector<double> GetFloat64List() const;
    std::vector<NString> GetStringList() const;

    // Calls the functor for each index of the range (normalised against the
    // size; size -1 reaches the end) in ascending order.
    void ForEach(const NArrayForEachFunctor& functor, const NRange& range = kNRangeAll) const;

    // True when some element compares 0 with the value.
    bool HasValue(const NVariant& value, const NVariantComparator& comparator = {}) const;

    // Sorts the range ascending: x goes before y when comparator(x, y) is -1.
    // Not stable. Safe with any comparator, also one that is not a strict
    // weak order: the result is then some permutation of the elements.
    void Sort(const NVariantComparator& comparator = {}, const NRange& range = kNRangeAll);

    // By element count, then by identity of the body: arrays sharing one
    // body are equal; element values are not compared.
    NComparison Compare(const NArray& other) const override;

    // "{size=%ld}".
    NString GetDescription() const;

protected:
    const NArrayBody& GetNullValue() const override;

private:
    template <typename T> void AssignValues(const std::vector<T>& values)
    {
        ReleaseValue();
        if (values.empty())
            return;
        NArrayBody& body = GetMutable();
        body.reserve(values.size());
        for (const T& value : values)
            body.emplace_back(value);
    }
};
