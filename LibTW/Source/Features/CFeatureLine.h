// A polyline feature (class 0) with its length and drawing style.
#pragma once

#include "CFeature.h"
#include "CFeatureStyle.h"

#include <vector>

class CFeatureLine : public CFeature
{
public:
    CFeatureLine() : CFeature(kLibraryClassLine) {}
    ~CFeatureLine() override;

    CLibraryObject* Clone() const override;
    void CopyFrom(const CLibraryObject* other) override;

    std::vector<CCoordinate> GetPoints() const;
    // Replaces the points; distance and bounds follow.
    void SetPoints(const std::vector<CCoordinate>& points);

    double GetDistance() const;
    void SetDistance(double distance);

    CFeatureStyle GetStyle() const;
    void SetStyle(const CFeatureStyle& style);

private:
    double mDistance = 0.0;
    std::vector<CCoordinate> mPoints;
    CFeatureStyle mStyle;
};
