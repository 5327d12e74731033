/*
 * Holds the out-of-line half of a dynamic array of NVariant elements: access, typed conversion,
 * bulk copies, search, sorting and archiving. Reads go through Get and changes through GetMutable,
 * so a method that finds nothing to do returns before it asks for the mutable body. The
 * single-element typed getters fetch with GetValue, which checks the index, and leave the
 * conversion to NSystemUtilities. Sort turns its comparator into a plain "less" test and hands the
 * raw elements to the local sort functions. EncodeSelf and DecodeSelf are a pair: elements are
 * stored under their index as key.
 */
#include "NArray.h"

#include "NData.h"
#include "NDictionary.h"
#include "NStringFormatter.h"
#include "NSystemUtilities.h"

#include <utility>

namespace
{
using Less = std::function<bool(const NVariant&, const NVariant&)>;

// An introspective sort whose every loop is bounded by the range it works
// on, so a comparator that is not a strict weak order (mixed numbers within
// a tolerance, a careless functor) can only give a poor order, never a read
// outside the range or a loop without end.
constexpr NIndex kInsertionLimit = 32;

// Sorts [lo, hi), hi excluded. Equal elements keep their order here, but the swaps in IntroSort do
// not preserve it, so Sort as a whole is not stable.
void InsertionSort(NVariant* a, NIndex lo, NIndex hi, const Less& less)
{
    for (NIndex i = lo + 1; i < hi; i++)
    {
        // The element is moved out, leaving a hole that travels left as larger elements shift up;
        // the comparisons must therefore use value, not a[i].
        NVariant value = std::move(a[i]);
        NIndex j = i;
        while (j > lo && less(value, a[j - 1]))
        {
            a[j] = std::move(a[j - 1]);
            j--;
        }
        a[j] = std::move(value);
    }
}

// Restores the max-heap below root, provided both subtrees are heaps already. The children of n
// are 2n+1 and 2n+2, so the heap must start at a[0]. The index grows with each pass, which bounds
// the loop whatever less answers.
void SiftDown(NVariant* a, NIndex root, NIndex size, const Less& less)
{
    while (true)
    {
        NIndex child = 2 * root + 1;
        if (child >= size)
            return;
        if (child + 1 < size && less(a[child], a[child + 1]))
            child++;
        if (!less(a[root], a[child]))
            return;
        a[root].swap(a[child]);
        root = child;
    }
}

void HeapSort(NVariant* a, NIndex size, const Less& less)
{
    // Starts at the last node that has a child: for size 10 that is 4, whose only child is 9.
    for (NIndex i = size / 2 - 1; i >= 0; i--)
        SiftDown(a, i, size, less);
    for (NIndex end = size - 1; end > 0; end--)
    {
        // The largest element goes to its final place behind the shrinking heap, and the new root
        // is sifted down.
        a[0].swap(a[end]);
        SiftDown(a, 0, end, less);
    }
}

// Returns the index of the median, not its value. For the values 5, 1, 3 the first two tests fail,
// 1 < 3 holds, and z is returned.
NIndex Median3(NVariant* a, NIndex x, NIndex y, NIndex z, const Less& less)
{
    if (less(a[x], a[y]))
        return less(a[y], a[z]) ? y : (less(a[x], a[z]) ? z : x);
    return less(a[x], a[z]) ? x : (less(a[y], a[z]) ? z : y);
}

NIndex ChoosePivot(NVariant* a, NIndex lo, NIndex hi, const Less& less)
{
    NIndex size = hi - lo;
    NIndex mid = lo + size / 2;
    NIndex last = hi - 1;
    if (size <= 40)
        return Median3(a, lo, mid, last, less);
    // Larger ranges take the median of three medians, which makes a lopsided split on patterned
    // data less likely. With lo 0 and size 80 the samples are 0, 10, 20, then 30, 40, 50, then 59,
    // 69, 79.
    NIndex step = size / 8;
    NIndex m1 = Median3(a, lo, lo + step, lo + 2 * step, less);
    NIndex m2 = Median3(a, mid - step, mid, mid + step, less);
    NIndex m3 = Median3(a, last - 2 * step, last - step, last, less);
    return Median3(a, m1, m2, m3, less);
}

void IntroSort(NVariant* a, NIndex lo, NIndex hi, int depth, const Less& less)
{
    while (hi - lo > kInsertionLimit)
    {
        if (depth-- <= 0)
        {
            // The budget of splits is spent, so heap sort finishes this range in n log n time. The
            // pointer is offset because HeapSort counts from 0.
            HeapSort(a + lo, hi - lo, less);
            return;
        }

        // The pivot is a copy: the swaps below move elements, so a reference could end up naming
        // another value.
        NVariant pivot = a[ChoosePivot(a, lo, hi, less)];
        NIndex i = lo, j = hi - 1;
        while (true)
        {
            // Both scans stop at elements equal to the pivot, so duplicates are spread over both
            // sides. With 40 equal elements each pass swaps one pair, and the split falls at 20,
            // not at an end.
            while (i < hi && less(a[i], pivot))
                i++;
            while (j > lo && less(pivot, a[j]))
                j--;
            if (i >= j)
                break;
            a[i].swap(a[j]);
            i++;
            j--;
        }

        // A comparator without a consistent order can leave one side empty;
        // the depth budget then ends the loop in the heap sort.
        NIndex split = i;
        if (split <= lo || split >= hi)
            continue;
        // Recursing into the smaller part and looping on the larger keeps the call stack
        // logarithmic, as each nested call gets at most half the range.
        if (split - lo < hi - split)
        {
            IntroSort(a, lo, split, depth, less);
            lo = split;
        }
        else
        {
            IntroSort(a, split, hi, depth, less);
            hi = split;
        }
    }
    InsertionSort(a, lo, hi, less);
}
} // namespace

// A single static body, so the returned reference stays valid and has the same address on each
// call.
const NArrayBody& NArray::GetNullValue() const
{
    static const NArrayBody kEmpty;
    return kEmpty;
}

NVariant NArray::GetValue(NIndex index) const
{
    // A negative index is turned into the size, which at() rejects with std::out_of_range just
    // like an index past the end.
    return Get().at(size_t(index < 0 ? Get().size() : size_t(index)));
}

void NArray::SetValue(NIndex index, const NVariant& value)
{
    // Checked before GetMutable, so a bad index raises without touching the array.
    if (index < 0 || size_t(index) >= Get().size())
        (void)Get().at(Get().size()); // raises std::out_of_range
    GetMutable()[size_t(index)] = value;
}

void NArray::AppendValue(const NVariant& value) { GetMutable().push_back(value); }

void NArray::AppendValues(const NArray& other)
{
    if (other.IsEmpty())
        return;
    NArrayBody source = other.Get(); // a copy: other may be this array
    NArrayBody& body = GetMutable();
    body.insert(body.end(), source.begin(), source.end());
}

bool NArray::GetBoolean(NIndex index) const { return NSystemUtilities::GetBoolean(GetValue(index)); }

int32_t NArray::GetInt32(NIndex index) const { return NSystemUtilities::GetInt32(GetValue(index)); }

int64_t NArray::GetInt64(NIndex index) const { return NSystemUtilities::GetInt64(GetValue(index)); }

float NArray::GetFloat32(NIndex index) const { return NSystemUtilities::GetFloat32(GetValue(index)); }

double NArray::GetFloat64(NIndex index) const { return NSystemUtilities::GetFloat64(GetValue(index)); }

NString NArray::GetString(NIndex index) const { return NSystemUtilities::GetString(GetValue(index)); }

NData NArray::GetData(NIndex index) const { return NSystemUtilities::GetData(GetValue(index)); }

NArray NArray::GetArray(NIndex index) const { return NSystemUtilities::GetArray(GetValue(index)); }

NDictionary NArray::GetDictionary(NIndex index) const
{
    return NSystemUtilities::GetDictionary(GetValue(index));
}

std::vector<int32_t> NArray::GetInt32List() const
{
    std::vector<int32_t> result;
    result.reserve(Get().size());
    for (const NVariant& value : Get())
        result.push_back(NSystemUtilities::GetInt32(value));
    return result;
}

std::vector<int64_t> NArray::GetInt64List() const
{
    std::vector<int64_t> result;
    result.reserve(Get().size());
    for (const NVariant& value : Get())
        result.push_back(NSystemUtilities::GetInt64(value));
    return result;
}

std::vector<float> NArray::GetFloat32List() const
{
    std::vector<float> result;
    result.reserve(Get().size());
    for (const NVariant& value : Get())
        result.push_back(NSystemUtilities::GetFloat32(value));
    return result;
}

std::vector<double> NArray::GetFloat64List() const
{
    std::vector<double> result;
    result.reserve(Get().size());
    for (const NVariant& value : Get())
        result.push_back(NSystemUtilities::GetFloat64(value));
    return result;
}

std::vector<NString> NArray::GetStringList() const
{
    std::vector<NString> result;
    result.reserve(Get().size());
    for (const NVariant& value : Get())
        result.push_back(NSystemUtilities::GetString(value));
    return result;
}

void NArray::ForEach(const NArrayForEachFunctor& functor, const NRange& range) const
{
    // The functor may change this array: walk a handle of its own that
    // shares the body.
    NArray self(*this);
    const NArrayBody& body = self.Get();
    // The bounds are fixed before the first call, so elements the functor appends are not visited.
    NRange normalized = range.GetNormalized(NIndex(body.size()));
    for (NIndex i = normalized.GetLocation(); i < normalized.GetNext() && i >= 0; i++)
        functor(i, body[size_t(i)]);
}

bool NArray::HasValue(const NVariant& value, const NVariantComparator& comparator) const
{
    for (const NVariant& element : Get())
    {
        // The stored element is the comparator's first argument and the sought value its second,
        // which matters for an asymmetric comparator.
        NComparison result = comparator ? comparator(element, value) : element.Compare(value);
        if (result == kNCompareEqualTo)
            return true;
    }
    return false;
}

void NArray::Sort(const NVariantComparator& comparator, const NRange& range)
{
    if (GetSize() < 2)
        return;
    NRange normalized = range.GetNormalized(GetSize());
    if (normalized.GetLocation() < 0 || normalized.GetSize() < 2)
        return;

    Less less;
    // Only kNCompareLessThan counts as less. Capturing by reference is enough, since less does not
    // outlive this call.
    if (comparator)
        less = [&comparator](const NVariant& x, const NVariant& y)
        { return comparator(x, y) == kNCompareLessThan; };
    else
        less = [](const NVariant& x, const NVariant& y) { return x.Compare(y) == kNCompareLessThan; };

    // The pointer is taken once for the whole sort, so the comparator must not change this array.
    NVariant* a = GetMutable().data();
    NIndex lo = normalized.GetLocation(), hi = normalized.GetNext();
    int depth = 0;
    // Allows two levels of splitting per halving of the range: 100 elements halve six times before
    // reaching 1, giving a depth of 12.
    for (NIndex n = hi - lo; n > 1; n >>= 1)
        depth += 2;
    IntroSort(a, lo, hi, depth, less);
}

// Orders by size, then by the address of the body. Element values are not looked at, so arrays of
// equal content in separate bodies are unequal, and their order can differ between runs.
NComparison NArray::Compare(const NArray& other) const
{
    NComparison result = CompareValues(GetSize(), other.GetSize());
    if (result == kNCompareEqualTo)
        result =
            CompareValues(reinterpret_cast<uintptr_t>(&Get()), reinterpret_cast<uintptr_t>(&other.Get()));
    return result;
}

NString NArray::GetDescription() const { return NStringFormatter::Format("{size=%ld}", GetSize()); }

NDate NArray::GetDate(NIndex index) const { return NSystemUtilities::GetDate(GetValue(index)); }

NColor NArray::GetColor(NIndex index) const { return NSystemUtilities::GetColor(GetValue(index)); }

NPoint NArray::GetPoint(NIndex index) const { return NSystemUtilities::GetPoint(GetValue(index)); }

NSize NArray::GetSizeValue(NIndex index) const { return NSystemUtilities::GetSize(GetValue(index)); }

NRectangle NArray::GetRectangle(NIndex index) const
{
    return NSystemUtilities::GetRectangle(GetValue(index));
}

NVector NArray::GetVector(NIndex index) const { return NSystemUtilities::GetVector(GetValue(index)); }

// Archiving ------------------------------------------------------------------

#include "NConstants.h"
#include "NEncoder.h"

void NArray::EncodeSelf(NEncoder& encoder) const
{
    const NArrayBody& body = Get();
    for (size_t n = 0; n < body.size(); n++)
        encoder.EncodeVariant(NNumber(int32_t(n)).GetString(), body[n]);
}

void NArray::DecodeSelf(NEncoder& encoder)
{
    // The keys are fetched before the old content is released; without keys the array stays
    // released.
    NStringList keys = encoder.GetKeys();
    ReleaseValue();
    if (keys.empty())
        return;
    NArrayBody& body = GetMutable();
    // Sized by the number of keys up front, so they may come in any order. With keys 0, 1 and 5
    // the size is 3: key 5 is skipped and slot 2 keeps a default NVariant.
    body.resize(keys.size());
    for (const NString& key : keys)
    {
        NNumber index;
        // A key that is not a number ends the decoding; slots not filled by then keep their
        // default value.
        if (!index.SetString(key))
            break;
        int64_t n = index.GetInt64();
        if (n < 0 || n >= int64_t(body.size()))
            continue;
        body[size_t(n)] = encoder.DecodeVariant(key);
    }
}

bool NArray::RegisterClass()
{
    // The comma expression yields true after registering, and the static initialiser runs once
    // however often this is called.
    static const bool registered =
        (NEncoder::RegisterClass("NArray", NEncoder::MakeClassInfo<NArray>()), true);
    return registered;
}
