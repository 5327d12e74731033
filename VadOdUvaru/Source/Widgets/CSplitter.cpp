/*
 * Adds to Qt's splitter a saved state that leaves the settings alone and a pane size that can be
 * animated. AnimateTargetSize drives the "targetSize" property, so each step of the animation goes
 * through SetTargetSize, which works out the sizes of all panes afresh. The target index is read
 * at each step and has to stay the same while an animation runs.
 */
#include "CSplitter.h"

#include "CPropertyAnimation.h"
#include "QtConversions.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <cmath>
#include <numeric>

CSplitter::CSplitter(QWidget* parent) : QSplitter(parent) {}

CSplitter::CSplitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent) {}

NData CSplitter::SaveState() const { return ToNData(saveState()); }

bool CSplitter::RestoreState(const NData& state)
{
    if (state.GetSize() <= 0)
        return false;

    // Qt's restoreState overwrites these settings along with the sizes, so they are read before it
    // and put back after it, whether or not it succeeds.
    bool collapsible = childrenCollapsible();
    bool opaque = opaqueResize();
    int handle = handleWidth();
    Qt::Orientation direction = orientation();

    bool restored = restoreState(ToQByteArray(state));

    setChildrenCollapsible(collapsible);
    setOpaqueResize(opaque);
    setHandleWidth(handle);
    setOrientation(direction);
    return restored;
}

bool CSplitter::HasCollapsedPane() const
{
    QList<int> panes = sizes();
    return std::any_of(panes.begin(), panes.end(), [](int size) { return size == 0; });
}

int CSplitter::GetAvailableSize() const
{
    QList<int> panes = sizes();
    int total = std::accumulate(panes.begin(), panes.end(), 0);
    if (total > 0)
        return total;
    // Not laid out yet: the splitter's extent less its handles.
    int extent = orientation() == Qt::Horizontal ? width() : height();
    // Three panes in an extent of 400 with handles 5 wide leave 400 - 2 * 5 = 390; the inner max
    // keeps a splitter without panes from counting -1 handles.
    return std::max(0, extent - std::max(0, count() - 1) * handleWidth());
}

float CSplitter::GetTargetSize() const
{
    QList<int> panes = sizes();
    if (mTargetIndex < 0 || mTargetIndex >= panes.size())
        return 0.0f;
    return float(panes[mTargetIndex]);
}

void CSplitter::SetTargetSize(float size)
{
    int panes = count();
    if (mTargetIndex < 0 || mTargetIndex >= panes)
        return;
    int available = GetAvailableSize();
    int target = std::clamp(int(std::lround(size)), 0, available);
    // With a single pane this is 0, but the division by it below is not reached, as the only pane
    // is the target.
    int others = panes - 1;
    int rest = available - target;

    QList<int> result;
    int given = 0, other = 0;
    for (int n = 0; n < panes; n++)
    {
        if (n == mTargetIndex)
        {
            result.append(target);
            continue;
        }
        // Equal shares; the last pane takes what rounding leaves.
        int share = ++other == others ? rest - given : rest / others;
        given += share;
        result.append(share);
    }
    setSizes(result);
}

CPropertyAnimation* CSplitter::AnimateTargetSize(float size, double seconds)
{
    // Stopped before the start value is read, so that the new slide goes on from where the earlier
    // one left the pane.
    if (mAnimation != nullptr)
        mAnimation->stop();
    mAnimation = new CPropertyAnimation(this, "targetSize", this);
    mAnimation->SetDuration(seconds);
    mAnimation->setStartValue(GetTargetSize());
    mAnimation->setEndValue(size);
    CPropertyAnimation* animation = mAnimation;
    // The animation is deleted once it stops, so callers must not keep the returned pointer beyond
    // that; the QPointer member clears itself.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}
