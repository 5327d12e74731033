/*
 * Reads the statement's current row through SQLite's column calls and leaves type conversion to
 * SQLite. The text and blob readers turn a null pointer into an empty result. The free functions
 * choose a reader by the type of pointer they are given, which lets the template
 * ExecuteScalarQuery read a column into its own type T.
 */
#include "NDBResult.h"

#include <sqlite3.h>

int32_t NDBResult::GetColumnCount() const { return sqlite3_column_count(mStatement); }

NString NDBResult::GetColumnName(int32_t column) const
{
    const char* name = sqlite3_column_name(mStatement, column);
    return name != nullptr ? NString(name, -1, kNStringEncodingUTF8) : NString();
}

bool NDBResult::IsNull(int32_t column) const
{
    // Ask this before reading the column as another type: once SQLite has converted a value, the
    // type it reports is undefined.
    return sqlite3_column_type(mStatement, column) == SQLITE_NULL;
}

// SQLite keeps the low 32 bits of a larger integer: 4294967297 reads as 1.
int32_t NDBResult::GetInt32(int32_t column) const { return sqlite3_column_int(mStatement, column); }

int64_t NDBResult::GetInt64(int32_t column) const { return sqlite3_column_int64(mStatement, column); }

float NDBResult::GetFloat32(int32_t column) const { return float(sqlite3_column_double(mStatement, column)); }

double NDBResult::GetFloat64(int32_t column) const { return sqlite3_column_double(mStatement, column); }

NString NDBResult::GetString(int32_t column) const
{
    // The order matters: sqlite3_column_text may convert the value to UTF-8, and the byte count
    // asked for afterwards describes that text. The integer 42 gives "42" and size 2.
    const unsigned char* text = sqlite3_column_text(mStatement, column);
    int size = sqlite3_column_bytes(mStatement, column);
    if (text == nullptr || size <= 0)
        return NString();
    return NString(text, size, kNStringEncodingUTF8);
}

std::string_view NDBResult::GetTextView(int32_t column) const
{
    // Besides a step, a later read of the same column as another type can end this view, because
    // SQLite may convert the value in place.
    const unsigned char* text = sqlite3_column_text(mStatement, column);
    const int size = sqlite3_column_bytes(mStatement, column);
    if (text == nullptr || size <= 0)
        return std::string_view();
    return std::string_view(reinterpret_cast<const char*>(text), size_t(size));
}

std::string_view NDBResult::GetTextToZero(int32_t column) const
{
    // Text made of "ab", a zero byte and "cd" gives 2 characters here and 5 from GetTextView.
    const unsigned char* text = sqlite3_column_text(mStatement, column);
    return text != nullptr ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

std::span<const uint8_t> NDBResult::GetDataView(int32_t column) const
{
    // SQLite returns null for a blob of length 0 as well as for NULL, so the two look alike here;
    // IsNull tells them apart.
    const void* blob = sqlite3_column_blob(mStatement, column);
    int size = sqlite3_column_bytes(mStatement, column);
    if (blob == nullptr || size <= 0)
        return {};
    return {static_cast<const uint8_t*>(blob), size_t(size)};
}

NData NDBResult::GetData(int32_t column) const
{
    const void* blob = sqlite3_column_blob(mStatement, column);
    int size = sqlite3_column_bytes(mStatement, column);
    if (blob == nullptr || size <= 0)
        return NData();
    return NData(size, blob);
}

void GetColumnValue(const NDBResult& row, int32_t column, int32_t* value) { *value = row.GetInt32(column); }

void GetColumnValue(const NDBResult& row, int32_t column, int64_t* value) { *value = row.GetInt64(column); }

void GetColumnValue(const NDBResult& row, int32_t column, float* value) { *value = row.GetFloat32(column); }

void GetColumnValue(const NDBResult& row, int32_t column, double* value) { *value = row.GetFloat64(column); }

void GetColumnValue(const NDBResult& row, int32_t column, NString* value) { *value = row.GetString(column); }

void GetColumnValue(const NDBResult& row, int32_t column, NData* value) { *value = row.GetData(column); }

void AppendColumnValue(const NDBResult& row, int32_t column, std::vector<int32_t>* values)
{
    // A NULL is appended as 0 rather than skipped, so lists filled from several columns keep the
    // same index for the same row.
    values->push_back(row.GetInt32(column));
}

void AppendColumnValue(const NDBResult& row, int32_t column, std::vector<int64_t>* values)
{
    values->push_back(row.GetInt64(column));
}

void AppendColumnValue(const NDBResult& row, int32_t column, std::vector<float>* values)
{
    values->push_back(row.GetFloat32(column));
}

void AppendColumnValue(const NDBResult& row, int32_t column, std::vector<double>* values)
{
    values->push_back(row.GetFloat64(column));
}

void AppendColumnValue(const NDBResult& row, int32_t column, std::vector<NData>* values)
{
    values->push_back(row.GetData(column));
}

void AppendColumnValue(const NDBResult& row, int32_t column, std::vector<NString>* values)
{
    values->push_back(row.GetString(column));
}
