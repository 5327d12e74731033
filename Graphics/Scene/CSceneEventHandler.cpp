/*
 * Turns one event into one call of a virtual handler. HandleEvent picks a member function from the
 * event's class and kind, calls it, and falls back to HandleUnhandled when nothing was picked or
 * the handler declined. The default handlers all decline, so a subclass overrides just the ones it
 * cares about and the rest reach the fallback by themselves.
 */
#include "CSceneEventHandler.h"

#include "CSceneEvent.h"

// The kind is looked up only within its own class, so a mouse event with kind 0 (kCSEventKeyUp)
// matches no case and goes to HandleUnhandled.
NStatus CSceneEventHandler::HandleEvent(const CSceneEvent& event)
{
    using Handler = NStatus (CSceneEventHandler::*)(const CSceneEvent&);
    // Stays null through each default branch, which is how an unknown class or kind is recognised
    // after the switch.
    Handler handler = nullptr;
    CSceneEventKind kind = event.GetKind();

    switch (event.GetClass())
    {
    case kCSEventKeyboard:
        switch (kind)
        {
        case kCSEventKeyUp:
            handler = &CSceneEventHandler::HandleKeyUp;
            break;
        case kCSEventKeyDown:
            handler = &CSceneEventHandler::HandleKeyDown;
            break;
        case kCSEventKeyModifiers:
            handler = &CSceneEventHandler::HandleKeyModifiers;
            break;
        default:
            break;
        }
        break;

    case kCSEventMouse:
        switch (kind)
        {
        case kCSEventMouseUp:
            handler = &CSceneEventHandler::HandleMouseUp;
            break;
        case kCSEventMouseDown:
            handler = &CSceneEventHandler::HandleMouseDown;
            break;
        case kCSEventMouseMoved:
            handler = &CSceneEventHandler::HandleMouseMoved;
            break;
        case kCSEventMouseDragged:
            handler = &CSceneEventHandler::HandleMouseDragged;
            break;
        case kCSEventMouseDragCancel:
            handler = &CSceneEventHandler::HandleMouseDragCancel;
            break;
        case kCSEventMouseEntered:
            handler = &CSceneEventHandler::HandleMouseEntered;
            break;
        case kCSEventMouseExited:
            handler = &CSceneEventHandler::HandleMouseExited;
            break;
        case kCSEventMouseScroll:
            handler = &CSceneEventHandler::HandleMouseScroll;
            break;
        case kCSEventMouseWheel:
            handler = &CSceneEventHandler::HandleMouseWheel;
            break;
        default:
            break;
        }
        break;

    case kCSEventView:
        switch (kind)
        {
        case kCSEventViewDraw:
            handler = &CSceneEventHandler::HandleViewDraw;
            break;
        case kCSEventViewContextMenu:
            handler = &CSceneEventHandler::HandleViewContextMenu;
            break;
        default:
            break;
        }
        break;

    default:
        break;
    }

    if (handler == nullptr)
        return HandleUnhandled(event);

    // A call through a pointer to a virtual member still dispatches at run time, so the subclass's
    // override runs although the base class is named above.
    NStatus result = (this->*handler)(event);
    // Only this status means "declined". Any other result, errors included, is returned as it is,
    // so a handler that fails for real does not trigger the fallback.
    if (result == kNErrNotHandled)
        result = HandleUnhandled(event);
    return result;
}

// The last stop for an event: its answer goes back to the caller of HandleEvent unchanged.
NStatus CSceneEventHandler::HandleUnhandled(const CSceneEvent&) { return kNErrNotHandled; }
// An override may return this status too, for example after looking at the key code, to pass an
// event on to HandleUnhandled.
NStatus CSceneEventHandler::HandleKeyDown(const CSceneEvent&) { return kNErrNotHandled; }
NStatus CSceneEventHandler::HandleKeyUp(const CSceneEvent&) { return kNErrNotHandled; }
NStatus CSceneEventHandler::HandleKeyModifiers(const CSceneEvent&) { return kNErrNotHandled; }
NStatus CSceneEventHandler::HandleMouseDown(const CSceneEvent&) { return kNErrNotHandled; }
NStatus CSceneEventHandler::HandleMouseUp(const CSceneEvent&) { return kNErrNotHandled; }
NStatus CSceneEventHandler::HandleMouseMoved(const CSceneEvent&) { return kNErrNotHandled; }
NStatus CSceneEventHandler::HandleMouseDragged(const CSceneEvent&) { return kNErrNotHandled; }
NStatus CSceneEventHandler::HandleMouseDragCancel(const CSceneEvent&) { return kNErrNotHandled; }
NStatus CSceneEventHandler::HandleMouseEntered(const CSceneEvent&) { return kNErrNotHandled; }
NStatus CSceneEventHandler::HandleMouseExited(const CSceneEvent&) { return kNErrNotHandled; }
NStatus CSceneEventHandler::HandleMouseScroll(const CSceneEvent&) { return kNErrNotHandled; }
NStatus CSceneEventHandler::HandleMouseWheel(const CSceneEvent&) { return kNErrNotHandled; }
NStatus CSceneEventHandler::HandleViewDraw(const CSceneEvent&) { return kNErrNotHandled; }
NStatus CSceneEventHandler::HandleViewContextMenu(const CSceneEvent&) { return kNErrNotHandled; }
