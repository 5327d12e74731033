// Reads dBase tables (version 3 and 0x8F): the header, the field
// descriptors, typed field values, and selections of record numbers by
// conditions on fields. Reads go through a block file, so packed tables read
// as plain ones do.
//
// Counts, lengths and offsets from the header are checked against the file
// before use: fields that reach past the record and records past the end of
// the file read as empty values.
#pragma once

#include "CBlockFile.h"
#include "CDBaseCondition.h"
#include "CDBaseField.h"
#include "NData.h"
#include "NFile.h"
#include "NMutexLock.h"
#include "NString.h"
#include "NStringEncoding.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

class CDBaseFile
{
public:
    CDBaseFile();
    CDBaseFile(const CDBaseFile&) = delete;
    CDBaseFile& operator=(const CDBaseFile&) = delete;
    virtual ~CDBaseFile();

    void SetFile(const NFile& file);
    bool IsFile() const;

    // Names and text fields are taken in this encoding; UTF-8 while unset.
    void SetTextEncoding(NStringEncoding encoding);
    NStringEncoding GetTextEncoding() const;

    uint32_t GetRecordCount();
    std::map<NString, CDBaseField> GetFields();
    bool HasField(const NString& name);
    // Type 'C' with length and offset 0 for an unknown field or table.
    CDBaseField GetFieldInfo(const NString& name);

    NString GetString(uint32_t record, const NString& name, bool trim);
    NString GetString(uint32_t record, const NString& name) { return GetString(record, name, true); }
    double GetNumber(uint32_t record, const NString& name);
    int32_t GetInt(uint32_t record, const NString& name);
    int64_t GetInt64(uint32_t record, const NString& name);
    float GetFloat(uint32_t record, const NString& name);
    bool GetBool(uint32_t record, const NString& name, bool* isSet = nullptr);

    // Record numbers passing the conditions, combined with AND (each
    // condition narrows the candidates; none gives nothing) or OR (a record
    // is listed once per condition it passes). Without candidates every
    // record is a candidate.
    std::vector<uint32_t> Select(const std::vector<CDBaseCondition>& conditions, CDBaseSelectMode mode,
                                 const std::vector<uint32_t>* candidates = nullptr);
    std::vector<uint32_t> SelectOne(const CDBaseCondition& condition,
                                    const std::vector<uint32_t>* candidates = nullptr);
    std::vector<uint32_t> Filter(const CDBaseCondition& condition, const std::vector<uint32_t>& candidates);

    // The number in the bytes of a numeric field: signs, digits and one
    // decimal point, other bytes skipped; read as exact decimal text.
    static double ParseNumber(const uint8_t* bytes, size_t length);
    // The logical byte normalised to 'T' or 'F' (or left as it is).
    static uint8_t NormalizeLogical(uint8_t value);

private:
    bool ReadHeader();
    // Reads the field's bytes into the buffer; false for a field or record
    // that the table does not hold.
    bool ReadField(uint32_t record, const CDBaseField& field, std::vector<uint8_t>& buffer);
    bool FindField(const NString& name, CDBaseField& field);
    const std::vector<uint32_t>& GetAllRecords();
    bool Test(const CDBaseCondition& condition, const CDBaseField& field, const NString& valueText,
              const NData& valueBytes, uint32_t record);

    NFile mFile;
    CBlockFile mTable;
    NMutexLock mLock;
    std::atomic<bool> mHeaderRead{false};
    NStringEncoding mEncoding = kNStringEncodingInvalid;
    uint16_t mHeaderLength = 0;
    uint16_t mRecordLength = 0;
    uint32_t mRecordCount = 0;
    std::map<NString, CDBaseField> mFields;
    std::vector<uint32_t> mAllRecords;
    std::atomic<bool> mAllRecordsBuilt{false};
    uint64_t mSize = 0; // unpacked bytes of the table
};
