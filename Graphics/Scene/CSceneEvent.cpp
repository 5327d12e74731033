/*
 * Gives typed access to an event whose fields all sit in the inherited property store. Each getter
 * and setter pair shares one key and one value type, so the key constants are the only link
 * between writing and reading. The constructor stores class and kind, and the other setters add
 * the fields that suit them. Description reads the event back through the getters and turns it
 * into text without changing it.
 */
#include "CSceneEvent.h"

// These are objects built during static initialisation, so an event made by another file's static
// initialiser may run before they exist.
const NString kCSEventClassKey("class");
const NString kCSEventKindKey("kind");
const NString kCSEventKeyCodeKey("key*code");
const NString kCSEventKeyModifiersKey("key*modifiers");
const NString kCSEventMouseLocationKey("mouse*location");
const NString kCSEventMouseButtonsKey("mouse*buttons");
const NString kCSEventMouseClicksKey("mouse*clicks");
const NString kCSEventMouseDeltaKey("mouse*delta");
const NString kCSEventScrollDeltaKey("mouse*scroll*delta");
const NString kCSEventWheelDeltaKey("mouse*wheel*delta");
const NString kCSEventCanvasKey("view*canvas");

// Goes through the setters, so both values reach the store the same way as a later change does.
CSceneEvent::CSceneEvent(CSceneEventClass eventClass, CSceneEventKind kind)
{
    SetClass(eventClass);
    SetKind(kind);
}

// Asks whether the key is present instead of looking at the value, because 0 is a real class
// (kCSEventKeyboard).
bool CSceneEvent::IsClass() const { return HasValue(kCSEventClassKey, true); }

CSceneEventClass CSceneEvent::GetClass() const { return GetValueInt32(kCSEventClassKey); }
void CSceneEvent::SetClass(CSceneEventClass eventClass) { SetValue(kCSEventClassKey, int32_t(eventClass)); }
CSceneEventKind CSceneEvent::GetKind() const { return GetValueInt32(kCSEventKindKey); }
void CSceneEvent::SetKind(CSceneEventKind kind) { SetValue(kCSEventKindKey, int32_t(kind)); }

// No accessor checks the event's class: a key code can be stored on a mouse event too, so readers
// look at class and kind first to know which fields matter.
CSceneKeyCode CSceneEvent::GetKeyCode() const { return GetValueInt32(kCSEventKeyCodeKey); }
void CSceneEvent::SetKeyCode(CSceneKeyCode code) { SetValue(kCSEventKeyCodeKey, int32_t(code)); }
CSceneModifiers CSceneEvent::GetKeyModifiers() const { return GetValueInt32(kCSEventKeyModifiersKey); }
void CSceneEvent::SetKeyModifiers(CSceneModifiers modifiers)
{
    SetValue(kCSEventKeyModifiersKey, int32_t(modifiers));
}

NPoint CSceneEvent::GetMouseLocation() const { return GetValuePoint(kCSEventMouseLocationKey); }
void CSceneEvent::SetMouseLocation(const NPoint& location) { SetValue(kCSEventMouseLocationKey, location); }
CSceneMouseButtons CSceneEvent::GetMouseButtons() const { return GetValueInt32(kCSEventMouseButtonsKey); }
void CSceneEvent::SetMouseButtons(CSceneMouseButtons buttons)
{
    SetValue(kCSEventMouseButtonsKey, int32_t(buttons));
}
int32_t CSceneEvent::GetMouseClicks() const { return GetValueInt32(kCSEventMouseClicksKey); }
void CSceneEvent::SetMouseClicks(int32_t clicks) { SetValue(kCSEventMouseClicksKey, int32_t(clicks)); }
NPoint CSceneEvent::GetMouseDelta() const { return GetValuePoint(kCSEventMouseDeltaKey); }
void CSceneEvent::SetMouseDelta(const NPoint& delta) { SetValue(kCSEventMouseDeltaKey, delta); }
NPoint CSceneEvent::GetScrollDelta() const { return GetValuePoint(kCSEventScrollDeltaKey); }
void CSceneEvent::SetScrollDelta(const NPoint& delta) { SetValue(kCSEventScrollDeltaKey, delta); }
NPoint CSceneEvent::GetWheelDelta() const { return GetValuePoint(kCSEventWheelDeltaKey); }
void CSceneEvent::SetWheelDelta(const NPoint& delta) { SetValue(kCSEventWheelDeltaKey, delta); }

CCanvas* CSceneEvent::GetCanvas() const
{
    NVariant value = GetValue(kCSEventCanvasKey);
    CCanvas* canvas = nullptr;
    // A stored value that cannot be read as a CCanvas pointer gives null, the same answer as a
    // stored null.
    return value.GetValue(canvas) ? canvas : nullptr;
}

void CSceneEvent::SetCanvas(CCanvas* canvas) { SetValue(kCSEventCanvasKey, canvas); }

// The class picks the branch, and the kind is range-checked before it indexes a name table. A kind
// of another class prints as a number: class 1 with kind 2 gives "kCSEventMouse/2 (unknown)".
NString CSceneEvent::Description() const
{
    static const char* const kKeyNames[] = {"kCSEventKeyUp", "kCSEventKeyDown", "kCSEventKeyModifiers"};
    // Both tables follow the numeric order of the kind constants; a reordered constant or name
    // would print the wrong label.
    static const char* const kMouseNames[] = {
        "kCSEventMouseUp",      "kCSEventMouseDown",       "kCSEventMouseMoved",
        "kCSEventMouseDragged", "kCSEventMouseDragCancel", "kCSEventMouseEntered",
        "kCSEventMouseExited",  "kCSEventMouseScroll",     "kCSEventMouseWheel"};

    CSceneEventClass eventClass = GetClass();
    CSceneEventKind kind = GetKind();
    NString text, format;

    switch (eventClass)
    {
    case kCSEventKeyboard:
        if (kind >= kCSEventKeyUp && kind <= kCSEventKeyModifiers)
        {
            // The name is joined into the format first and the numbers are filled in by the next
            // call, so a name must not contain a percent sign.
            format = NString("kCSEventKeyboard/") + kKeyNames[kind] + " (key=%ld; modifiers=%ld)";
            text.Format(format, GetKeyCode(), GetKeyModifiers());
        }
        else
            text.Format("kCSEventKeyboard/%ld (unknown)", kind);
        break;

    case kCSEventMouse:
        if (kind >= kCSEventMouseUp && kind <= kCSEventMouseWheel)
        {
            NPoint pos = GetMouseLocation(), delta = GetMouseDelta();
            // Mouse kinds start at 3, so the first one is subtracted to get the index:
            // kCSEventMouseMoved is 5 and picks entry 2. The bracket stays open here because
            // scroll and wheel events add one more pair before closing it.
            format = NString("kCSEventMouse/") + kMouseNames[kind - kCSEventMouseUp] +
                     " (pos=%g,%g; buttons=%ld; clicks=%ld; delta=%g,%g";
            NPoint extra;
            if (kind == kCSEventMouseScroll)
            {
                format += "; scroll=%g,%g)";
                extra = GetScrollDelta();
            }
            else if (kind == kCSEventMouseWheel)
            {
                format += "; wheel=%g,%g)";
                extra = GetWheelDelta();
            }
            else
                format += ")";
            // The extra pair is passed for every mouse kind; for kinds other than scroll and wheel
            // it is unset and the format has no place for it.
            text.Format(format, double(pos.x), double(pos.y), GetMouseButtons(), GetMouseClicks(),
                        double(delta.x), double(delta.y), double(extra.x), double(extra.y));
        }
        else
            text.Format("kCSEventMouse/%ld (unknown)", kind);
        break;

    case kCSEventView:
        if (kind == kCSEventViewDraw)
            text.Format("kCSEventView/kCSEventViewDraw (canvas=%p)", static_cast<const void*>(GetCanvas()));
        else
            text.Format("kCSEventView/%ld (unknown)", kind);
        break;

    // An unknown class prints both numbers, so class 7 with kind 1 reads "7/1 (unknown)".
    default:
        text.Format("%ld/%ld (unknown)", eventClass, kind);
        break;
    }
    return text;
}
