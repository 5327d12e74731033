// The immutable, reference-counted body of an NVariant.
#pragma once

#include "NRefCounted.h"
#include "NTypes.h"

#include <cstddef>
#include <new>
#include <typeinfo>

class NVariantData : public NRefCounted
{
public:
    ~NVariantData() override = default;

    // The run-time type of the held value.
    virtual const std::type_info& GetType() const = 0;

    // True when the held value is an integer of any width, a float, a double
    // or an NNumber (a bool is not a number).
    virtual bool IsNumber() const = 0;

    // Three-way comparison with a body holding the same type; false when the
    // type has no value comparison.
    virtual bool CompareValue(const NVariantData& other, NComparison& result) const = 0;

    // Bodies are small and made and dropped at a high rate: they come from
    // per-thread caches of freed blocks of a few sizes.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size) noexcept;
    static void* operator new(size_t size, std::align_val_t alignment)
    {
        return ::operator new(size, alignment);
    }
    static void operator delete(void* block, size_t, std::align_val_t alignment) noexcept
    {
        ::operator delete(block, alignment);
    }

protected:
    NVariantData() = default;
};
