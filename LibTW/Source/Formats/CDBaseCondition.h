// One condition of a dBase record selection.
#pragma once

#include "CDBaseField.h"
#include "NString.h"

#include <cstdint>
#include <functional>

using CDBaseOperator = int32_t;
inline constexpr CDBaseOperator kCDBaseEquals = 0;
inline constexpr CDBaseOperator kCDBaseContains = 1;
inline constexpr CDBaseOperator kCDBaseBeginsWith = 2;
inline constexpr CDBaseOperator kCDBaseNotBeginsWith = 3;
inline constexpr CDBaseOperator kCDBaseCustom = 4;

using CDBaseSelectMode = int32_t;
inline constexpr CDBaseSelectMode kCDBaseAnd = 0;
inline constexpr CDBaseSelectMode kCDBaseOr = 1;

// The custom test sees the field, the condition's value as text, the field's
// bytes (exactly the field's length of them) and the condition's context.
using CDBaseTest =
    std::function<bool(const CDBaseField& field, const NString& value, const uint8_t* bytes, void* context)>;

struct CDBaseCondition
{
    NString field;
    CDBaseOperator op = kCDBaseEquals;
    NString textValue;
    double numberValue = 0.0;
    bool logicalValue = false;
    CDBaseTest test;
    void* context = nullptr;
};
