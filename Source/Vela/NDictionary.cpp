#include "NDictionary.h"

#include "NArray.h"
#include "NData.h"
#include "NStringFormatter.h"
#include "NSystemUtilities.h"

#include <algorithm>

const NDictionaryBody& NDictionary::GetNullValue() const
{
    static const NDictionaryBody kEmpty;
    return kEmpty;
}

bool NDictionary::HasKey(const NString& key) const
{
    const NDictionaryBody& body = Get();
    return !body.empty() && body.find(key) != body.end();
}

NVariant NDictionary::GetValue(const NString& key) const
{
    const NDictionaryBody& body = Get();
    if (body.empty())
        return NVariant();
    auto found = body.find(key);
    return found != body.end() ? found->second : NVariant();
}

void NDictionary::SetValue(const NString& key, const NVariant& value)
{
    // The stored key carries its hash, so a body shared between threads is
    // never written by a reader computing it.
    (void)key.GetHash();
    NDictionaryBody& body = GetMutable();
    auto found = body.lower_bound(key);
    if (found != body.end() && !body.key_comp()(key, found->first))
        found->second = value;
    else
        body.emplace_hint(found, key, value);
}

NIndex NDictionary::RemoveValue(const NString& key)
{
    if (!HasKey(key))
        return 0;
    return NIndex(GetMutable().erase(key));
}

void NDictionary::SetValues(const NDictionary& other)
{
    if (other.IsEmpty())
        return;
    NDictionary source(other); // keeps the other's body alive if it is this one
    NDictionaryBody& body = GetMutable();
    for (const auto& [key, value] : source.Get())
        body.insert_or_assign(key, value);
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

NData NDictionary::GetData(const NString& key) const
{
    return NSystemUtilities::GetData(GetValue(key), key);
}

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
        result = CompareValues(reinterpret_cast<uintptr_t>(&Get()), reinterpret_cast<uintptr_t>(&other.Get()));
    return result;
}

NString NDictionary::GetDescription() const
{
    return NStringFormatter::Format("{size=%ld}", GetSize());
}

NDate NDictionary::GetDate(const NString& key) const
{
    return NSystemUtilities::GetDate(GetValue(key), key);
}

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
    static const bool registered = (NEncoder::RegisterClass("NDictionary", NEncoder::MakeClassInfo<NDictionary>()), true);
    return registered;
}
