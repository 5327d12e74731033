/*
 * Matches the device's position to a route link once per tick, and derives from it the distances,
 * times and instruction to show and speak. Tick takes the position, rebuilds the links if
 * mRelinkNeeded is set and calls Update, which matches, sums and picks the text. mLinks holds
 * private copies, detour first, and link indices are valid only until the next rebuild. Off the
 * route, Recalculate requests a detour, which is dropped once the position matches the route
 * itself. At the destination the code only broadcasts kMsgNavigationMustStop; ending the run takes
 * a call to Stop.
 */
#include "CRouteNavigator.h"

#include "CFeatureRoute.h"
#include "CFeatureWaypoint.h"
#include "CLocationBeacon.h"
#include "CLocationDevice.h"
#include "CRouteLink.h"
#include "CRouteSegment.h"
#include "CRouteServer.h"
#include "Geodesy.h"
#include "NBundle.h"
#include "NPreferences.h"
#include "NTimeUtilities.h"
#include "WaypointTypes.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kTickInterval = 1.0;
// Below this size, in scaled degrees, a segment has no usable direction, and projecting onto it
// would divide by almost zero.
constexpr double kCoincident = 1e-9;

// The east-west scale of degrees of longitude at a latitude.
double LongitudeScale(const CCoordinate& p) { return std::cos(p.GetLatitude() * M_PI / 180.0); }

// Gives squared, scaled degrees, good for comparing distances but not for measuring them. At
// latitude 60 the scale is 0.5, so 2 degrees of longitude weigh as much as 1 degree of latitude.
double PlanarDistance2(const CCoordinate& a, const CCoordinate& b, double scale)
{
    const double dx = (a.GetLongitude() - b.GetLongitude()) * scale;
    const double dy = a.GetLatitude() - b.GetLatitude();
    return dx * dx + dy * dy;
}

// These go to the speaker only; the text in mStatus keeps its abbreviations.
std::map<NString, NString> Abbreviations()
{
    return {{"Dr", "Drive"},       {"St", "Street"},      {"Ln", "Lane"},        {"Ave", "Avenue"},
            {"Rd", "Road"},        {"Pkwy", "Parkway"},   {"Tpke", "Turnpike"},  {"Fwy", "Freeway"},
            {"Blvd", "Boulevard"}, {"N", "North"},        {"S", "South"},        {"E", "East"},
            {"W", "West"},         {"NE", "North East"},  {"NW", "North West"},  {"SE", "South East"},
            {"SW", "South West"},  {"NB", "North-bound"}, {"SB", "South-bound"}, {"EB", "East-bound"},
            {"WB", "West-bound"}};
}
} // namespace

CRouteNavigator::CRouteNavigator(const CTextSpeaker::VoiceFactory& voice)
    : mSpeaker(voice ? std::make_unique<CTextSpeaker>(voice) : std::make_unique<CTextSpeaker>())
{
    mSpeaker->SetSubstitutions(Abbreviations());
    // Reset uses mSpeaker, which the initializer list has already made.
    Reset();
    NPreferences::Get()->AddListener(this);
}

CRouteNavigator::~CRouteNavigator()
{
    // The timer goes first because its callback uses this object. DiscardDetour refills the group
    // with the route, so the group is emptied after it.
    mTimer.RemoveTimer();
    DiscardDetour();
    mGroup.RemoveAllFeatures();
}

double CRouteNavigator::Now() const { return mClock ? mClock() : NTimeUtilities::GetTime(); }

CRouteServer* CRouteNavigator::GetServer() const
{
    return mRouteServer != nullptr ? mRouteServer : GetRouteServer();
}

void CRouteNavigator::Start()
{
    // This must be set before Reset, which shows the calculating state only while navigating.
    mNavigating = true;
    mSkipFirstUpdate = true;
    mRelinkNeeded = true;
    mHasPosition = false;
    Reset();
    OrientLinks();
    SelectRoutes();
    if (mRoute != nullptr)
        mRoute->AddListener(this);
    // Removing a running timer first keeps a second Start from ticking twice as often.
    mTimer.RemoveTimer();
    mTimer.AddTimer([this](NTimerState) { Tick(); }, kTickInterval, kTickInterval);
    BroadcastMessage(kMsgNavigationStarted, this);
}

void CRouteNavigator::Stop()
{
    // Sent first, so that listeners still see the status and detour of the run that is ending.
    BroadcastMessage(kMsgNavigationStopping, this);
    if (mRoute != nullptr)
        mRoute->RemoveListener(this);
    mTimer.RemoveTimer();
    DiscardDetour();
    // Must follow DiscardDetour, which sets mRelinkNeeded, and precede Reset, which would
    // otherwise show the calculating state.
    mNavigating = mSkipFirstUpdate = mRelinkNeeded = false;
    Reset();
}

void CRouteNavigator::Reset()
{
    mStatus = CNavigationStatus();
    if (mNavigating)
    {
        mStatus.state = kNavigationCalculating;
        mStatus.text = GetMainBundleString("NavigateCalculating");
    }
    mCurrentLink = mNextLink = mLastLink = -1;
    mSpeaker->StopSpeaking();
    // With the memory cleared, the next instruction is spoken even if its text is the same as the
    // last one.
    mLastSpoken = NString();
    mStartTime = Now();
    // Cleared positions read as 0, 0, which Update takes to mean that there is no previous
    // position.
    mPreviousPosition.Clear();
    mCurrentPosition.Clear();
    BroadcastMessage(kMsgNavigationUpdated, this);
}

void CRouteNavigator::SetDevice(CLocationDevice* device)
{
    mDevice = device;
    mTracker.SetDevice(device);
}

void CRouteNavigator::SetRoute(CFeatureRoute* route)
{
    if (mNavigating)
        BroadcastMessage(kMsgNavigationMustStop, this);
    // Tested again because a listener may have answered the message above by calling Stop, which
    // clears mNavigating and already leaves the old route.
    if (mNavigating && mRoute != nullptr)
        mRoute->RemoveListener(this);
    mRoute = route;
    if (mNavigating && mRoute != nullptr)
        mRoute->AddListener(this);
    mRelinkNeeded = true;
    // The group is refilled first, since SelectRoutes picks its selection from the group's
    // members.
    UpdateFeatureGroup();
    SelectRoutes();
}

void CRouteNavigator::SelectRoutes()
{
    std::vector<CFeature*> routes;
    for (CFeature* feature : mGroup.GetFeatures(true))
        if (feature->IsClass(kLibraryClassRoute))
            routes.push_back(feature);
    mGroup.SetSelection(routes);
    mGroup.NotifyChanged();
}

void CRouteNavigator::DoMessage(NBroadcastMsg message, void* param)
{
    if (param != nullptr && param == mRoute)
    {
        // Modification only sets a flag; the links are rebuilt on the next tick, so several
        // changes in between cost one rebuild.
        if (message == kMsgLibraryObjectModified)
            mRelinkNeeded = true;
        else if (message == kMsgLibraryObjectRemoved)
            BroadcastMessage(kMsgNavigationMustStop, this);
    }
    else if (message == 'pval')
        SpeakInstruction();
}

void CRouteNavigator::Tick()
{
    // The beacon is asked for on each tick, so a device without one simply yields an empty fix.
    const LocationFix fix = mDevice != nullptr && mDevice->GetBeacon() != nullptr
                                ? mDevice->GetBeacon()->GetLocation()
                                : LocationFix();
    if ((fix.flags & kLocationFixPosition) != 0)
    {
        mCurrentPosition = fix.position;
        mHasPosition = true;
    }
    else
        mCurrentPosition = mPreviousPosition;
    // Relinking comes before Update so that matching works on current links.
    if (mRelinkNeeded)
        OrientLinks();
    // Before the first position there is nothing to match: a cleared
    // position would otherwise start a detour from 0, 0.
    if (!mSkipFirstUpdate && mHasPosition)
    {
        Update();
        SpeakInstruction();
    }
    // The first tick only records a position, which gives the second tick a starting point for the
    // distance travelled.
    mSkipFirstUpdate = false;
    mPreviousPosition = mCurrentPosition;
}

void CRouteNavigator::Update()
{
    mCurrentLink = MatchPosition(mCurrentLink, mCurrentPosition);
    // Off the route, the status stays as it was and no update is sent on this tick; the detour's
    // links are picked up on a later one.
    if (mCurrentLink < 0)
    {
        Recalculate();
        return;
    }
    // The position now matches a link of the route itself, so the detour has served its purpose.
    if (mDetourRoute != nullptr && !mLinks[size_t(mCurrentLink)]->IsSet(kNavigationLinkDetour))
    {
        DiscardDetour();
        // The detour's links are gone: find the position's link again.
        OrientLinks();
        // The rebuild shifts the indices because the detour's links stood in front, so the search
        // starts without a current link.
        mCurrentLink = MatchPosition(-1, mCurrentPosition);
        if (mCurrentLink < 0)
            return;
    }
    mNextLink = FindNextInstruction(mCurrentLink);
    const double f = GetLinkProgress(*mLinks[size_t(mCurrentLink)], mCurrentPosition);
    if (mPreviousPosition.GetLatitude() != 0.0 || mPreviousPosition.GetLongitude() != 0.0)
        mStatus.distanceDone += GetCoordinateDistance(mPreviousPosition, mCurrentPosition);
    mStatus.timeDone = Now() - mStartTime;

    mStatus.distanceLeft = mStatus.timeLeft = mStatus.distanceToNext = mStatus.timeToNext = 0.0;
    // The current link counts only for the part still ahead. With links of 100, 200 and 300,
    // halfway along the first and the next instruction at the third, distanceLeft is 50 + 200 +
    // 300 = 550 and distanceToNext is 50 + 200 = 250.
    for (int32_t i = mCurrentLink; i <= mLastLink; ++i)
    {
        const CRouteLink& link = *mLinks[size_t(i)];
        const double factor = i == mCurrentLink ? 1.0 - f : 1.0;
        mStatus.distanceLeft += link.GetDistance() * factor;
        mStatus.timeLeft += link.GetDuration() * factor;
        if (i < mNextLink)
        {
            mStatus.distanceToNext += link.GetDistance() * factor;
            mStatus.timeToNext += link.GetDuration() * factor;
        }
    }
    ChooseInstruction();
    BroadcastMessage(kMsgNavigationUpdated, this);
    // An unrouted link does not count as arrival, however short the remaining distance looks. The
    // message follows the update, so listeners get the final status first.
    if (!mLinks[size_t(mCurrentLink)]->IsSet(kNavigationLinkUnrouted) &&
        mStatus.distanceLeft <= kNavigationArrivalDistance)
        BroadcastMessage(kMsgNavigationMustStop, this);
}

// Needs valid mCurrentLink and mNextLink and the distances that Update has just summed.
void CRouteNavigator::ChooseInstruction()
{
    const CRouteLink* current = mLinks[size_t(mCurrentLink)].get();
    auto nextInstruction = [this]
    {
        const CRouteLink* next = mLinks[size_t(mNextLink)].get();
        // The instruction depends on the link being left as well as the one being entered; the
        // very first link has none before it.
        const CRouteLink* previous = mNextLink > 0 ? mLinks[size_t(mNextLink - 1)].get() : nullptr;
        mStatus.kind = next->ComputeInstructionKind(previous);
        mStatus.text = next->GetInstructionAfter(previous);
    };
    mStatus.state = kNavigationInstruction;
    if (current->IsSet(kNavigationLinkUnrouted))
    {
        mStatus.state = kNavigationCalculating;
        mStatus.kind = kRouteInstructionContinue;
        mStatus.text = GetMainBundleString("NavigateCalculating");
    }
    // The last link is tested first, so that a route of one link still
    // announces its destination.
    else if (mCurrentLink == mLastLink)
    {
        mStatus.kind = mStatus.distanceLeft > kNavigationArrivalDistance ? kRouteInstructionContinue
                                                                         : kRouteInstructionDestination;
        mStatus.text = CRouteLink::GetInstruction(current, mStatus.kind);
    }
    else if (mCurrentLink == 0)
    {
        // On the first link the departure instruction, built without a previous link, stays until
        // the next one is close enough to announce.
        if (mStatus.distanceToNext > kNavigationAnnounceDistance)
        {
            mStatus.kind = current->ComputeInstructionKind(nullptr);
            mStatus.text = current->GetInstructionAfter(nullptr);
        }
        else
            nextInstruction();
    }
    else if (mStatus.distanceToNext > kNavigationAnnounceDistance)
    {
        mStatus.kind = kRouteInstructionContinue;
        mStatus.text = CRouteLink::GetInstruction(current, mStatus.kind);
    }
    else
        nextInstruction();
}

int32_t CRouteNavigator::MatchPosition(int32_t current, const CCoordinate& p) const
{
    CCoordinate nearest;
    if (current >= 0)
    {
        // Links around the current one are tried first and win if close enough, so a road that
        // crosses or runs beside a far part of the route does not pull the match away.
        const int32_t index =
            FindNearestLink(std::max(current - kNavigationWindowLinks, 0),
                            std::min(current + kNavigationWindowLinks, mLastLink), false, p, &nearest);
        if (index >= 0 && GetCoordinateDistance(p, nearest) <= kNavigationWindowDistance)
            return index;
    }
    // Without a match in the window, all links are searched, detour included. This also finds the
    // position again after a skipped stretch.
    const int32_t index = FindNearestLink(0, mLastLink, false, p, &nearest);
    if (index >= 0 && GetCoordinateDistance(p, nearest) < kNavigationMatchDistance)
        return index;
    return -1;
}

int32_t CRouteNavigator::FindNearestLink(int32_t first, int32_t last, bool skipDetour, const CCoordinate& p,
                                         CCoordinate* nearest) const
{
    nearest->Clear();
    // An empty link list has mLastLink at -1 and ends here, with nearest cleared.
    if (last < 0 || last >= int32_t(mLinks.size()))
        return -1;
    const double scale = LongitudeScale(p);
    int32_t found = -1;
    double best = 0.0;
    for (int32_t i = std::max(first, 0); i <= last; ++i)
    {
        const CRouteLink& link = *mLinks[size_t(i)];
        if (skipDetour && link.IsSet(kNavigationLinkDetour))
            continue;
        const CCoordinate point = GetNearestPointOnLink(link, p);
        const double d = PlanarDistance2(point, p, scale);
        // The strict comparison keeps the earlier link on a tie, so at a point shared by links 4
        // and 5 the result is 4.
        if (found < 0 || d < best)
        {
            found = i;
            best = d;
            *nearest = point;
        }
    }
    return found;
}

CRouteNavigator::Projection CRouteNavigator::ProjectOntoSegment(const CCoordinate& p, const CCoordinate& a,
                                                                const CCoordinate& b, double scale)
{
    const double ax = a.GetLongitude() * scale, ay = a.GetLatitude();
    const double dx = b.GetLongitude() * scale - ax, dy = b.GetLatitude() - ay;
    if (std::fabs(dx) <= kCoincident && std::fabs(dy) <= kCoincident)
        return {CCoordinate(a.GetLatitude(), a.GetLongitude()), 0.0};
    // t is the position along the segment, 0 at a and 1 at b. With scale 1, a at longitude 0, b at
    // longitude 4, both on latitude 0, and p at 1, 1, t is 4 / 16 = 0.25 and the point is
    // longitude 1, latitude 0.
    const double t =
        ((p.GetLongitude() * scale - ax) * dx + (p.GetLatitude() - ay) * dy) / (dx * dx + dy * dy);
    // Beyond an end the point is held at that end but t is returned as it is, so callers have to
    // clamp it themselves.
    if (t < 0.0)
        return {CCoordinate(a.GetLatitude(), a.GetLongitude()), t};
    if (t > 1.0)
        return {CCoordinate(b.GetLatitude(), b.GetLongitude()), t};
    return {CCoordinate(a.GetLatitude() + t * (b.GetLatitude() - a.GetLatitude()),
                        a.GetLongitude() + t * (b.GetLongitude() - a.GetLongitude())),
            t};
}

CCoordinate CRouteNavigator::GetNearestPointOnLink(const CRouteLink& link, const CCoordinate& p)
{
    const std::vector<CCoordinate>& points = link.GetPoints();
    // A single point makes no segment, so the loop below would never run for it.
    if (points.size() == 1)
        return CCoordinate(points.front().GetLatitude(), points.front().GetLongitude());
    const double scale = LongitudeScale(p);
    CCoordinate best;
    double bestDistance = 0.0;
    for (size_t i = 0; i + 1 < points.size(); ++i)
    {
        const CCoordinate point = ProjectOntoSegment(p, points[i], points[i + 1], scale).point;
        const double d = PlanarDistance2(point, p, scale);
        if (i == 0 || d < bestDistance)
        {
            best = point;
            bestDistance = d;
        }
    }
    return best;
}

double CRouteNavigator::GetLinkProgress(const CRouteLink& link, const CCoordinate& p)
{
    const std::vector<CCoordinate>& points = link.GetPoints();
    if (points.size() < 2)
        return 0.0;
    const double scale = LongitudeScale(p);
    size_t bestPiece = 0;
    double bestT = 0.0, bestDistance = 0.0;
    // The first pass finds the piece nearest to the position and how far along it the position
    // lies.
    for (size_t i = 0; i + 1 < points.size(); ++i)
    {
        const Projection projection = ProjectOntoSegment(p, points[i], points[i + 1], scale);
        const double d = PlanarDistance2(projection.point, p, scale);
        if (i == 0 || d < bestDistance)
        {
            bestPiece = i;
            bestT = projection.t;
            bestDistance = d;
        }
    }
    // Each piece counts by its length on the ground.
    double before = 0.0, total = 0.0, piece = 0.0;
    for (size_t i = 0; i + 1 < points.size(); ++i)
    {
        const double length = GetCoordinateDistance(points[i], points[i + 1]);
        if (i < bestPiece)
            before += length;
        else if (i == bestPiece)
            piece = length;
        total += length;
    }
    // All points coincide, so there is no length to divide by.
    if (total <= 0.0)
        return 0.0;
    // Pieces of 100 and 300 with the position halfway along the second give (100 + 150) / 400 =
    // 0.625.
    return std::clamp((before + std::clamp(bestT, 0.0, 1.0) * piece) / total, 0.0, 1.0);
}

int32_t CRouteNavigator::FindNextInstruction(int32_t first) const
{
    const NString road = mLinks[size_t(first)]->GetRoadName();
    // The next instruction is due where the road name changes: for names A, A, B starting at 0 the
    // result is 2. Without a change it is the last link.
    for (int32_t i = first; i <= mLastLink; ++i)
        if (mLinks[size_t(i)]->GetRoadName() != road)
            return i;
    return mLastLink;
}

void CRouteNavigator::CollectLinks(CFeatureRoute* route, NBitfield detour)
{
    for (CRouteSegment* segment : route->GetSegments())
    {
        const NBitfield marks =
            detour | (segment->GetState() != kRouteSegmentRouted ? kNavigationLinkUnrouted : 0);
        for (const CRouteLink* link : segment->GetLinks())
        {
            // Copies are needed because OrientLinks reverses points and the marks below are set
            // per run; the route's own links must stay as they are.
            auto copy = std::make_unique<CRouteLink>(*link);
            copy->SetAttributes(marks, kNavigationLinkDetour | kNavigationLinkUnrouted);
            mLinks.push_back(std::move(copy));
        }
    }
}

void CRouteNavigator::BuildLinks()
{
    // The detour goes in first so that the list runs in travel order from the present position.
    mLinks.clear();
    if (mDetourRoute != nullptr)
        CollectLinks(mDetourRoute.get(), kNavigationLinkDetour);
    if (mRoute != nullptr)
        CollectLinks(mRoute, 0);
    mLastLink = int32_t(mLinks.size()) - 1;
    // An index past the new end is dropped, which makes the next match search all links.
    if (mCurrentLink > mLastLink)
        mCurrentLink = -1;
    if (mNextLink > mLastLink)
        mNextLink = -1;
}

void CRouteNavigator::OrientLinks()
{
    BuildLinks();
    // The copies stand until the route or the detour changes; while a piece
    // waits for the route server they are rebuilt every tick to see it.
    mRelinkNeeded = std::any_of(mLinks.begin(), mLinks.end(),
                                [](const auto& link) { return link->IsSet(kNavigationLinkUnrouted); });
    // A single link has no neighbour to show its direction and stays as stored.
    if (mLinks.size() < 2)
        return;
    auto first = [](const CRouteLink& link) { return link.GetPoints().front(); };
    auto last = [](const CRouteLink& link) { return link.GetPoints().back(); };
    CCoordinate end;
    bool haveEnd = false;
    for (size_t i = 0; i < mLinks.size(); ++i)
    {
        CRouteLink& link = *mLinks[i];
        // A link without points is passed over, and the next one is compared with the last known
        // end.
        if (link.GetPoints().empty())
            continue;
        const double scale = LongitudeScale(first(link));
        if (i == 0)
        {
            // The first link has no predecessor, so it is turned if its start lies nearer than its
            // end to the second link's first point.
            const CRouteLink& second = *mLinks[1];
            if (!second.GetPoints().empty() && PlanarDistance2(last(link), first(second), scale) >
                                                   PlanarDistance2(first(link), first(second), scale))
                link.ReversePoints();
        }
        else if (haveEnd &&
                 PlanarDistance2(last(link), end, scale) < PlanarDistance2(first(link), end, scale))
            link.ReversePoints();
        // Taken after a possible reversal. If the previous end is at 0 and a link runs from 5 to
        // 0, it is reversed to run from 0 to 5, and the end becomes 5.
        end = last(link);
        haveEnd = true;
    }
}

void CRouteNavigator::Recalculate()
{
    DiscardDetour();
    CCoordinate nearest;
    // Detour links are skipped because mLinks still holds copies of the discarded detour until the
    // next rebuild. With no route link there is nowhere to lead back to.
    if (FindNearestLink(0, mLastLink, true, mCurrentPosition, &nearest) < 0)
        return;
    mDetourStart = std::make_unique<CFeatureWaypoint>();
    mDetourStart->SetCoordinate(mCurrentPosition);
    mDetourStart->SetType(kWaypointTypePinGreen);
    mDetourStart->SetAttributes(kLibraryObjectTransient);
    mDetourEnd = std::make_unique<CFeatureWaypoint>();
    mDetourEnd->SetCoordinate(nearest);
    mDetourEnd->SetType(kWaypointTypeDotWhite);
    mDetourEnd->SetAttributes(kLibraryObjectTransient);
    mDetourRoute = std::make_unique<CFeatureRoute>();
    mDetourRoute->SetAttributes(kLibraryObjectTransient);
    // The detour runs from the present position to the nearest point of the route. Its segments
    // are made from pointers to the two waypoints, which therefore have to outlive it.
    mDetourRoute->InsertSegments({new CRouteSegment(mDetourStart.get()), new CRouteSegment(mDetourEnd.get())},
                                 0);
    UpdateFeatureGroup();
    GetServer()->AddRoute(mDetourRoute.get());
    // DiscardDetour sets this only when there was an old detour, so a first detour needs it set
    // here.
    mRelinkNeeded = true;
    std::vector<CFeature*> selection;
    if (mRoute != nullptr)
        selection.push_back(mRoute);
    selection.push_back(mDetourRoute.get());
    mGroup.SetSelection(selection);
    mGroup.NotifyChanged();
}

void CRouteNavigator::DiscardDetour()
{
    if (mDetourRoute == nullptr)
        return;
    // The server and the group let go of the detour before it is deleted, and the route goes
    // before the waypoints its segments refer to.
    GetServer()->RemoveRoute(mDetourRoute.get());
    mGroup.RemoveAllFeatures();
    mDetourRoute.reset();
    mDetourStart.reset();
    mDetourEnd.reset();
    mRelinkNeeded = true;
    // Refills the emptied group with the route and its waypoints alone.
    UpdateFeatureGroup();
}

void CRouteNavigator::UpdateFeatureGroup()
{
    std::vector<CFeature*> members;
    if (mRoute != nullptr)
    {
        for (CFeatureWaypoint* waypoint : mRoute->GetWaypoints())
            members.push_back(waypoint);
        members.push_back(mRoute);
    }
    if (mDetourStart != nullptr)
        members.push_back(mDetourStart.get());
    if (mDetourEnd != nullptr)
        members.push_back(mDetourEnd.get());
    if (mDetourRoute != nullptr)
        members.push_back(mDetourRoute.get());
    // The group gets plain pointers, so it must be refilled or emptied before a detour object in
    // it is deleted.
    mGroup.SetFeatures(members);
}

void CRouteNavigator::SpeakInstruction()
{
    if (NPreferences::Get()->GetValueBoolean(kNavigatorSpeechPreference))
    {
        // Called on every tick, so only a changed text is spoken. While speech is off mLastSpoken
        // is left alone, so switching it on speaks the current instruction at once if it differs
        // from the last one spoken.
        if (mStatus.text != mLastSpoken)
        {
            mLastSpoken = mStatus.text;
            if (!mLastSpoken.IsEmpty())
                mSpeaker->Speak(mLastSpoken);
        }
    }
    else if (mSpeaker->IsSpeaking())
        mSpeaker->StopSpeaking();
}
