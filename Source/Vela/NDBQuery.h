// One SQL statement to run and the arguments bound to its parameters.
#pragma once

#include "NData.h"
#include "NString.h"
#include "NVariant.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The arguments are an NArray, whose element i binds to parameter i + 1, or
// an NDictionary, whose key k binds to the parameter ":k"; any other value
// binds nothing.
//
// Besides them a query holds typed values, for callers that run one text over
// many rows: each is kept as it is, with nothing to allocate once the query
// has held it, and a value set under the name k binds ":k", one set at the
// position n binds "?n". Setting a name or position again replaces its value.
// Typed values are bound after the arguments, so they win where both name the
// same parameter. Parameters given no value are NULL.
class NDBQuery
{
public:
    enum class ValueKind : uint8_t
    {
        Null,
        Integer,
        Real,
        Text,
        Blob
    };

    struct Value
    {
        std::string name; // ":k", or empty for a position
        int32_t position = 0;
        ValueKind kind = ValueKind::Null;
        int64_t integer = 0;
        double real = 0.0;
        NString text;
        NData data;
    };

    NDBQuery() = default;
    NDBQuery(const NString& sql) : mSQL(sql) {}
    NDBQuery(const char* sql) : mSQL(sql) {}
    NDBQuery(const NString& sql, const NVariant& arguments) : mSQL(sql), mArguments(arguments) {}
    virtual ~NDBQuery() = default;

    const NString& GetSQL() const { return mSQL; }
    void SetSQL(const NString& sql) { mSQL = sql; }

    const NVariant& GetArguments() const { return mArguments; }
    void SetArguments(const NVariant& arguments) { mArguments = arguments; }

    // Typed values by name (without the colon) or by position (from 1).
    void SetInt64(const char* name, int64_t value) { SetInteger(Find(name), value); }
    void SetInt64(int32_t position, int64_t value) { SetInteger(Find(position), value); }
    void SetFloat64(const char* name, double value) { SetReal(Find(name), value); }
    void SetFloat64(int32_t position, double value) { SetReal(Find(position), value); }
    void SetString(const char* name, const NString& value) { SetText(Find(name), value); }
    void SetString(int32_t position, const NString& value) { SetText(Find(position), value); }
    void SetData(const char* name, const NData& value) { SetBlob(Find(name), value); }
    void SetData(int32_t position, const NData& value) { SetBlob(Find(position), value); }
    void SetNull(const char* name) { SetEmpty(Find(name)); }
    void SetNull(int32_t position) { SetEmpty(Find(position)); }

    const std::vector<Value>& GetValues() const { return mValues; }
    void ClearValues()
    {
        mValues.clear();
        mNext = 0;
    }

private:
    // Callers set the same names in the same order row after row, so the
    // entry after the last one set is tried first.
    Value& Find(const char* name)
    {
        const size_t size = strlen(name);
        auto matches = [&](const Value& value)
        { return value.name.size() == size + 1 && memcmp(value.name.data() + 1, name, size) == 0; };
        return Find(matches,
                    [&](Value& value)
                    {
                        value.name.resize(size + 1);
                        value.name[0] = ':';
                        memcpy(value.name.data() + 1, name, size);
                    });
    }
    Value& Find(int32_t position)
    {
        auto matches = [&](const Value& value) { return value.name.empty() && value.position == position; };
        return Find(matches, [&](Value& value) { value.position = position; });
    }
    template <typename Matches, typename Name> Value& Find(const Matches& matches, const Name& name)
    {
        const size_t count = mValues.size();
        for (size_t i = 0; i < count; i++)
        {
            const size_t at = mNext + i < count ? mNext + i : mNext + i - count;
            if (matches(mValues[at]))
            {
                mNext = at + 1 < count ? at + 1 : 0;
                return mValues[at];
            }
        }
        Value& added = mValues.emplace_back();
        name(added);
        mNext = 0;
        return added;
    }

    static void SetInteger(Value& value, int64_t integer)
    {
        value.kind = ValueKind::Integer;
        value.integer = integer;
    }
    static void SetReal(Value& value, double real)
    {
        value.kind = ValueKind::Real;
        value.real = real;
    }
    static void SetText(Value& value, const NString& text)
    {
        value.kind = ValueKind::Text;
        value.text = text;
    }
    static void SetBlob(Value& value, const NData& data)
    {
        value.kind = ValueKind::Blob;
        value.data = data;
    }
    static void SetEmpty(Value& value)
    {
        value.kind = ValueKind::Null;
        value.text = NString();
        value.data = NData();
    }

    NString mSQL;
    NVariant mArguments;
    std::vector<Value> mValues;
    size_t mNext = 0;
};
