// A smart query (class 7): a text criterion the library evaluates.
#pragma once

#include "CQuery.h"

class CQuerySmart : public CQuery
{
public:
    CQuerySmart() : CQuery(kLibraryClassSmart) {}
    ~CQuerySmart() override;

    CQuery* CloneQuery() const override;
    // The copy covers the attributes and the criterion.
    void CopyFrom(const CLibraryObject* other) override;

    NString GetCriterion() const;
    void SetCriterion(const NString& criterion);

    void OnFeaturesAdded(const std::vector<CFeature*>& features) override;
    void OnFeaturesRemoved(const std::vector<CFeature*>& features) override;

private:
    // Read it through GetCriterion, which loads the part first; until then the field may not hold
    // the stored text.
    NString mCriterion;
};
