// One SQL statement to run and the arguments bound to its parameters.
#pragma once

#include "NData.h"
#include "NString.h"

#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

// Narrow stand-in for NVariant arguments until the variant, array and
// dictionary types are on this branch: a value binds by its kind (integer,
// real, bool as 1/0, text, blob); the empty alternative stays NULL, as any
// other variant kind (a date, a colour) would. Positional arguments bind
// element i to parameter i + 1; named ones bind key k to ":k".
using NDBValue = std::variant<std::monostate, int64_t, double, bool, NString, NData>;
using NDBPositionalArguments = std::vector<NDBValue>;
using NDBNamedArguments = std::vector<std::pair<NString, NDBValue>>;
using NDBArguments = std::variant<std::monostate, NDBPositionalArguments, NDBNamedArguments>;

class NDBQuery
{
public:
    NDBQuery() = default;
    NDBQuery(const NString& sql) : mSQL(sql) {}
    NDBQuery(const char* sql) : mSQL(sql) {}
    NDBQuery(const NString& sql, const NDBArguments& arguments) : mSQL(sql), mArguments(arguments) {}
    virtual ~NDBQuery() = default;

    NString GetSQL() const { return mSQL; }
    void SetSQL(const NString& sql) { mSQL = sql; }

    const NDBArguments& GetArguments() const { return mArguments; }
    void SetArguments(const NDBArguments& arguments) { mArguments = arguments; }

private:
    NString mSQL;
    NDBArguments mArguments;
};
