/*
 * Owns the samples of one stretch of a track, fills in missing velocities and measures length and
 * bounds. SetSamples fills, adopts and measures in a single pass, while AddSample leaves the
 * measuring to the next getter that needs it. There are two levels of cache: figures over the
 * segment's own samples, valid while mSamplesMeasured is set, and the final distance and bounds,
 * which also take in the first sample of the next segment. Invalidate drops both levels and then
 * broadcasts. Samples report changes through their mOwner pointer, so the order in which that
 * pointer is set matters.
 */
#include "CTrackSegment.h"

#include "CTrackSample.h"
#include "Geodesy.h"

#include <cmath>

namespace
{
constexpr float kMaximumFilledSpeed = 500.0f; // metres per second

constexpr double kDegreesToRadians = 0.017453292519943295;

// The terms of the local flat approximation that depend on one latitude only:
// computed once per sample, they serve both the velocity from its predecessor
// and the distance to its successor.
struct LatitudeTerms
{
    explicit LatitudeTerms(double latitude)
        : phi(latitude * kDegreesToRadians), sinPhi(std::sin(phi)),
          w(1.0 - 0.006694380060409966 * sinPhi * sinPhi), rootW(std::sqrt(w)), cosPhi(std::cos(phi))
    {
    }

    // Members are initialised in the order they are declared here, so phi, sinPhi and w must stay
    // ahead of the terms computed from them.
    double phi;
    double sinPhi;
    double w;
    double rootW;
    double cosPhi;
};

// GetVelocityBetween for the common case of samples less than a kilometre
// apart each way: the same local flat approximation at the later sample (at2
// holds its terms), but its two distances share one sine, cosine and square
// root, and w^1.5 is w * sqrt(w) rather than pow. Other cases go to
// GetVelocityBetween.
CVelocity GetFilledVelocity(const CCoordinate& c1, double t1, const CCoordinate& c2, double t2,
                            const LatitudeTerms& at2)
{
    const double dt = t2 - t1;
    // Equal or reversed times return a default velocity instead of dividing by zero. The negated
    // test also catches a NaN.
    if (!(dt > 0.0))
        return CVelocity();
    const double lat1 = c1.GetLatitude(), lon1 = c1.GetLongitude();
    const double lat2 = c2.GetLatitude(), lon2 = c2.GetLongitude();
    if (!(std::fabs(lon1) < 180.0 && std::fabs(lon2) < 180.0))
        return GetVelocityBetween(c1, t1, c2, t2);

    double north = 0.0, east = 0.0;
    // A difference below 1.0e-9 degrees counts as no movement. A NaN counts as movement, and the
    // distance test below then sends it to GetVelocityBetween.
    const bool movedNorth = !(std::fabs(lat1 - lat2) < 1.0e-9);
    const bool movedEast = !(std::fabs(lon1 - lon2) < 1.0e-9);
    if (movedNorth || movedEast)
    {
        if (movedNorth)
        {
            const double d =
                (0.99330561993959 / (at2.w * at2.rootW)) * 6378137.0 * (lat1 * kDegreesToRadians - at2.phi);
            north = std::sqrt(d * d);
        }
        if (movedEast)
        {
            const double d = at2.cosPhi * (6378137.0 / at2.rootW) * ((lon1 - lon2) * kDegreesToRadians);
            east = std::sqrt(d * d);
        }
        // Also catches a step over the date line: 179.999 and -179.999 differ by 359.998 degrees
        // here, which away from the poles is far more than 1000 metres.
        if (!(north < 1000.0 && east < 1000.0))
            return GetVelocityBetween(c1, t1, c2, t2);
    }
    north /= dt;
    east /= dt;
    // The distances above carry no sign, so the direction is put back here. Going from latitude
    // 10.0001 to 10.0000 in 2 seconds covers about 11 metres and gives a north speed of about
    // -5.5.
    if (lat2 < lat1)
        north = -north;
    if (lon2 < lon1)
        east = -east;
    const double up = (c2.GetAltitude() - c1.GetAltitude()) / dt;
    return CVelocity(float(north), float(east), float(up));
}

// GetCoordinateDistance with the first point's latitude terms (at1) and the
// second's latitude in radians (phi2) already computed: the same arithmetic
// for distances under a kilometre, GetCoordinateDistance itself otherwise.
double GetPairDistance(const CCoordinate& p1, const LatitudeTerms& at1, const CCoordinate& p2, double phi2)
{
    if (p1.GetLongitude() <= -180.0 && p2.GetLongitude() >= 180.0)
        return GetCoordinateDistance(p1, p2);
    if (p1.Compare(p2) == kNCompareEqualTo)
        return 0.0;
    const double dLambda = (p2.GetLongitude() - p1.GetLongitude()) * kDegreesToRadians;
    // Uses pow where GetFilledVelocity multiplies w by its root. The two can differ in the last
    // bits, so changing this may shift the summed distances.
    const double north = (0.99330561993959 / std::pow(at1.w, 1.5)) * 6378137.0 * (phi2 - at1.phi);
    const double east = at1.cosPhi * (6378137.0 / at1.rootW) * dLambda;
    const double d = std::sqrt(north * north + east * east);
    if (d < 1000.0)
        return d;
    return GetCoordinateDistance(p1, p2);
}

// The velocity from the previous sample, when the sample has none (terms are
// those of the sample's latitude).
void FillVelocityFrom(const CTrackSample& previous, CTrackSample& sample, const LatitudeTerms& terms)
{
    // Zero stands for "no velocity", so a velocity that came with the sample is kept.
    if (!sample.GetVelocity().IsZero())
        return;
    const CVelocity velocity =
        GetFilledVelocity(previous.GetCoordinate(), previous.GetTime().GetTimeInterval(),
                          sample.GetCoordinate(), sample.GetTime().GetTimeInterval(), terms);
    // Two positions too far apart for their times give no believable speed; the sample then keeps
    // its zero velocity.
    if (velocity.GetSpeed() < kMaximumFilledSpeed)
        sample.SetVelocity(velocity);
}
} // namespace

CTrackSegment::~CTrackSegment() { DestroySamples(); }

void CTrackSegment::SetSamples(const std::vector<CTrackSample*>& samples)
{
    // The old samples are deleted before the new list is copied, so the list must not hold samples
    // this segment already owns.
    DestroySamples();
    mDistance = 0.0;
    mDuration = 0.0;
    mBounds = CCoordinateRect();
    mSamples = samples;
    MeasureSamples(true);
    BroadcastMessage(kMsgSegmentMoved, static_cast<CAbstractSegment*>(this));
}

void CTrackSegment::AddSample(CTrackSample* sample)
{
    mSamples.push_back(sample);
    // The velocity is filled before mOwner is set, so the change is not reported back to this
    // segment. The first sample has no predecessor to compute from.
    if (mSamples.size() > 1)
        FillVelocity(mSamples.size() - 1);
    sample->mOwner = this;
    mDistance = 0.0;
    mDuration = 0.0;
    mBounds = CCoordinateRect();
    mSamplesMeasured = false;
    BroadcastMessage(kMsgSegmentMoved, static_cast<CAbstractSegment*>(this));
}

NDate CTrackSegment::GetStartTime() const
{
    return mSamples.empty() ? NDate(0.0) : mSamples.front()->GetTime();
}

NDate CTrackSegment::GetEndTime() const { return mSamples.empty() ? NDate(0.0) : mSamples.back()->GetTime(); }

double CTrackSegment::GetDistance()
{
    // Measured over the samples in place, as GetPathDistance over GetPath
    // would (the same sums in the same order), without a copy of the path.
    if (mDistance == 0.0)
    {
        // After SetSamples the sum is already there and only the joint is added. Samples 10 and 20
        // metres apart, with the next segment starting 5 metres on, give 35.
        if (!mSamplesMeasured)
            MeasureSamples(false);
        const CTrackSegment* next = static_cast<const CTrackSegment*>(GetPosition().next);
        double total = mSampleDistance;
        if (next != nullptr && !next->mSamples.empty() && !mSamples.empty())
            total += GetCoordinateDistance(mSamples.back()->GetCoordinate(),
                                           next->mSamples.front()->GetCoordinate());
        mDistance = total;
    }
    return mDistance;
}

double CTrackSegment::GetDuration()
{
    // Runs from the first to the last sample and, unlike the distance, leaves out the gap to the
    // next segment. With fewer than two samples or an invalid time it stays zero.
    if (mDuration == 0.0 && mSamples.size() >= 2)
    {
        const NDate first = mSamples.front()->GetTime();
        const NDate last = mSamples.back()->GetTime();
        if (first.IsValid() && last.IsValid())
            mDuration = last.GetTimeIntervalSince(first);
    }
    return mDuration;
}

CCoordinateRect CTrackSegment::GetBounds()
{
    if (mBounds.IsEmpty())
    {
        if (!mSamplesMeasured)
            MeasureSamples(false);
        // The joint is added to a copy, so mSampleBounds keeps covering the segment's own samples
        // alone.
        CCoordinateRect bounds = mSampleBounds;
        const CTrackSegment* next = static_cast<const CTrackSegment*>(GetPosition().next);
        if (next != nullptr && !next->mSamples.empty())
            bounds.Include(next->mSamples.front()->GetCoordinate());
        mBounds = bounds;
    }
    return mBounds;
}

std::vector<CCoordinate> CTrackSegment::GetPath() const
{
    std::vector<CCoordinate> path;
    // The extra place is for the first sample of the next segment.
    path.reserve(mSamples.size() + 1);
    for (const CTrackSample* sample : mSamples)
        path.push_back(sample->GetCoordinate());
    const CTrackSegment* next = static_cast<const CTrackSegment*>(GetPosition().next);
    if (next != nullptr && !next->mSamples.empty())
        path.push_back(next->mSamples.front()->GetCoordinate());
    return path;
}

CTrackSegment* CTrackSegment::Clone() const
{
    CTrackSegment* copy = new CTrackSegment();
    // Samples are put in directly rather than through AddSample, which would fill velocities,
    // clear the caches and broadcast for each one.
    for (const CTrackSample* sample : mSamples)
        copy->mSamples.push_back(new CTrackSample(*sample));
    copy->AdoptSamples();
    copy->mDistance = mDistance;
    copy->mDuration = mDuration;
    copy->mBounds = mBounds;
    copy->mSampleDistance = mSampleDistance;
    copy->mSampleBounds = mSampleBounds;
    copy->mSamplesMeasured = mSamplesMeasured;
    return copy;
}

void CTrackSegment::Invalidate()
{
    // Cleared before the broadcast, because the feature's handler may ask for the new distance and
    // bounds straight away.
    mDistance = 0.0;
    mDuration = 0.0;
    mBounds = CCoordinateRect();
    mSamplesMeasured = false;
    BroadcastMessage(kMsgSegmentMoved, static_cast<CAbstractSegment*>(this));
}

void CTrackSegment::DoMessage(NBroadcastMsg message, void* param)
{
    (void)param;
    if (message == kMsgTrackSampleModified)
        BroadcastMessage(kMsgSegmentModified, static_cast<CAbstractSegment*>(this));
    else if (message == kMsgTrackSampleMoved)
        Invalidate();
}

void CTrackSegment::FillVelocity(size_t index)
{
    // The index must be at least 1, as the sample before it is read.
    FillVelocityFrom(*mSamples[index - 1], *mSamples[index],
                     LatitudeTerms(mSamples[index]->GetCoordinate().GetLatitude()));
}

// With taking set, the pass also fills velocities and adopts the samples; the getters pass false
// and leave the samples unchanged.
void CTrackSegment::MeasureSamples(bool taking)
{
    double distance = 0.0;
    CCoordinateRect bounds;
    if (!mSamples.empty())
    {
        CCoordinate previous = mSamples.front()->GetCoordinate();
        LatitudeTerms previousTerms(previous.GetLatitude());
        bounds.Include(previous);
        if (taking)
            mSamples.front()->mOwner = this;
        for (size_t i = 1; i < mSamples.size(); ++i)
        {
            const CCoordinate current = mSamples[i]->GetCoordinate();
            const LatitudeTerms terms(current.GetLatitude());
            if (taking)
            {
                // Filled before it is adopted: the segment hears nothing
                // of the fill.
                FillVelocityFrom(*mSamples[i - 1], *mSamples[i], terms);
                mSamples[i]->mOwner = this;
            }
            distance += GetPairDistance(previous, previousTerms, current, terms.phi);
            bounds.Include(current);
            previous = current;
            // The terms move along with the sample, so sine, cosine and root are computed once per
            // sample although two pairs use them.
            previousTerms = terms;
        }
    }
    mSampleDistance = distance;
    mSampleBounds = bounds;
    // Set for an empty list too, whose distance is zero.
    mSamplesMeasured = true;
}

void CTrackSegment::AdoptSamples()
{
    // Copied samples start without an owner, so Clone has to set it for the copy to hear of their
    // changes.
    for (CTrackSample* sample : mSamples)
        sample->mOwner = this;
}

void CTrackSegment::DestroySamples()
{
    std::vector<CTrackSample*> doomed;
    doomed.swap(mSamples);
    for (CTrackSample* sample : doomed)
    {
        // Cleared first, so that a sample being destroyed has no way back to this segment.
        sample->mOwner = nullptr;
        delete sample;
    }
}
