// An atomic signed 32-bit integer.
#pragma once

#include "NComparable.h"

#include <atomic>

class NAtomicInt : public NComparable<int32_t>
{
public:
    NAtomicInt(int32_t value = 0) : mValue(value) {}
    NAtomicInt(const NAtomicInt& other) : NComparable<int32_t>(), mValue(other.GetValue()) {}

    // Copies the value; not atomic with respect to other writers.
    NAtomicInt& operator=(const NAtomicInt& other)
    {
        mValue.store(other.GetValue(), std::memory_order_seq_cst);
        return *this;
    }

    // Adds n atomically and returns the value that this addition produced.
    int32_t Add(int32_t n) { return mValue.fetch_add(n, std::memory_order_seq_cst) + n; }
    int32_t Subtract(int32_t n) { return Add(-n); }

    NAtomicInt& operator++()
    {
        Add(1);
        return *this;
    }
    NAtomicInt& operator--()
    {
        Add(-1);
        return *this;
    }

    // Postfix forms: add or subtract 1 and return the value before the change.
    NAtomicInt Increment() { return NAtomicInt(mValue.fetch_add(1, std::memory_order_seq_cst)); }
    NAtomicInt Decrement() { return NAtomicInt(mValue.fetch_sub(1, std::memory_order_seq_cst)); }
    NAtomicInt operator++(int) { return Increment(); }
    NAtomicInt operator--(int) { return Decrement(); }

    NAtomicInt& operator+=(const NAtomicInt& other)
    {
        Add(other.GetValue());
        return *this;
    }
    NAtomicInt& operator-=(const NAtomicInt& other)
    {
        Add(-other.GetValue());
        return *this;
    }

    int32_t GetValue() const { return mValue.load(std::memory_order_seq_cst); }

    NComparison Compare(const int32_t& other) const override { return CompareValues(GetValue(), other); }

private:
    std::atomic<int32_t> mValue;
};
