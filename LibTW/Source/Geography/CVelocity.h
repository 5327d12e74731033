// A motion vector in metres per second: north, east and up, as floats.
#pragma once

#include "CCoordinate.h"

class CVelocity : public NComparable<CVelocity>
{
public:
    CVelocity() = default;
    CVelocity(float north, float east, float up) : mNorth(north), mEast(east), mUp(up) {}
    CVelocity(const CVelocity& other) = default;
    CVelocity& operator=(const CVelocity& other) = default;
    ~CVelocity() override = default;

    float GetNorth() const { return mNorth; }
    float GetEast() const { return mEast; }
    float GetUp() const { return mUp; }
    void SetNorth(float north) { mNorth = north; }
    void SetEast(float east) { mEast = east; }
    void SetUp(float up) { mUp = up; }

    void Clear() { mNorth = mEast = mUp = 0.0f; }

    // Every component within 1e-9 of zero.
    bool IsZero() const
    {
        return std::fabs(double(mNorth)) < 1.0e-9 && std::fabs(double(mEast)) < 1.0e-9 &&
               std::fabs(double(mUp)) < 1.0e-9;
    }

    float GetSpeed() const { return std::sqrt(mNorth * mNorth + mEast * mEast + mUp * mUp); }

    // North, then east, then up, widened to double and equal within 1e-9.
    NComparison Compare(const CVelocity& other) const override
    {
        NComparison result = CCoordinate::CompareComponent(mNorth, other.mNorth);
        if (result == kNCompareEqualTo)
            result = CCoordinate::CompareComponent(mEast, other.mEast);
        if (result == kNCompareEqualTo)
            result = CCoordinate::CompareComponent(mUp, other.mUp);
        return result;
    }

private:
    float mNorth = 0.0f;
    float mEast = 0.0f;
    float mUp = 0.0f;
};
