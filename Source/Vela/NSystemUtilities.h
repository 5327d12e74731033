// Conversions from NVariant to typed values, shared by every typed getter,
// the system values (version, processor, memory, architecture) and version
// comparison.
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
#include "NURL.h"
#include "NVector.h"
#include "NVariant.h"

class NSystemUtilities
{
public:
    // The key is passed for the caller's convenience and is not used.

    // The held bool; false for anything else.
    static bool GetBoolean(const NVariant& value, const NString& key = NString());

    // The held number, or a string that is wholly a number, read at the
    // type's width; 0 for anything else.
    static int32_t GetInt32(const NVariant& value, const NString& key = NString());
    static int64_t GetInt64(const NVariant& value, const NString& key = NString());
    static float GetFloat32(const NVariant& value, const NString& key = NString());
    static double GetFloat64(const NVariant& value, const NString& key = NString());

    // The held value of that type; empty otherwise.
    static NString GetString(const NVariant& value, const NString& key = NString());
    static NData GetData(const NVariant& value, const NString& key = NString());
    static NArray GetArray(const NVariant& value, const NString& key = NString());

    // The held date or colour; the default value (now, opaque red) otherwise.
    static NDate GetDate(const NVariant& value, const NString& key = NString());
    static NColor GetColor(const NVariant& value, const NString& key = NString());

    // The held float geometry value; else the double form narrowed to float;
    // else zero.
    static NPoint GetPoint(const NVariant& value, const NString& key = NString());
    static NSize GetSize(const NVariant& value, const NString& key = NString());
    static NVector GetVector(const NVariant& value, const NString& key = NString());
    static NRectangle GetRectangle(const NVariant& value, const NString& key = NString());

    // The held value of that type; empty otherwise.
    static NURL GetURL(const NVariant& value, const NString& key = NString());
    static NDictionary GetDictionary(const NVariant& value, const NString& key = NString());

    // The system version code; 0 when the system cannot be asked.
    static int32_t GetOSVersion();

    // The text naming the system and its version; empty when unknown.
    static NString GetOSDescription();

    // The processor speed in whole MHz; 0 when unknown.
    static int64_t GetCPUSpeed();

    // Bytes of physical memory; 0 when unknown.
    static int64_t GetMemorySize();

    // The processor architecture ("x86_64").
    static NString GetArchitecture();

    // True when the process runs with the super-user's rights.
    static bool IsSuperUser();

    // Orders version texts part by part: digit runs by value, so 1.10 follows
    // 1.9; a text suffix orders before the plain version (3.5b2 < 3.5) and an
    // extra number part after it (1.0.1 > 1.0).
    static NComparison CompareVersions(const NString& a, const NString& b);
};
