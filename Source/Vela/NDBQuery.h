// One SQL statement to run and the arguments bound to its parameters.
#pragma once

#include "NString.h"
#include "NVariant.h"

// The arguments are an NArray, whose element i binds to parameter i + 1, or
// an NDictionary, whose key k binds to the parameter ":k"; any other value
// binds nothing.
class NDBQuery
{
public:
    NDBQuery() = default;
    NDBQuery(const NString& sql) : mSQL(sql) {}
    NDBQuery(const char* sql) : mSQL(sql) {}
    NDBQuery(const NString& sql, const NVariant& arguments) : mSQL(sql), mArguments(arguments) {}
    virtual ~NDBQuery() = default;

    NString GetSQL() const { return mSQL; }
    void SetSQL(const NString& sql) { mSQL = sql; }

    NVariant GetArguments() const { return mArguments; }
    void SetArguments(const NVariant& arguments) { mArguments = arguments; }

private:
    NString mSQL;
    NVariant mArguments;
};
