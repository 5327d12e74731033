// Helpers for the library-object tests: a recorder of broadcasts and a small
// in-memory stand-in for the feature library.
#pragma once

#include "CFeature.h"
#include "CLibraryAccess.h"
#include "CQuery.h"
#include "NListener.h"

#include <functional>
#include <map>
#include <vector>

// Keeps broadcasts in arrival order with their parameters, so a test can compare whole sequences
// as well as counts. Attaching through Listen instead of the constructor lets a recorder be
// declared before its broadcaster and outlive it.
class MessageRecorder : public NListener
{
public:
    struct Entry
    {
        NBroadcastMsg message;
        void* param;
    };

    MessageRecorder() = default;
    explicit MessageRecorder(NBroadcaster* broadcaster) { Listen(broadcaster); }

    void Listen(NBroadcaster* broadcaster) { broadcaster->AddListener(this); }

    void DoMessage(NBroadcastMsg message, void* param) override
    {
        // Dropped so that a recorder outliving its broadcaster shows just the messages under test.
        // MembersLeaving relies on this when it expects kMsgGroupRemoved alone.
        if (message != kNMsgBroadcasterDestroyed)
            entries.push_back({message, param});
    }

    size_t Count(NBroadcastMsg message) const
    {
        size_t count = 0;
        for (const Entry& entry : entries)
            count += entry.message == message ? 1 : 0;
        return count;
    }

    std::vector<NBroadcastMsg> Messages() const
    {
        std::vector<NBroadcastMsg> messages;
        for (const Entry& entry : entries)
            messages.push_back(entry.message);
        return messages;
    }

    void Clear() { entries.clear(); }

    std::vector<Entry> entries;
};

// Records every load request; a loader function may fill parts the way a
// store does (under attribute 16, through the setters).
class FakeLibrary : public CLibraryAccess
{
public:
    NStatus LoadParts(CLibraryObject* object, uint32_t mask) override
    {
        // Logged before the loader runs, so a request made from inside the loader would show up as
        // a further entry.
        loads.push_back({object, mask});
        if (loader)
        {
            StLibraryObjectAttribute loading(object, kLibraryObjectLoading);
            loader(object, mask);
        }
        return kNoErr;
    }

    std::vector<CFeature*> GetFeatures(const std::vector<int64_t>& ids) override
    {
        // Unknown ids are skipped, so the result can be shorter than the request; order and
        // repeats follow ids. With only 3 registered, {3, 9, 3} gives two entries. The count test
        // also keeps operator[] from inserting a null feature.
        std::vector<CFeature*> result;
        for (int64_t id : ids)
            if (features.count(id) != 0)
                result.push_back(features[id]);
        return result;
    }

    std::vector<CQuery*> GetQueries(CQueryContainer* container) override
    {
        // For an unknown container operator[] inserts an empty list, which is then returned.
        return containerQueries[container];
    }

    std::vector<int64_t> GetQueryObjectIds(CQuery* query) override { return queryIds[query]; }

    struct Load
    {
        CLibraryObject* object;
        uint32_t mask;
    };
    std::vector<Load> loads;
    std::function<void(CLibraryObject*, uint32_t)> loader;
    // Plain pointers: the test must keep these features alive.
    std::map<int64_t, CFeature*> features;
    std::map<CQueryContainer*, std::vector<CQuery*>> containerQueries;
    std::map<CQuery*, std::vector<int64_t>> queryIds;
};
