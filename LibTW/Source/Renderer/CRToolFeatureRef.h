// A reference to a feature that goes empty when the feature is deleted from
// the library ('lorm') or destroyed. The tools' undo and redo actions hold
// these, never the feature's address alone, so a step whose feature is gone
// skips it.
#pragma once

#include "NListener.h"

#include <memory>

class CFeature;

class CRToolFeatureRef : public NListener
{
public:
    explicit CRToolFeatureRef(CFeature* feature);
    CRToolFeatureRef(const CRToolFeatureRef&) = delete;
    CRToolFeatureRef& operator=(const CRToolFeatureRef&) = delete;
    ~CRToolFeatureRef() override = default;

    // None once the feature was deleted or destroyed.
    CFeature* Get() const { return mFeature; }

    void DoMessage(NBroadcastMsg message, void* param) override;

private:
    CFeature* mFeature;
};

using CRToolFeatureHandle = std::shared_ptr<CRToolFeatureRef>;
