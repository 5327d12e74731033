// The work of one device transfer, run on the location server's pool:
// prepare, before, the transfer itself, after, and finish, which runs after
// every outcome. Progress and the end go to the owning CDeviceTransfer on
// the main thread.
//
// What the task reads of its owner (direction, content, the items to send)
// is taken once, on the main thread, when the task starts. A status above 0
// is a warning: the transfer completed, with what was received kept, but the
// data had a fault whose status is the negated value.
#pragma once

#include "CDataLog.h"
#include "NProgressable.h"
#include "NThreadTask.h"
#include "NTypes.h"

#include <functional>
#include <vector>

class CDeviceTransfer;
class CFeature;
class CLibraryObject;

class CTaskTransfer : public NThreadTask, public NProgressable, public CDataLogger
{
public:
    using PrepareFunction = std::function<NStatus(CTaskTransfer* task)>;
    using StageFunction = std::function<NStatus(CTaskTransfer* task)>;
    using FinishFunction = std::function<NStatus(CTaskTransfer* task, NStatus status)>;

    // The progress function forwards every report to the owner on the main
    // thread and returns its answer (non-zero stops the transfer).
    explicit CTaskTransfer(CDeviceTransfer* owner);
    ~CTaskTransfer() override;

    // prepare; unless cancelled before, DoTransfer, after (each only while
    // the status is 0); finish; then the status to the owner.
    void Run() override;

    // The transfer's own step.
    virtual NStatus DoTransfer() = 0;

    CDeviceTransfer* GetOwner() const { return mOwner; }

    // Read from the owner when the task starts.
    int32_t GetDirection() const { return mDirection; }
    int32_t GetContent() const { return mContent; }
    const std::vector<CLibraryObject*>& GetItemsToSend() const { return mItems; }

    // Each may be empty. prepare runs on the main thread.
    void SetPrepare(const PrepareFunction& prepare) { mPrepare = prepare; }
    void SetBefore(const StageFunction& before) { mBefore = before; }
    void SetAfter(const StageFunction& after) { mAfter = after; }
    void SetFinish(const FinishFunction& finish) { mFinish = finish; }

    // Hands received features to the owner, which then owns them (the
    // first features of a run replace its items, later ones are added). The
    // list is emptied.
    void ReceiveFeatures(std::vector<CFeature*>& features);

    // True once Run has begun.
    bool HasStarted() const { return mStarted; }

private:
    CDeviceTransfer* mOwner;
    PrepareFunction mPrepare;
    StageFunction mBefore;
    StageFunction mAfter;
    FinishFunction mFinish;
    int32_t mDirection = 0;
    int32_t mContent = 0;
    std::vector<CLibraryObject*> mItems;
    bool mStarted = false;
    bool mReceived = false;
};
