// A polygon feature (class 1): its loops one after another with the index
// where each loop starts, its area and its drawing style. The first loop is
// the outline, further loops are holes.
#pragma once

#include "CFeature.h"
#include "CFeatureStyle.h"

#include <vector>

class CFeaturePolygon : public CFeature
{
public:
    CFeaturePolygon() : CFeature(kLibraryClassPolygon) {}
    ~CFeaturePolygon() override;

    CLibraryObject* Clone() const override;
    void CopyFrom(const CLibraryObject* other) override;

    void GetPoints(std::vector<CCoordinate>& points, std::vector<int32_t>& loopStarts) const;
    // Replaces points and loops; area and bounds follow.
    void SetPoints(const std::vector<CCoordinate>& points, const std::vector<int32_t>& loopStarts);

    // Square metres.
    double GetArea() const;
    void SetArea(double area);

    CFeatureStyle GetStyle() const;
    void SetStyle(const CFeatureStyle& style);

    // The area on the sphere of the Earth's authalic radius: the outline's
    // less its holes, never below 0. Loop starts out of order or out of range
    // are ignored; without loop starts all points form one loop.
    static double ComputeArea(const std::vector<CCoordinate>& points, const std::vector<int32_t>& loopStarts);

private:
    double mArea = 0.0;
    std::vector<CCoordinate> mPoints;
    std::vector<int32_t> mLoopStarts;
    CFeatureStyle mStyle;
};
