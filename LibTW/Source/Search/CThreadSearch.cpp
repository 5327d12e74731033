/*
 * Runs a search on its own thread, from query to finished result. Run turns the query into a text
 * or a class list, then asks each matching layer in turn; the layer callbacks filter and
 * de-duplicate rows into mPending, and PostResults moves that list to the result on the main
 * thread. The seen-sets last for the whole search, so a hit repeated by a later layer is dropped
 * too. A global, locked set of live threads lets the search server cancel and count them.
 * Cancelling is cooperative: the flag is tested between layers, per row and at each hand-over.
 */
#include "CThreadSearch.h"

#include "CMapServer.h"
#include "CSearchResult.h"
#include "CSymbol.h"
#include "CSymbolServer.h"
#include "Geodesy.h"
#include "NTimeUtilities.h"
#include "SearchLink.h"

#include <algorithm>
#include <iterator>
#include <mutex>

namespace
{
// Point-of-interest classes of each category, as the map layers number them.
// 'attr'
constexpr int32_t kAttractionClasses[] = {0, 5, 8, 27, 30, 82, 88, 89, 90, 91, 93, 103, 112, 128, 144, 147};
// 'food'
constexpr int32_t kFoodClasses[] = {6, 18, 19, 46, 53, 108, 113};
// 'govn'
constexpr int32_t kGovernmentClasses[] = {13, 32, 36, 40, 44, 50, 65, 86, 87, 96, 135};
// 'lodg'
constexpr int32_t kLodgingClasses[] = {20, 21, 29, 38, 71, 72, 92, 116};
// 'plac'
constexpr int32_t kPlaceClasses[] = {3, 10, 14, 15, 28, 34, 35, 39, 42, 52, 61, 69, 74, 76, 85, 95, 143, 149};
// 'recr'
constexpr int32_t kRecreationClasses[] = {2,   9,   26,  31,  37,  51,  57,  58,  59,  60,  63,  64,
                                          68,  73,  80,  83,  94,  97,  99,  100, 101, 109, 110, 115,
                                          117, 120, 121, 122, 123, 127, 131, 132, 145, 150};
// 'serv'
constexpr int32_t kServiceClasses[] = {4,  7,  41,  43,  45,  47,  48,  49,  55,  56,  70,  75,  77,  78, 79,
                                       81, 84, 102, 104, 105, 106, 107, 111, 118, 130, 133, 140, 142, 146};
// 'shop'
constexpr int32_t kShoppingClasses[] = {98, 119, 124, 126, 148};
// 'tran'
constexpr int32_t kTransportClasses[] = {1,  11, 12,  16,  17,  22,  23,  24,  25,  33,  54, 62,
                                         66, 67, 114, 125, 129, 134, 136, 137, 138, 139, 141};
// Point-of-interest class -> waypoint type (124 pairs, by class).
constexpr std::pair<int32_t, int32_t> kWaypointTypes[] = {
    {0, 1},     {1, 2},     {2, 3},     {3, 24},    {4, 4},     {5, 5},     {7, 6},     {9, 7},
    {13, 8},    {14, 9},    {15, 13},   {16, 14},   {17, 15},   {19, 16},   {20, 121},  {21, 122},
    {22, 17},   {23, 95},   {24, 19},   {25, 20},   {26, 21},   {27, 22},   {28, 23},   {30, 34},
    {31, 35},   {32, 37},   {33, 96},   {34, 143},  {35, 10},   {36, 25},   {37, 38},   {38, 39},
    {39, 26},   {40, 40},   {42, 27},   {44, 41},   {45, 42},   {46, 43},   {47, 44},   {48, 148},
    {50, 46},   {51, 49},   {52, 28},   {53, 50},   {54, 51},   {55, 52},   {56, 53},   {57, 54},
    {58, 29},   {59, 55},   {60, 56},   {62, 57},   {63, 58},   {64, 60},   {65, 11},   {66, 62},
    {68, 64},   {70, 66},   {72, 67},   {73, 124},  {74, 12},   {75, 68},   {76, 69},   {78, 70},
    {80, 30},   {81, 71},   {82, 72},   {83, 73},   {86, 74},   {87, 75},   {88, 76},   {89, 77},
    {90, 63},   {91, 78},   {93, 80},   {94, 81},   {95, 31},   {96, 114},  {97, 115},  {99, 82},
    {100, 93},  {101, 94},  {102, 97},  {104, 107}, {106, 108}, {107, 109}, {108, 110}, {109, 111},
    {110, 112}, {112, 113}, {113, 116}, {114, 117}, {115, 125}, {116, 123}, {117, 118}, {118, 119},
    {119, 32},  {120, 126}, {121, 33},  {122, 128}, {123, 129}, {124, 120}, {125, 130}, {127, 131},
    {128, 132}, {130, 98},  {131, 133}, {132, 134}, {133, 135}, {134, 136}, {136, 137}, {137, 138},
    {138, 139}, {139, 140}, {140, 141}, {141, 142}, {142, 144}, {143, 147}, {144, 149}, {145, 150},
    {146, 152}, {147, 153}, {148, 154}, {150, 155}};

// Every search thread made and not yet deleted. Never destroyed, since a
// thread may end while the process exits.
struct LiveSearches
{
    // Guards the set, which the main thread and ending search threads both change.
    std::mutex lock;
    std::set<CThreadSearch*> threads;
};

// The first call builds the set; C++ makes that initialisation safe when several threads arrive at
// once.
LiveSearches& GetLiveSearches()
{
    static LiveSearches* live = new LiveSearches;
    return *live;
}

// Element by element: g++ 12 warns falsely about a range insert into an
// empty vector here.
template <size_t N> void Append(std::vector<int32_t>& list, const int32_t (&classes)[N])
{
    for (int32_t code : classes)
        list.push_back(code);
}

// Filter for address searches; the second parameter belongs to the callback's signature and is not
// used.
bool AcceptsAddressLayer(CMapLayer* layer, void*)
{
    const LayerKind kind = layer->GetKind();
    return kind == kLayerKindPlaces || kind == kLayerKindGeocoding;
}

bool AcceptsPOILayer(CMapLayer* layer, void*) { return layer->GetKind() == kLayerKindPointOfInterest; }

// Asks for matching layers across all map packs of the server. The search goes on to use the raw
// layer pointers, so the packs must stay loaded until its thread has ended.
std::vector<CMapLayer*> FindLayers(const CCoordinateRect& area, CMapLayerFilter filter)
{
    CMapServer* server = GetMapServer();
    return server->FindLayers(server->GetMapPacks(), area, filter);
}
} // namespace

CThreadSearch::CThreadSearch(const CSearchQuery& query, const std::shared_ptr<SearchLink>& link)
    : mQuery(query), mLink(link)
{
    mQuery.RemoveAllListeners();
    LiveSearches& live = GetLiveSearches();
    std::lock_guard<std::mutex> guard(live.lock);
    // Registered on construction rather than in Run, so a thread that is made but not yet running
    // is already counted and can be cancelled.
    live.threads.insert(this);
}

CThreadSearch::~CThreadSearch()
{
    LiveSearches& live = GetLiveSearches();
    std::lock_guard<std::mutex> guard(live.lock);
    live.threads.erase(this);
}

// The nine lists share no class, so 'locs' needs no duplicate removal: it yields 151 entries, each
// class from 0 to 150 once, grouped by category rather than sorted.
std::vector<int32_t> CThreadSearch::GetCategoryClasses(SearchCategory category)
{
    std::vector<int32_t> list;
    const bool all = category == kSearchCategoryAllLocations;
    if (all || category == kSearchCategoryAttractions)
        Append(list, kAttractionClasses);
    if (all || category == kSearchCategoryFood)
        Append(list, kFoodClasses);
    if (all || category == kSearchCategoryGovernment)
        Append(list, kGovernmentClasses);
    if (all || category == kSearchCategoryLodging)
        Append(list, kLodgingClasses);
    if (all || category == kSearchCategoryPlaces)
        Append(list, kPlaceClasses);
    if (all || category == kSearchCategoryRecreation)
        Append(list, kRecreationClasses);
    if (all || category == kSearchCategoryServices)
        Append(list, kServiceClasses);
    if (all || category == kSearchCategoryShopping)
        Append(list, kShoppingClasses);
    if (all || category == kSearchCategoryTransport)
        Append(list, kTransportClasses);
    return list;
}

// Binary search, so kWaypointTypes must stay sorted by class. Class 7 lands on {7, 6} and gives 6;
// class 6 has no entry, lands on the same pair, fails the equality test and gives 0. A class above
// 150 runs to the end and also gives 0, a value that no entry maps to.
int32_t CThreadSearch::GetWaypointType(int32_t poiClass)
{
    const auto* end = std::end(kWaypointTypes);
    const auto* found = std::lower_bound(std::begin(kWaypointTypes), end, poiClass,
                                         [](const std::pair<int32_t, int32_t>& entry, int32_t value)
                                         { return entry.first < value; });
    return found != end && found->first == poiClass ? found->second : 0;
}

int32_t CThreadSearch::GetLayerSortKey(LayerKind kind)
{
    if (kind == kLayerKindPlaces)
        return 10;
    if (kind == kLayerKindGeocoding)
        return 11;
    return 100;
}

std::vector<CMapLayer*> CThreadSearch::FindAddressLayers(const CCoordinateRect& area)
{
    std::vector<CMapLayer*> layers = FindLayers(area, AcceptsAddressLayer);
    // Order decides which duplicate wins, since SearchAddresses keeps the first hit of each text:
    // a place found in both kinds of layer keeps the position and type from the Places layer.
    std::stable_sort(layers.begin(), layers.end(),
                     [](CMapLayer* a, CMapLayer* b)
                     { return GetLayerSortKey(a->GetKind()) < GetLayerSortKey(b->GetKind()); });
    return layers;
}

std::vector<CMapLayer*> CThreadSearch::FindPOILayers(const CCoordinateRect& area)
{
    return FindLayers(area, AcceptsPOILayer);
}

int32_t CThreadSearch::GetRunningCount()
{
    LiveSearches& live = GetLiveSearches();
    std::lock_guard<std::mutex> guard(live.lock);
    return int32_t(live.threads.size());
}

void CThreadSearch::CancelAll()
{
    // A thread is deleted only after it left the set, so each one asked here
    // is alive.
    LiveSearches& live = GetLiveSearches();
    // The destructor needs this same lock to leave the set, so a thread that is ending waits until
    // the loop is done and no pointer in it dangles.
    std::lock_guard<std::mutex> guard(live.lock);
    for (CThreadSearch* thread : live.threads)
        thread->Cancel(false);
}

// Body of the thread. The result is finished by the last PostResults call, which is made even when
// no layer covers the area or the category has no classes; the final batch is then empty.
void CThreadSearch::Run()
{
    const bool addresses = mQuery.IsCategory(kSearchCategoryAddress);
    if (addresses)
        mText = mQuery.GetText();
    else
        mClasses = GetCategoryClasses(mQuery.GetCategory());
    // Address searches get Places layers before Geocoding ones; other searches keep the map
    // server's order.
    const std::vector<CMapLayer*> layers =
        addresses ? FindAddressLayers(mQuery.GetArea()) : FindPOILayers(mQuery.GetArea());
    for (CMapLayer* layer : layers)
    {
        if (IsCancelled())
            break;
        if (addresses)
            SearchAddresses(layer);
        else
            SearchPOI(layer);
        // Called after each layer, but it hands over only when the interval has passed; otherwise
        // the items wait in mPending for a later call.
        PostResults(false);
    }
    // Also reached after a cancelled loop; the hand-over then destroys the pending items instead
    // of delivering them.
    PostResults(true);
    mPositions.clear();
    mAddresses.clear();
    // The last touch of the link: from here on the result no longer reaches
    // this object, which deletes itself once the body has returned.
    std::lock_guard<std::mutex> guard(mLink->lock);
    mLink->thread = nullptr;
}

void CThreadSearch::SearchPOI(CMapLayer* layer)
{
    // An unknown category has no classes, so the layer is not queried at all.
    if (mClasses.empty())
        return;
    const CCoordinateRect area = mQuery.GetArea();
    const CCoordinate centre = area.GetCenter();
    const double radius = mQuery.GetRadius();
    // The callback holds references to the locals above, so it may run only while FindPOI is still
    // executing.
    layer->FindPOI(area, mClasses,
                   [&](const std::vector<POIResult>& rows)
                   {
                       for (const POIResult& row : rows)
                       {
                           // This leaves only the current batch of rows. FindPOI is given no
                           // cancel test, so any later batch enters here again and stops at its
                           // first row.
                           if (IsCancelled())
                               return;
                           // A row must lie both in the rectangle and in the circle around its
                           // centre. With a radius of 500, a point 500 m away stays and one 501 m
                           // away is dropped, as are the rectangle's corners beyond the circle.
                           if (!area.ContainsCoordinate(row.position) ||
                               GetCoordinateDistance(centre, row.position) > radius)
                               continue;
                           // Positions are compared exactly, so the same name at a slightly
                           // different coordinate counts as another point, as do two names at one
                           // spot.
                           const auto key = std::make_pair(
                               std::make_pair(row.position.GetLatitude(), row.position.GetLongitude()),
                               row.name);
                           if (!mPositions.insert(key).second)
                               continue;
                           auto waypoint = std::make_unique<CFeatureWaypoint>();
                           // A class without a waypoint type gives 0; the point is still kept.
                           const int32_t type = GetWaypointType(row.classIndex);
                           waypoint->SetName(row.name);
                           waypoint->SetType(type);
                           waypoint->SetCoordinate(row.position);
                           mPending.push_back(std::move(waypoint));
                       }
                   });
}

void CThreadSearch::SearchAddresses(CMapLayer* layer)
{
    // The layer's kind chooses both the query made below and the waypoint type of its hits.
    const bool places = layer->GetKind() == kLayerKindPlaces;
    // Handed to the layer so that a long text search can stop before it has any rows to report.
    const MapCancelTest cancel = [this] { return IsCancelled(); };
    const MapResultCallback<AddressResult> collect = [&](const std::vector<AddressResult>& rows)
    {
        for (const AddressResult& row : rows)
        {
            if (IsCancelled())
                return;
            // The formatted address is both the waypoint's name and its duplicate key. Rows with
            // equal text but different positions therefore collapse into the first one found.
            const NString text = row.address.Format();
            if (!mAddresses.insert(text).second)
                continue;
            auto waypoint = std::make_unique<CFeatureWaypoint>();
            waypoint->SetName(text);
            waypoint->SetCoordinate(row.position);
            waypoint->SetType(places ? kSearchPlaceWaypointType : kSearchAddressWaypointType);
            mPending.push_back(std::move(waypoint));
        }
    };
    if (places)
        layer->SearchPlaces(mText, cancel, collect);
    else
        layer->SearchAddresses(mText, cancel, collect);
}

void CThreadSearch::PostResults(bool final)
{
    // mNextPostTime starts at 0, so the first call passes at once. If a hand-over ends at up time
    // 12.3, a layer done at 12.9 keeps its items pending until a call at 13.3 or later; the final
    // call ignores the interval.
    if (!final && NTimeUtilities::GetUpTime() < mNextPostTime)
        return;
    // mPending has no lock of its own: both threads use it, which relies on InvokeMain returning
    // only after the lambda has run.
    NThread::InvokeMain(
        [this, final]
        {
            CSearchResult* result = nullptr;
            {
                // The lock covers only the read of the pointer. Held any longer it would deadlock,
                // because AddResults takes the same non-recursive mutex on the final batch. The
                // result cannot vanish in between, as it is destroyed on the main thread, where
                // this lambda runs.
                std::lock_guard<std::mutex> guard(mLink->lock);
                result = mLink->result;
            }
            // Cancelling may come from the result's destructor, which also clears the pointer, or
            // from CancelAll, which leaves the result alive but unfinished.
            if (IsCancelled() || result == nullptr)
            {
                mPending.clear();
                return;
            }
            // The symbol catalogue lives on the main thread: points of
            // interest are described by their type's symbol here.
            if (!mQuery.IsCategory(kSearchCategoryAddress))
                for (const auto& waypoint : mPending)
                    if (const CSymbol* symbol = GetSymbolServer()->GetSymbol(waypoint->GetType()))
                        waypoint->SetDescription(symbol->GetName());
            // A listener may destroy the result during this call, so the pointer is not used after
            // it.
            result->AddResults(std::move(mPending), final);
        });
    // Brings the moved-from vector back to a known empty state before the next layer fills it.
    mPending.clear();
    // Counted from the end of the hand-over, so time spent in slow listeners does not shorten the
    // pause.
    mNextPostTime = NTimeUtilities::GetUpTime() + kSearchPostInterval;
}
