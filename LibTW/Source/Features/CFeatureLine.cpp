/*
 * Keeps a polyline whose points, distance and style are separate parts: a getter first ensures
 * that its part is loaded, and a setter marks its part modified. New points pass through
 * SetPoints, which derives distance and bounds from them.
 */
#include "CFeatureLine.h"

#include "Geodesy.h"

CFeatureLine::~CFeatureLine() { MarkDeleted(); }

CLibraryObject* CFeatureLine::Clone() const
{
    CFeatureLine* copy = new CFeatureLine();
    copy->CopyFrom(this);
    return copy;
}

void CFeatureLine::CopyFrom(const CLibraryObject* other)
{
    const CFeatureLine* line = static_cast<const CFeatureLine*>(other);
    StLibraryObjectAttribute copying(this, kLibraryObjectLoading);
    CopyAttributes(line);
    SetDistance(line->GetDistance());
    // Assigned directly instead of through SetPoints, so the distance copied above is kept and not
    // recomputed from the path.
    mPoints = line->GetPoints();
    MarkPartModified(kLibraryPartGeometry);
    SetStyle(line->GetStyle());
}

std::vector<CCoordinate> CFeatureLine::GetPoints() const
{
    EnsureLoaded(kLibraryPartGeometry);
    return mPoints;
}

void CFeatureLine::SetPoints(const std::vector<CCoordinate>& points)
{
    mPoints = points;
    {
        // The block ends the recomputing attribute before the geometry itself is marked modified.
        StLibraryObjectAttribute recomputing(this, kLibraryObjectRecomputing);
        SetDistance(GetPathDistance(mPoints));
        SetBounds(GetPathBounds(mPoints));
    }
    MarkPartModified(kLibraryPartGeometry);
}

double CFeatureLine::GetDistance() const
{
    EnsureLoaded(kLibraryPartDistance);
    return mDistance;
}

void CFeatureLine::SetDistance(double distance)
{
    mDistance = distance;
    MarkPartModified(kLibraryPartDistance);
}

CFeatureStyle CFeatureLine::GetStyle() const
{
    EnsureLoaded(kLibraryPartStyle);
    return mStyle;
}

void CFeatureLine::SetStyle(const CFeatureStyle& style)
{
    mStyle = style;
    MarkPartModified(kLibraryPartStyle);
}
