// One stretch of a segmented feature (a route leg or a run of track samples). The
// feature numbers and links its segments; a segment reports changes of its
// data ('smod') and geometry ('smov') and may ask to be removed ('serm'),
// each with itself as the argument.
#pragma once

#include "NBroadcaster.h"
#include "NListener.h"
#include "NTypes.h"

inline constexpr NBroadcastMsg kMsgSegmentModified = 'smod';
inline constexpr NBroadcastMsg kMsgSegmentMoved = 'smov';
inline constexpr NBroadcastMsg kMsgSegmentRemove = 'serm';

class CAbstractSegment;

struct SegmentPosition
{
    NIndex index = -1; // -1 while the segment belongs to no feature
    CAbstractSegment* previous = nullptr;
    CAbstractSegment* next = nullptr;
};

class CAbstractSegment : public NBroadcaster, public NListener
{
public:
    CAbstractSegment() = default;
    CAbstractSegment(const CAbstractSegment&) = delete;
    CAbstractSegment& operator=(const CAbstractSegment&) = delete;
    ~CAbstractSegment() override = default;

    // Drops cached geometry so that it is computed again.
    virtual void Invalidate() {}
    virtual void SetPosition(const SegmentPosition& position) { mPosition = position; }

    NIndex GetIndex() const { return mPosition.index; }
    const SegmentPosition& GetPosition() const { return mPosition; }

    void DoMessage(NBroadcastMsg message, void* param) override
    {
        (void)message;
        (void)param;
    }

private:
    SegmentPosition mPosition;
};
