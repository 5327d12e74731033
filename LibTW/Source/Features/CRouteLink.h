// One link of a calculated route: a stretch of road with its names, length,
// travel time, function (0 road, 1 roundabout, 2 slip road) and points.
// Every change, attribute changes included, sends 'rlmo' with the link.
// Attribute 2 marks a straight link that a segment made up itself.
#pragma once

#include "CCoordinate.h"
#include "NAttributes.h"
#include "NBroadcaster.h"
#include "NString.h"
#include "NVector.h"

#include <vector>

inline constexpr NBroadcastMsg kMsgRouteLinkModified = 'rlmo';
inline constexpr NBitfield kRouteLinkStraight = 2;

inline constexpr int32_t kRouteLinkRoad = 0;
inline constexpr int32_t kRouteLinkRoundabout = 1;
inline constexpr int32_t kRouteLinkSlipRoad = 2;

// Instruction kinds.
inline constexpr int32_t kRouteInstructionDestination = 0;
inline constexpr int32_t kRouteInstructionContinue = 1;
inline constexpr int32_t kRouteInstructionTurnLeft = 2;
inline constexpr int32_t kRouteInstructionTurnRight = 3;
inline constexpr int32_t kRouteInstructionNorth = 4;
inline constexpr int32_t kRouteInstructionSouth = 5;
inline constexpr int32_t kRouteInstructionEast = 6;
inline constexpr int32_t kRouteInstructionWest = 7;
inline constexpr int32_t kRouteInstructionNorthEast = 8;
inline constexpr int32_t kRouteInstructionNorthWest = 9;
inline constexpr int32_t kRouteInstructionSouthEast = 10;
inline constexpr int32_t kRouteInstructionSouthWest = 11;

class CRouteLink : public NAttributes, public NBroadcaster
{
public:
    CRouteLink() = default;
    // Names, distance, duration, function, points and attributes; not the
    // listeners.
    CRouteLink(const CRouteLink& other);
    CRouteLink& operator=(const CRouteLink&) = delete;
    ~CRouteLink() override = default;

    void SetAttributes(NBitfield setThese, NBitfield clearThese = 0) override;

    NString GetRoadName() const { return mRoadName; }
    NString GetEntryName() const { return mEntryName; }
    double GetDistance() const { return mDistance; }
    double GetDuration() const { return mDuration; }
    int32_t GetFunction() const { return mFunction; }
    const std::vector<CCoordinate>& GetPoints() const { return mPoints; }

    void SetRoadName(const NString& name);
    void SetEntryName(const NString& name);
    void SetDistance(double distance);
    void SetDuration(double duration);
    void SetFunction(int32_t function);
    void SetPoints(const std::vector<CCoordinate>& points);
    void ClearPoints();
    void ReversePoints();

    // Directions in degrees (east, north) of the first and the last leg,
    // east scaled by the cosine of the leg's latitude so that angles are
    // true on the ground; zero for fewer than two points.
    NVector GetStartDirection() const;
    NVector GetEndDirection() const;

    // The kind of instruction for entering this link after previous (or,
    // without one, the heading of this link).
    int32_t ComputeInstructionKind(const CRouteLink* previous) const;
    static int32_t ComputeInstructionKind(const CRouteLink* link, const CRouteLink* previous);
    // 1 continue, 2 left, 3 right; in heading mode 4...11 by compass sector.
    static int32_t ClassifyTurn(double angle, bool headingMode);

    // The localised instruction of the kind, with the road name.
    static NString GetInstruction(const CRouteLink* link, int32_t kind);
    NString GetInstructionAfter(const CRouteLink* previous) const;
    static NString GetInstructionAfter(const CRouteLink* link, const CRouteLink* previous);

private:
    void Changed();

    NString mRoadName;
    NString mEntryName;
    double mDistance = 0.0;
    double mDuration = 0.0;
    int32_t mFunction = kRouteLinkRoad;
    std::vector<CCoordinate> mPoints;
};
