// The current row of a running statement; valid only inside the row callback
// that receives it.
#pragma once

#include "NData.h"
#include "NString.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

class NDBResult
{
public:
    explicit NDBResult(sqlite3_stmt* statement) : mStatement(statement) {}
    virtual ~NDBResult() = default;

    // Columns count from 0. NULL reads as 0, 0.0, "" or empty data.
    int32_t GetColumnCount() const;
    NString GetColumnName(int32_t column) const;
    bool IsNull(int32_t column) const;
    int32_t GetInt32(int32_t column) const;
    int64_t GetInt64(int32_t column) const;
    float GetFloat32(int32_t column) const;
    double GetFloat64(int32_t column) const;
    NString GetString(int32_t column) const;
    // The column's text in place (no copy): valid until the statement steps.
    std::string_view GetTextView(int32_t column) const;
    // The column's text up to its first zero byte, in place: the characters
    // a string made of it holds, read without asking for the length.
    std::string_view GetTextToZero(int32_t column) const;
    NData GetData(int32_t column) const;
    // The column's bytes in place (no copy): valid until the statement steps.
    std::span<const uint8_t> GetDataView(int32_t column) const;

private:
    sqlite3_stmt* mStatement;
};

using NDBResultFunctor = std::function<void(const NDBResult& row)>;

// Column readers for row callbacks: store the column through the pointer
// (each row overwrites it) or append it to the list.
void GetColumnValue(const NDBResult& row, int32_t column, int32_t* value);
void GetColumnValue(const NDBResult& row, int32_t column, int64_t* value);
void GetColumnValue(const NDBResult& row, int32_t column, float* value);
void GetColumnValue(const NDBResult& row, int32_t column, double* value);
void GetColumnValue(const NDBResult& row, int32_t column, NString* value);
void GetColumnValue(const NDBResult& row, int32_t column, NData* value);

void AppendColumnValue(const NDBResult& row, int32_t column, std::vector<int32_t>* values);
void AppendColumnValue(const NDBResult& row, int32_t column, std::vector<int64_t>* values);
void AppendColumnValue(const NDBResult& row, int32_t column, std::vector<float>* values);
void AppendColumnValue(const NDBResult& row, int32_t column, std::vector<double>* values);
void AppendColumnValue(const NDBResult& row, int32_t column, std::vector<NData>* values);
void AppendColumnValue(const NDBResult& row, int32_t column, std::vector<NString>* values);
