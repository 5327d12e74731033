/*
 * Turns the bend between two route links into a localised instruction, and broadcasts each change
 * to a link's data. GetInstructionAfter asks ComputeInstructionKind for the kind; that compares
 * the last leg of the previous link with the first leg of this one and lets ClassifyTurn sort the
 * angle. GetInstruction then uses the kind as an index into the text table. Without a previous
 * link the angle is measured from north and yields a compass heading. Setters store before they
 * broadcast, and do so even when the value is unchanged.
 */
#include "CRouteLink.h"

#include "LibGeoString.h"
#include "NBundle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// The plain pair serves a road without a name; the named pair has %@ where the road name goes.
struct InstructionKeys
{
    const char* plain;
    const char* plainText;
    const char* named;
    const char* namedText;
};

// Indexed by instruction kind, so the rows must keep the order of the kRouteInstruction constants:
// row 2 is turn left, row 8 north-east. The destination row repeats its plain pair because its
// text takes no road name.
const InstructionKeys kInstructionKeys[] = {
    {"RouteDestination", "Arrive at your destination", "RouteDestination", "Arrive at your destination"},
    {"RouteContinue", "Continue", "RouteContinueOn", "Continue on %@"},
    {"RouteTurnLeft", "Turn left", "RouteTurnLeftInto", "Turn left into %@"},
    {"RouteTurnRight", "Turn right", "RouteTurnRightInto", "Turn right into %@"},
    {"RouteHeadNorth", "Head north", "RouteHeadNorthOn", "Head north on %@"},
    {"RouteHeadSouth", "Head south", "RouteHeadSouthOn", "Head south on %@"},
    {"RouteHeadEast", "Head east", "RouteHeadEastOn", "Head east on %@"},
    {"RouteHeadWest", "Head west", "RouteHeadWestOn", "Head west on %@"},
    {"RouteHeadNorthEast", "Head north-east", "RouteHeadNorthEastOn", "Head north-east on %@"},
    {"RouteHeadNorthWest", "Head north-west", "RouteHeadNorthWestOn", "Head north-west on %@"},
    {"RouteHeadSouthEast", "Head south-east", "RouteHeadSouthEastOn", "Head south-east on %@"},
    {"RouteHeadSouthWest", "Head south-west", "RouteHeadSouthWestOn", "Head south-west on %@"},
};

// The leg from a to b in degrees, east scaled to ground length at the
// leg's mean latitude.
NVector LegDirection(const CCoordinate& a, const CCoordinate& b)
{
    // At latitude 60 the cosine is 0.5, so a leg of 0.02 degrees east and 0.01 north becomes
    // (0.01, 0.01) and points 45 degrees from north, where the raw degrees would give about 63.
    const double meanLatitude = (a.GetLatitude() + b.GetLatitude()) * 0.5 * std::numbers::pi / 180.0;
    const double east = (b.GetLongitude() - a.GetLongitude()) * std::cos(meanLatitude);
    const double north = b.GetLatitude() - a.GetLatitude();
    return NVector(float(east), float(north));
}
} // namespace

CRouteLink::CRouteLink(const CRouteLink& other)
    : NAttributes(other), NBroadcaster(), mRoadName(other.mRoadName), mEntryName(other.mEntryName),
      mDistance(other.mDistance), mDuration(other.mDuration), mFunction(other.mFunction),
      mPoints(other.mPoints)
{
}

void CRouteLink::SetAttributes(NBitfield setThese, NBitfield clearThese)
{
    // The base is named outright; an unqualified call would come back to this override without
    // end.
    NAttributes::SetAttributes(setThese, clearThese);
    Changed();
}

void CRouteLink::SetRoadName(const NString& name)
{
    mRoadName = name;
    Changed();
}

void CRouteLink::SetEntryName(const NString& name)
{
    mEntryName = name;
    Changed();
}

void CRouteLink::SetDistance(double distance)
{
    mDistance = distance;
    Changed();
}

void CRouteLink::SetDuration(double duration)
{
    mDuration = duration;
    Changed();
}

void CRouteLink::SetFunction(int32_t function)
{
    mFunction = function;
    Changed();
}

void CRouteLink::SetPoints(const std::vector<CCoordinate>& points)
{
    mPoints = points;
    Changed();
}

void CRouteLink::ClearPoints()
{
    mPoints.clear();
    Changed();
}

void CRouteLink::ReversePoints()
{
    // Only the points turn round. The start direction becomes the former end direction with its
    // sign reversed, so instructions computed earlier for this link and the one after it no longer
    // hold.
    std::reverse(mPoints.begin(), mPoints.end());
    Changed();
}

NVector CRouteLink::GetStartDirection() const
{
    if (mPoints.size() < 2)
        return NVector();
    return LegDirection(mPoints[0], mPoints[1]);
}

NVector CRouteLink::GetEndDirection() const
{
    // Also guards the index below: size() - 2 is unsigned and would wrap for an empty or one-point
    // link.
    if (mPoints.size() < 2)
        return NVector();
    return LegDirection(mPoints[mPoints.size() - 2], mPoints.back());
}

int32_t CRouteLink::ComputeInstructionKind(const CRouteLink* previous) const
{
    const NVector start = GetStartDirection();
    const NVector other = previous != nullptr ? previous->GetEndDirection() : NVector(0.0f, 1.0f);
    // The lengths are tested with negated comparisons so that a NaN length, like a zero one, ends
    // as continue.
    const double startLength = std::hypot(double(start.x), double(start.y));
    const double otherLength = std::hypot(double(other.x), double(other.y));
    // A zero direction gives no angle, which classifies as continue.
    if (!(startLength > 0.0) || !(otherLength > 0.0))
        return ClassifyTurn(std::nan(""), previous == nullptr);
    const double ax = start.x / startLength, ay = start.y / startLength;
    const double bx = other.x / otherLength, by = other.y / otherLength;
    // This link comes first in the cross product, which makes clockwise positive as on a compass.
    // With the previous link going north (0, 1) and this one east (1, 0), atan2(1, 0) gives 90
    // degrees: a right turn, or heading east when there is no previous link.
    const double angle = std::atan2(ax * by - ay * bx, ax * bx + ay * by) * 180.0 / std::numbers::pi;
    return ClassifyTurn(angle, previous == nullptr);
}

int32_t CRouteLink::ComputeInstructionKind(const CRouteLink* link, const CRouteLink* previous)
{
    return link->ComputeInstructionKind(previous);
}

int32_t CRouteLink::ClassifyTurn(double angle, bool headingMode)
{
    if (!std::isfinite(angle))
        return kRouteInstructionContinue;
    // fmod keeps the sign, hence the addition after it: -450 becomes -90 and then 270, a left
    // turn.
    angle = std::fmod(angle, 360.0);
    if (angle < 0.0)
        angle += 360.0;

    if (!headingMode)
    {
        if (angle < 22.5)
            return kRouteInstructionContinue;
        // Turning straight back, exactly 180, counts as right. The edges belong to the turns: 22.5
        // is already right and 337.5 still left.
        if (angle <= 180.0)
            return kRouteInstructionTurnRight;
        if (angle <= 337.5)
            return kRouteInstructionTurnLeft;
        return kRouteInstructionContinue;
    }

    // Sectors of 45 degrees centred on the compass points, with their upper bounds ascending
    // because the first match wins: 100 passes 22.5 and 67.5 and stops at 112.5, east.
    static const struct
    {
        double bound;
        int32_t kind;
    } kSectors[] = {{22.5, kRouteInstructionNorth},  {67.5, kRouteInstructionNorthEast},
                    {112.5, kRouteInstructionEast},  {157.5, kRouteInstructionSouthEast},
                    {202.5, kRouteInstructionSouth}, {247.5, kRouteInstructionSouthWest},
                    {292.5, kRouteInstructionWest},  {337.5, kRouteInstructionNorthWest}};
    for (const auto& sector : kSectors)
        if (angle <= sector.bound)
            return sector.kind;
    // Above 337.5 lies the other half of the north sector, which began at 0.
    return kRouteInstructionNorth;
}

NString CRouteLink::GetInstruction(const CRouteLink* link, int32_t kind)
{
    const NString road = link != nullptr ? link->GetRoadName() : NString();
    NString format;
    // The sign is tested before the cast, which would turn a negative kind into a huge index. A
    // kind outside the table gets a fixed text that is not localised.
    if (kind >= 0 && size_t(kind) < std::size(kInstructionKeys))
    {
        const InstructionKeys& keys = kInstructionKeys[kind];
        format = road.IsEmpty() ? GetLibGeoString(keys.plain, keys.plainText)
                                : GetLibGeoString(keys.named, keys.namedText);
    }
    else
        format = "UNKNOWN BEARING TO %@";
    NString text;
    text.Format(format, road);
    return text;
}

NString CRouteLink::GetInstructionAfter(const CRouteLink* previous) const
{
    // The computed kind is never kRouteInstructionDestination; a caller that wants the arrival
    // text passes that kind to GetInstruction itself.
    return GetInstruction(this, ComputeInstructionKind(previous));
}

NString CRouteLink::GetInstructionAfter(const CRouteLink* link, const CRouteLink* previous)
{
    // The link is dereferenced and must not be null; previous may be null.
    return link->GetInstructionAfter(previous);
}

void CRouteLink::Changed() { BroadcastMessage(kMsgRouteLinkModified, this); }
