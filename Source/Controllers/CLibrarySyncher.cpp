/*
 * Turns received map objects into new library copies, or into updates of the library objects they
 * duplicate. Import builds a temporary position index of the library, groups the received objects
 * by class and hands the groups to ImportClass in a fixed order. There each object has its text
 * converted and is looked up in the index; it is then merged into its match, or cloned, relinked
 * and indexed itself. The substitute recorded for each object is what later lets a copied route
 * swap received waypoints for their replacements. Index and substitutes hold plain pointers and
 * are dropped when Import ends.
 */
#include "CLibrarySyncher.h"

#include "CAppConstants.h"
#include "CAppPreferences.h"
#include "CFeatureLine.h"
#include "CFeaturePolygon.h"
#include "CFeatureRoute.h"
#include "CFeatureTrack.h"
#include "CFeatureWaypoint.h"
#include "CLibrary.h"
#include "CRoutePoint.h"
#include "CRouteSegment.h"
#include "CTrackSample.h"
#include "NMathUtilities.h"

#include <cmath>
#include <limits>
#include <unordered_map>

namespace
{
// These are compared with the code stored in the text style preference. The value of a
// multi-character literal is up to the compiler, so both sides must be built the same way.
constexpr uint32_t kStyleSentences = 'caps';
constexpr uint32_t kStyleWords = 'capw';
constexpr uint32_t kStyleUpper = 'uppr';
constexpr uint32_t kStyleLower = 'lowr';

// The order in which the classes are imported: waypoints first, so routes
// find every waypoint already substituted.
constexpr int32_t kImportOrder[] = {kLibraryClassWaypoint, kLibraryClassLine, kLibraryClassPolygon,
                                    kLibraryClassRoute, kLibraryClassTrack};

// Index cells are far larger than the sameness tolerance, so two equal
// positions lie in the same cell or in neighbouring ones.
constexpr double kCellSize = 1.0e-5;
// Up to this bound a cell number stays near 1e8 in size, so the cast to int64_t is defined and
// stepping to a neighbouring cell cannot overflow.
constexpr double kLargestIndexedDegrees = 1000.0;

// Points are kept in route order, so a route and its reverse give different lists and do not count
// as the same.
std::vector<CCoordinate> GetRoutePositions(const CFeatureRoute* route)
{
    std::vector<CCoordinate> positions;
    for (const CRoutePoint* point : route->GetRoutePoints())
        positions.push_back(point->GetCoordinate());
    return positions;
}

// The first position of an object: the key under which it is indexed.
bool GetLeadCoordinate(const CLibraryObject* object, CCoordinate& coordinate)
{
    // The position taken here must be the first one that the class's sameness test compares. If
    // the two differed, equal objects could be filed in distant cells and never be found. An
    // object without points has no position and returns false.
    switch (object->GetClass())
    {
    case kLibraryClassWaypoint:
        coordinate = static_cast<const CFeatureWaypoint*>(object)->GetCoordinate();
        return true;
    case kLibraryClassRoute:
    {
        const std::vector<CRoutePoint*> points = static_cast<const CFeatureRoute*>(object)->GetRoutePoints();
        if (points.empty())
            return false;
        coordinate = points.front()->GetCoordinate();
        return true;
    }
    case kLibraryClassTrack:
    {
        const std::vector<CTrackSample*> samples = static_cast<const CFeatureTrack*>(object)->GetSamples();
        if (samples.empty())
            return false;
        coordinate = samples.front()->GetCoordinate();
        return true;
    }
    case kLibraryClassLine:
    {
        const std::vector<CCoordinate> points = static_cast<const CFeatureLine*>(object)->GetPoints();
        if (points.empty())
            return false;
        coordinate = points.front();
        return true;
    }
    case kLibraryClassPolygon:
    {
        std::vector<CCoordinate> points;
        std::vector<int32_t> loops;
        static_cast<const CFeaturePolygon*>(object)->GetPoints(points, loops);
        if (points.empty())
            return false;
        coordinate = points.front();
        return true;
    }
    default:
        return false;
    }
}

bool GetCell(double degrees, int64_t& cell)
{
    if (!std::isfinite(degrees) || std::fabs(degrees) > kLargestIndexedDegrees)
        return false;
    cell = static_cast<int64_t>(std::floor(degrees / kCellSize));
    return true;
}
} // namespace

// The candidates of each class by the cell of their first position, in the
// order they were added (library order, then the new copies).
class CLibrarySyncher::Index
{
public:
    // The running number is shared by all buckets, so entries from different cells can be ranked
    // by age. Within one bucket the numbers always rise.
    void Add(CLibraryObject* object) { mBuckets[MakeKey(object)].push_back({mNextOrder++, object}); }

    // Returns the earliest added object that equals the received one, or null. The cells only
    // narrow the candidates; IsSameObject decides.
    CLibraryObject* Find(const CLibraryObject* received) const
    {
        const Key key = MakeKey(received);
        const Entry* best = nullptr;
        auto Search = [&](const Key& cellKey)
        {
            const auto found = mBuckets.find(cellKey);
            if (found == mBuckets.end())
                return;
            for (const Entry& entry : found->second)
            {
                // Entries further on in this bucket are newer still, so none of them can beat the
                // match already found in another cell.
                if (best != nullptr && entry.order >= best->order)
                    return;
                if (IsSameObject(entry.object, received))
                {
                    best = &entry;
                    return;
                }
            }
        };
        // Equal positions can straddle a cell border: 0.0000099999 falls in cell 0 and
        // 0.0000100001 in cell 1, though they differ by only 2e-10. Hence the nine cells around
        // the key are searched. Objects without a position share a single bucket per class and
        // need one lookup.
        if (!key.located)
            Search(key);
        else
            for (int64_t dLat = -1; dLat <= 1; dLat++)
                for (int64_t dLon = -1; dLon <= 1; dLon++)
                    Search(Key{key.classCode, true, key.latitude + dLat, key.longitude + dLon});
        return best != nullptr ? best->object : nullptr;
    }

private:
    struct Key
    {
        int32_t classCode = 0;
        // Keeps objects without a usable position apart from those that really lie in cell 0, 0.
        bool located = false;
        int64_t latitude = 0;
        int64_t longitude = 0;
        bool operator==(const Key& other) const
        {
            return classCode == other.classCode && located == other.located && latitude == other.latitude &&
                   longitude == other.longitude;
        }
    };
    // Uses the same four fields as the equality test, so equal keys hash alike.
    struct KeyHash
    {
        size_t operator()(const Key& key) const
        {
            size_t hash = std::hash<int64_t>()(key.latitude);
            hash = hash * 1000003u ^ std::hash<int64_t>()(key.longitude);
            hash = hash * 31u ^ static_cast<size_t>(key.classCode) ^ (key.located ? 0x100u : 0u);
            return hash;
        }
    };
    struct Entry
    {
        size_t order;
        CLibraryObject* object;
    };

    static Key MakeKey(const CLibraryObject* object)
    {
        Key key;
        key.classCode = object->GetClass();
        CCoordinate coordinate;
        // Latitude may already be stored when longitude is refused. The else branch resets both,
        // so that every unlocated object of a class gets the identical key.
        if (GetLeadCoordinate(object, coordinate) && GetCell(coordinate.GetLatitude(), key.latitude) &&
            GetCell(coordinate.GetLongitude(), key.longitude))
            key.located = true;
        else
            key.latitude = key.longitude = 0;
        return key;
    }

    std::unordered_map<Key, std::vector<Entry>, KeyHash> mBuckets;
    size_t mNextOrder = 0;
};

// Constructor and destructor are defined here, after Index is complete, because the unique_ptr
// member needs the full type to delete it.
CLibrarySyncher::CLibrarySyncher() = default;

CLibrarySyncher::~CLibrarySyncher() = default;

std::vector<CLibraryObject*> CLibrarySyncher::Import(const std::vector<CLibraryObject*>& received)
{
    // With nothing received, the application library is not asked for its features at all.
    if (received.empty())
        return {};
    return Import(received, CLibrary::Instance()->GetFeatures({}));
}

std::vector<CLibraryObject*> CLibrarySyncher::Import(const std::vector<CLibraryObject*>& received,
                                                     const std::vector<CFeature*>& library)
{
    std::vector<CLibraryObject*> result;
    if (received.empty())
        return result;

    // Each import starts afresh, since pointers from an earlier one may no longer be valid.
    mIndex = std::make_unique<Index>();
    mSubstitutes.clear();
    // Adding the library first gives its objects lower numbers than any new copy, so they win when
    // both match. Classes outside this code range are not indexed.
    for (CFeature* feature : library)
        if (feature->GetClass() >= kLibraryClassLine && feature->GetClass() <= kLibraryClassWaypoint)
            mIndex->Add(feature);

    const std::map<int32_t, std::vector<CLibraryObject*>> groups = GroupObjectsByClass(received);
    // Received objects of a class that is not in the import order are neither merged nor copied.
    for (int32_t classCode : kImportOrder)
    {
        const auto group = groups.find(classCode);
        if (group != groups.end())
            ImportClass(classCode, group->second, result);
    }

    mIndex.reset();
    mSubstitutes.clear();
    return result;
}

void CLibrarySyncher::ImportClass(int32_t /*classCode*/, const std::vector<CLibraryObject*>& objects,
                                  std::vector<CLibraryObject*>& result)
{
    for (CLibraryObject* object : objects)
    {
        // This changes the received object itself, and it comes first so that both a merge and a
        // clone take over the converted text. The lookup is unaffected, as it compares no text.
        ConvertObject(object);
        CLibraryObject* standIn = FindDuplicate(object);
        if (standIn != nullptr)
            MergeObject(standIn, object);
        else
        {
            standIn = object->Clone();
            // The clone is relinked, not the received route, which keeps its own waypoints.
            // Indexing follows relinking so that the key comes from the positions the copy ends up
            // with.
            RelinkRoute(standIn);
            result.push_back(standIn);
            // Repeats later in the same list match the new copy.
            mIndex->Add(standIn);
        }
        // Recorded for matches and copies alike, so a new route may refer to a waypoint that is
        // itself in the result list.
        mSubstitutes[object] = standIn;
    }
}

void CLibrarySyncher::ConvertObject(CLibraryObject* object)
{
    // The preferences are read once per object: a change takes effect with
    // the next one.
    if (!CAppPreferences::GetBoolean(kPrefConvertText))
        return;
    const uint32_t style = CAppPreferences::GetCode(kPrefConvertTextStyle);
    object->SetName(ConvertText(object->GetName(), style));
    object->SetDescription(ConvertText(object->GetDescription(), style));
}

CLibraryObject* CLibrarySyncher::FindDuplicate(const CLibraryObject* received)
{
    return mIndex->Find(received);
}

void CLibrarySyncher::MergeObject(CLibraryObject* libraryObject, const CLibraryObject* received)
{
    // A matched line, polygon or track is left as it is. The library object here can also be a
    // copy made earlier in this import.
    switch (received->GetClass())
    {
    case kLibraryClassRoute:
        MergeRoute(static_cast<CFeatureRoute*>(libraryObject), static_cast<const CFeatureRoute*>(received));
        break;
    case kLibraryClassWaypoint:
        MergeWaypoint(static_cast<CFeatureWaypoint*>(libraryObject),
                      static_cast<const CFeatureWaypoint*>(received));
        break;
    default:
        break;
    }
}

void CLibrarySyncher::MergeRoute(CFeatureRoute* libraryRoute, const CFeatureRoute* received)
{
    // Only the description is merged; the library route keeps its name. The setter is called only
    // when the text really changes.
    const NString merged = MergeText(libraryRoute->GetDescription(), received->GetDescription());
    if (merged != libraryRoute->GetDescription())
        libraryRoute->SetDescription(merged);
}

void CLibrarySyncher::MergeWaypoint(CFeatureWaypoint* libraryWaypoint, const CFeatureWaypoint* received)
{
    // The received type replaces the library's, while the name and position stay those of the
    // library.
    if (libraryWaypoint->GetType() != received->GetType())
        libraryWaypoint->SetType(received->GetType());
    const NString merged = MergeText(libraryWaypoint->GetDescription(), received->GetDescription());
    if (merged != libraryWaypoint->GetDescription())
        libraryWaypoint->SetDescription(merged);
}

NString CLibrarySyncher::MergeText(const NString& libraryText, const NString& receivedText)
{
    NString a = libraryText.GetLower();
    const NString b = receivedText.GetLower();
    // Cutting the library text to the received length tests whether the received one is its
    // beginning. "Old mill by the river" against "OLD MILL" is cut to "old mill" and the library
    // text stays. "Old mill" against "Old mill, closed" is not cut, differs, and gives way to the
    // received text. An empty received text never erases a description.
    if (a.GetSize() > b.GetSize())
        a = a.GetLeft(b.GetSize());
    return a == b ? libraryText : receivedText;
}

// Does nothing for other classes. The lookup uses the waypoint that each cloned point refers to;
// points without a waypoint, and waypoints that were not in the received list, are left alone.
void CLibrarySyncher::RelinkRoute(CLibraryObject* object)
{
    if (object->GetClass() != kLibraryClassRoute)
        return;
    for (CRouteSegment* segment : static_cast<CFeatureRoute*>(object)->GetSegments())
    {
        CRoutePoint* point = segment->GetRoutePoint();
        if (point == nullptr || point->GetWaypoint() == nullptr)
            continue;
        const auto found = mSubstitutes.find(point->GetWaypoint());
        if (found != mSubstitutes.end() && found->second != point->GetWaypoint())
            point->SetWaypoint(static_cast<CFeatureWaypoint*>(found->second));
    }
}

NString CLibrarySyncher::ConvertText(const NString& text)
{
    if (!CAppPreferences::GetBoolean(kPrefConvertText))
        return text;
    return ConvertText(text, CAppPreferences::GetCode(kPrefConvertTextStyle));
}

NString CLibrarySyncher::ConvertText(const NString& text, uint32_t style)
{
    NStringTransform flags = 0;
    switch (style)
    {
    // Devices keep text in capitals: lowering first lets the
    // capitalising styles do their work on such text too.
    case kStyleSentences:
        flags = kNStringToLower | kNStringCapitalizeSentences;
        break;
    case kStyleWords:
        flags = kNStringToLower | kNStringCapitalizeWords;
        break;
    case kStyleUpper:
        flags = kNStringToUpper;
        break;
    case kStyleLower:
        flags = kNStringToLower;
        break;
    default:
        return text;
    }
    NString result = text;
    result.Transform(flags);
    return result;
}

bool CLibrarySyncher::IsSameCoordinate(const CCoordinate& a, const CCoordinate& b)
{
    return NMathUtilities::EqualFloat(a.GetLatitude(), b.GetLatitude()) &&
           NMathUtilities::EqualFloat(a.GetLongitude(), b.GetLongitude());
}

bool CLibrarySyncher::IsSameCoordinates(const std::vector<CCoordinate>& a, const std::vector<CCoordinate>& b)
{
    // Lists of different length never match, and two empty lists do. So two routes without points
    // count as the same.
    if (a.size() != b.size())
        return false;
    for (size_t n = 0; n < a.size(); n++)
        if (!IsSameCoordinate(a[n], b[n]))
            return false;
    return true;
}

bool CLibrarySyncher::IsSameIndexes(const std::vector<int32_t>& a, const std::vector<int32_t>& b)
{
    return a == b;
}

bool CLibrarySyncher::IsSameWaypoint(const CFeatureWaypoint* a, const CFeatureWaypoint* b)
{
    return IsSameCoordinate(a->GetCoordinate(), b->GetCoordinate());
}

bool CLibrarySyncher::IsSameRoute(const CFeatureRoute* a, const CFeatureRoute* b)
{
    // Every route point counts, with its waypoint's position when it has
    // one: routes whose points carry their own positions (as devices send
    // them) must not all look alike.
    return IsSameCoordinates(GetRoutePositions(a), GetRoutePositions(b));
}

bool CLibrarySyncher::IsSameTrack(const CFeatureTrack* a, const CFeatureTrack* b)
{
    const std::vector<CTrackSample*> first = a->GetSamples();
    const std::vector<CTrackSample*> second = b->GetSamples();
    if (first.size() != second.size())
        return false;
    // Positions are compared with a tolerance but times exactly, so the same path recorded on
    // another day remains a separate track.
    for (size_t n = 0; n < first.size(); n++)
        if (!IsSameCoordinate(first[n]->GetCoordinate(), second[n]->GetCoordinate()) ||
            first[n]->GetTime() != second[n]->GetTime())
            return false;
    return true;
}

bool CLibrarySyncher::IsSameLine(const CFeatureLine* a, const CFeatureLine* b)
{
    return IsSameCoordinates(a->GetPoints(), b->GetPoints());
}

bool CLibrarySyncher::IsSamePolygon(const CFeaturePolygon* a, const CFeaturePolygon* b)
{
    std::vector<CCoordinate> firstPoints, secondPoints;
    std::vector<int32_t> firstLoops, secondLoops;
    a->GetPoints(firstPoints, firstLoops);
    b->GetPoints(secondPoints, secondLoops);
    // The loop lists must agree too: the same points divided into different loops make a different
    // polygon.
    return IsSameIndexes(firstLoops, secondLoops) && IsSameCoordinates(firstPoints, secondPoints);
}

bool CLibrarySyncher::IsSameObject(const CLibraryObject* a, const CLibraryObject* b)
{
    // The casts below rely on both objects having the same class.
    if (a->GetClass() != b->GetClass())
        return false;
    switch (a->GetClass())
    {
    case kLibraryClassWaypoint:
        return IsSameWaypoint(static_cast<const CFeatureWaypoint*>(a),
                              static_cast<const CFeatureWaypoint*>(b));
    case kLibraryClassRoute:
        return IsSameRoute(static_cast<const CFeatureRoute*>(a), static_cast<const CFeatureRoute*>(b));
    case kLibraryClassTrack:
        return IsSameTrack(static_cast<const CFeatureTrack*>(a), static_cast<const CFeatureTrack*>(b));
    case kLibraryClassLine:
        return IsSameLine(static_cast<const CFeatureLine*>(a), static_cast<const CFeatureLine*>(b));
    case kLibraryClassPolygon:
        return IsSamePolygon(static_cast<const CFeaturePolygon*>(a), static_cast<const CFeaturePolygon*>(b));
    default:
        return false;
    }
}
