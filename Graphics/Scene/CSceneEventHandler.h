// A table of handlers, one per scene event kind, and the routing that picks
// one. Every handler answers kNErrNotHandled unless overridden.
#pragma once

#include "NTypes.h"

class CSceneEvent;

class CSceneEventHandler
{
public:
    virtual ~CSceneEventHandler() = default;

    // Routes the event by class and kind; an event that the chosen handler
    // does not handle, or that fits no handler, goes to HandleUnhandled.
    NStatus HandleEvent(const CSceneEvent& event);

    virtual NStatus HandleUnhandled(const CSceneEvent& event);
    virtual NStatus HandleKeyDown(const CSceneEvent& event);
    virtual NStatus HandleKeyUp(const CSceneEvent& event);
    virtual NStatus HandleKeyModifiers(const CSceneEvent& event);
    virtual NStatus HandleMouseDown(const CSceneEvent& event);
    virtual NStatus HandleMouseUp(const CSceneEvent& event);
    virtual NStatus HandleMouseMoved(const CSceneEvent& event);
    virtual NStatus HandleMouseDragged(const CSceneEvent& event);
    virtual NStatus HandleMouseDragCancel(const CSceneEvent& event);
    virtual NStatus HandleMouseEntered(const CSceneEvent& event);
    virtual NStatus HandleMouseExited(const CSceneEvent& event);
    virtual NStatus HandleMouseScroll(const CSceneEvent& event);
    virtual NStatus HandleMouseWheel(const CSceneEvent& event);
    virtual NStatus HandleViewDraw(const CSceneEvent& event);
    virtual NStatus HandleViewContextMenu(const CSceneEvent& event);
};
