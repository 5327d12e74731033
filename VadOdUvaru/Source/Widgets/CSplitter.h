// A splitter whose state is saved as framework data, and whose "targetSize"
// property sizes one pane, the other panes sharing the rest equally, so that
// a property animation can slide a pane open or shut.
#pragma once

#include "CAbstractWidget.h"
#include "NData.h"

#include <QPointer>
#include <QSplitter>

class CPropertyAnimation;

class CSplitter : public QSplitter, public CAbstractWidget
{
    Q_OBJECT
    Q_PROPERTY(float targetSize READ GetTargetSize WRITE SetTargetSize)

public:
    explicit CSplitter(QWidget* parent = nullptr);
    explicit CSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Qt's splitter state (sizes and settings) as data.
    NData SaveState() const;

    // Restores the sizes of a saved state, keeping this splitter's
    // collapsibility, opaque resize, handle width and orientation; false for
    // data that is no splitter state.
    bool RestoreState(const NData& state);

    // Some pane has size 0.
    bool HasCollapsedPane() const;

    // The pane that "targetSize" sizes (0 at start).
    void SetTargetIndex(int index) { mTargetIndex = index; }
    int GetTargetIndex() const { return mTargetIndex; }

    // The target pane's size; setting it gives the others equal shares of
    // the rest (never less than 0).
    float GetTargetSize() const;
    void SetTargetSize(float size);

    // Animates "targetSize" to a size over a duration in seconds; the
    // animation deletes itself when it ends, and any earlier one is stopped.
    CPropertyAnimation* AnimateTargetSize(float size, double seconds);

private:
    int GetAvailableSize() const;

    int mTargetIndex = 0;
    QPointer<CPropertyAnimation> mAnimation;
};
