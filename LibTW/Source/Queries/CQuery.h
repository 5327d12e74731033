// A saved collection of the library: a container of queries and features
// (class 5), a simple list of features (class 6) or a text criterion (class 7).
// Each query listens to its library and keeps its member ids in step with
// removals. The library's list messages carry a pointer to the list:
// 'lfad' and 'lfrm' a std::vector<CFeature*>, 'lqad' and 'lqrm' a
// std::vector<CQuery*>.
#pragma once

#include "CLibraryObject.h"
#include "NListener.h"

#include <vector>

class CFeature;

inline constexpr NBroadcastMsg kMsgLibraryFeaturesAdded = 'lfad';
inline constexpr NBroadcastMsg kMsgLibraryFeaturesRemoved = 'lfrm';
inline constexpr NBroadcastMsg kMsgLibraryQueriesAdded = 'lqad';
inline constexpr NBroadcastMsg kMsgLibraryQueriesRemoved = 'lqrm';

class CQuery : public NListener, public CLibraryObject
{
public:
    explicit CQuery(int32_t classCode) : CLibraryObject(classCode) {}
    ~CQuery() override;

    void DoMessage(NBroadcastMsg message, void* param) override;
    virtual void OnFeaturesAdded(const std::vector<CFeature*>& features) { (void)features; }
    virtual void OnFeaturesRemoved(const std::vector<CFeature*>& features) { (void)features; }
    virtual void OnQueriesAdded(const std::vector<CQuery*>& queries) { (void)queries; }
    virtual void OnQueriesRemoved(const std::vector<CQuery*>& queries) { (void)queries; }

    // A copy of the same kind.
    virtual CQuery* CloneQuery() const = 0;
    CLibraryObject* Clone() const override { return CloneQuery(); }

    // Moves the listening from the old library to the new one.
    void SetDatabase(CLibraryAccess* library) override;

    // The library's features for the ids this query holds; none without
    // ids or without a library.
    std::vector<CFeature*> GetFeatures();
};

// The ids of the queries, in order.
std::vector<int64_t> GetQueryIds(const std::vector<CQuery*>& queries);
