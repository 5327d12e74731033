// The store over the SQLite library file. It opens or creates the file,
// upgrades old versions after making a dated safety copy, instantiates objects
// on demand and fills their parts lazily, stores new objects and deletes
// removed ones, and writes modified objects behind the user's back: objects
// announce changes with 'lomd', the store queues them and writes the queue in
// one transaction every 5 seconds and when it closes.
//
// Every batch is one transaction. A statement that fails spoils its batch:
// the batch is rolled back, modified objects stay queued and modified so the
// next save tries again, new objects stay unstored (id 0, no library), and the
// status is returned to the caller (for the operations without a result, it
// is kept as GetLastStatus).
#pragma once

#include "CCoordinate.h"
#include "CLibraryDatabase.h"
#include "NDBHandle.h"
#include "NDictionary.h"
#include "NTimer.h"

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class CFeatureLine;
class CFeaturePolygon;
class CFeatureRoute;
class CFeatureTrack;
class CFeatureWaypoint;

// The save timer's first delay and repeat, in seconds.
inline constexpr double kLibrarySaveInterval = 5.0;

class CLibraryDatabase3 : public CLibraryDatabase
{
public:
    explicit CLibraryDatabase3(CFeatureLibrary* owner);
    // Does not save: the feature library closes the store first.
    ~CLibraryDatabase3() override;

    NStatus Open(const NFile& file) override;
    NStatus Close() override;

    void AddFeatures(const std::vector<CFeature*>& features) override;
    void RemoveFeatures(const std::vector<CFeature*>& features) override;
    void AddQueries(const std::vector<CQuery*>& queries) override;
    void RemoveQueries(const std::vector<CQuery*>& queries) override;

    bool Contains(int64_t id) override;
    std::vector<CFeature*> GetFeatures(const std::vector<int64_t>& ids) override;
    std::vector<NString> GetFeatureNames() override;
    std::vector<CQuery*> GetQueries(CQueryContainer* container) override;
    std::vector<NString> GetQueryNames() override;
    std::vector<int64_t> GetFeatureIds() override;
    std::vector<int64_t> GetContainerObjectIds(CQueryContainer* container) override;
    std::vector<int64_t> GetSimpleQueryObjectIds(CQuerySimple* query) override;
    std::vector<int64_t> GetSmartQueryObjectIds(CQuerySmart* query) override;
    NStatus LoadParts(CLibraryObject* object, uint32_t mask) override;

    // With id 0 the object is stored as a new one and gets its id; with
    // another id it is only registered.
    void AddObject(CLibraryObject* object, int64_t id) override;
    void RemoveObject(CLibraryObject* object) override;

    // Writes every queued object in one transaction (the save timer, Close
    // and GetQueries with none call it).
    NStatus SaveModifiedObjects();

    // Nesting transactions: only the outermost pair runs BEGIN and END. When
    // a statement inside has failed, the outermost end rolls back instead and
    // returns the failure.
    void BeginTransaction();
    NStatus EndTransaction();
    void RollbackTransaction();

    // The status of the last batch that failed since the file was opened (0
    // when none did).
    NStatus GetLastStatus() const { return mLastStatus; }
    // The number of objects waiting to be written.
    size_t GetQueueSize() const { return mSaveQueue.size(); }
    NDBHandle& GetHandle() { return mHandle; }

    // 'lomd' queues the object; 'lorm' (the object is deleted or destroyed)
    // drops it from the queue. Nothing is heard while Close releases the
    // objects.
    void ObjectChanged(CLibraryObject* object, NBroadcastMsg message) override;

private:
    NStatus PrepareFile();
    NStatus UpgradeFile();

    // Runs one statement; a failure spoils the running transaction.
    NStatus Run(const char* sql, const NDictionary& arguments, const NDBResultFunctor& callback = nullptr);
    NStatus Run(const NDBQuery& query, const NDBResultFunctor& callback = nullptr);
    // A statement whose one parameter is ":id".
    NStatus RunId(const char* sql, int64_t id, const NDBResultFunctor& callback = nullptr);

    // The query kept for a statement text (a constant of this file): one
    // string per text, so the handle finds its prepared statement at once,
    // and typed values that stay in place from row to row. Every user sets
    // all values of its text each time.
    NDBQuery& GetQuery(const char* sql);

    // The object of the stored class for the id, registered, or none when the
    // id is unknown or of the other kind (features or queries). The stored
    // locked flag becomes the object's locked attribute.
    CLibraryObject* Instantiate(int64_t id, int32_t storedClass, bool locked);
    // The stored class of the id (-1 when there is no row) and, when asked
    // for, its stored locked flag.
    int32_t GetStoredClass(int64_t id, bool* locked = nullptr);
    std::vector<int64_t> GetIdsInRange(int32_t first, int32_t last);
    std::vector<NString> GetNamesInRange(int32_t first, int32_t last);
    std::vector<int64_t> GetMemberIds(CLibraryObject* query);

    void LoadObjectRow(CLibraryObject* object, int64_t id);
    void LoadBounds(CFeature* feature, int64_t id);
    void LoadStyle(CFeature* feature, int64_t id);
    void LoadLine(CFeatureLine* line, uint32_t mask, int64_t id);
    void LoadPolygon(CFeaturePolygon* polygon, uint32_t mask, int64_t id);
    void LoadRoute(CFeatureRoute* route, uint32_t mask, int64_t id);
    void LoadTrack(CFeatureTrack* track, uint32_t mask, int64_t id);
    void LoadWaypoint(CFeatureWaypoint* waypoint, int64_t id);
    // Sets an object's own row: name, description, url and both dates.
    static void SetObjectRow(CLibraryObject* object, const NString& name, const NString& description,
                             const NString& url, double created, double modified);
    // Fills the parts of a waypoint's row that are not in memory yet.
    void SetWaypointRow(CFeatureWaypoint* waypoint, int32_t type, int32_t style, double distance,
                        const CCoordinate& coordinate);

    // Writes every stored part of the object; a new object's rows besides
    // the objects row are inserted rather than updated.
    NStatus SaveObject(CLibraryObject* object, bool inserting);
    void SaveCommon(CLibraryObject* object, bool inserting, bool withStyle);
    void SaveLine(CFeatureLine* line, bool inserting);
    void SavePolygon(CFeaturePolygon* polygon, bool inserting);
    void SaveRoute(CFeatureRoute* route, bool inserting);
    void SaveTrack(CFeatureTrack* track, bool inserting);
    void SaveWaypoint(CFeatureWaypoint* waypoint, bool inserting);
    void SaveMembers(CLibraryObject* query, bool inserting);

    void QueueModified(CLibraryObject* object);
    void Forget(CLibraryObject* object);
    void RemoveQueryRows(int64_t id, std::set<int64_t>& visited, const std::set<CLibraryObject*>& listed);
    void DeleteRows(CLibraryObject* object);

    struct CachedQuery
    {
        std::string text;
        NDBQuery query;
    };

    NDBHandle mHandle;
    std::unordered_map<const char*, CachedQuery> mQueries;
    NTimer mSaveTimer;
    int32_t mTransactionDepth = 0;
    bool mTransactionFailed = false;
    NStatus mTransactionStatus = kNoErr;
    NStatus mLastStatus = kNoErr;
    bool mReleasing = false;
    std::set<CLibraryObject*> mSaveQueue;
    // Objects written and objects newly stored by the running transaction:
    // on commit the written ones are no longer modified, on rollback they are
    // queued again and the new ones are unstored.
    std::set<CLibraryObject*> mWritten;
    std::vector<CLibraryObject*> mStored;
};
