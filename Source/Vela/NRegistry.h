// One open key of the registry, storing framework values in fixed forms:
// strings as REG_SZ (UTF-16LE with its zero), integers up to 32 bits as
// REG_DWORD, 64-bit integers as REG_QWORD, and REG_BINARY for the rest with a
// prefix: "bool:" and 'T' or 'F', "data:" and the bytes, "nenc:" and the
// value's binary archive.
#pragma once

#include "NArray.h"
#include "NColor.h"
#include "NData.h"
#include "NDate.h"
#include "NDictionary.h"
#include "NPoint.h"
#include "NRectangle.h"
#include "NSize.h"
#include "NString.h"
#include "NUncopyable.h"
#include "NVariant.h"
#include "NVector.h"

#include <cstdint>

// The roots of the registry.
using HKEY = uint32_t;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;

// Value types, as stored.
inline constexpr uint32_t REG_NONE = 0;
inline constexpr uint32_t REG_SZ = 1;
inline constexpr uint32_t REG_BINARY = 3;
inline constexpr uint32_t REG_DWORD = 4;
inline constexpr uint32_t REG_QWORD = 11;

// Access rights of an open key.
inline constexpr uint32_t KEY_READ = 0x20019;
inline constexpr uint32_t KEY_ALL_ACCESS = 0xF003F;

class NRegistry : public NUncopyable
{
public:
    NRegistry() = default;
    ~NRegistry() override;

    // Opens (with create, creates) the key below the root, read-only or with
    // full access; kNoErr, or kNErrNotFound for a missing key, kNErrPermission when it may not be
    // created.
    NStatus Open(HKEY root, const NString& path, bool create = false, bool readOnly = false);
    bool IsOpen() const { return mOpen; }
    void Close();
    NStatus Flush();

    // The size in bytes of the stored value, 0 when missing.
    uint32_t QueryValue(const NString& name) const;
    bool HasValue(const NString& name) const { return QueryValue(name) != 0; }

    NStatus RemoveValue(const NString& name);
    NStatus DeleteValue(const NString& name) { return RemoveValue(name); }

    // The stored value; empty when missing or of another type.
    NVariant GetValue(const NString& name) const;

    // Stores the value in its form: kNErrPermission on a read-only or closed key, kNErrParam
    // when the value gives nothing to store, else the store's status.
    NStatus SetValue(const NString& name, const NVariant& value);

    // GetValue read as the type. The boolean getter takes a number as true
    // when it is not zero, else a bool.
    bool GetValueBoolean(const NString& name) const;
    int32_t GetValueInt32(const NString& name) const;
    int64_t GetValueInt64(const NString& name) const;
    float GetValueFloat32(const NString& name) const;
    double GetValueFloat64(const NString& name) const;
    NString GetValueString(const NString& name) const;
    NData GetValueData(const NString& name) const;
    NDate GetValueDate(const NString& name) const;
    NColor GetValueColor(const NString& name) const;
    NPoint GetValuePoint(const NString& name) const;
    NSize GetValueSize(const NString& name) const;
    NRectangle GetValueRectangle(const NString& name) const;
    NVector GetValueVector(const NString& name) const;
    NArray GetValueArray(const NString& name) const;
    NDictionary GetValueDictionary(const NString& name) const;

    // The stored form of a value and its reading back (REG_NONE and empty
    // data when the value gives nothing to store).
    static void EncodeValue(const NVariant& value, uint32_t& type, NData& data);
    static NVariant DecodeValue(uint32_t type, const NData& data);

private:
    bool mOpen = false;
    HKEY mRoot = 0;
    NString mPath;
    uint32_t mAccess = 0;
};
