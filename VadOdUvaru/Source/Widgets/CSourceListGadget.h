// A small control drawn at the right of a source-list row (the eject button
// of a device, for one): 16 x 16 pixels, a state kept by the source list and
// an action run when it is clicked. Rows hand theirs out as item data role
// 32 (kCSourceListGadgetRole).
#pragma once

#include "NRectangle.h"

#include <QMetaType>
#include <QModelIndex>
#include <QSize>

#include <functional>

class CCanvas;

// The item data role of a row's gadget (Qt's first user role).
inline constexpr int kCSourceListGadgetRole = Qt::UserRole;

// Gadget states.
inline constexpr int kCGadgetNormal = 0;
inline constexpr int kCGadgetMouseOver = 1;
inline constexpr int kCGadgetPressed = 2;

class CSourceListGadget
{
public:
    using Action = std::function<void()>;

    CSourceListGadget() = default;
    virtual ~CSourceListGadget() = default;

    static QSize GetSize() { return QSize(16, 16); }

    int GetState() const { return mState; }
    void SetState(int state) { mState = state; }

    void SetAction(const Action& action) { mAction = action; }
    const Action& GetAction() const { return mAction; }

    // Draws the gadget in its rectangle; the base draws nothing.
    virtual void Draw(CCanvas& canvas, const NRectangle& rect, bool rowSelected);

    // The gadget of a row, or null.
    static CSourceListGadget* GetGadget(const QModelIndex& index);

private:
    int mState = kCGadgetNormal;
    Action mAction;
};

Q_DECLARE_METATYPE(CSourceListGadget*)
