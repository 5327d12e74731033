// One input or drawing request delivered to a scene view: a property store
// whose values are the event's class, kind and fields under fixed keys.
#pragma once

#include "NPropertyStore.h"

#include "NPoint.h"
#include "NString.h"

#include <cstdint>

class CCanvas;

using CSceneEventClass = int32_t;
using CSceneEventKind = int32_t;
using CSceneKeyCode = int32_t;
using CSceneModifiers = int32_t;
using CSceneMouseButtons = int32_t;

// The class and the kind must agree: HandleEvent and Description look at the class first and then
// accept only the kinds that belong to it.
inline constexpr CSceneEventClass kCSEventKeyboard = 0;
inline constexpr CSceneEventClass kCSEventMouse = 1;
inline constexpr CSceneEventClass kCSEventView = 2;

// Kinds are numbered in one run across all classes. The keyboard kinds stay contiguous from 0
// because Description uses the value directly as a table index.
inline constexpr CSceneEventKind kCSEventKeyUp = 0;
inline constexpr CSceneEventKind kCSEventKeyDown = 1;
inline constexpr CSceneEventKind kCSEventKeyModifiers = 2;
// The mouse kinds also stay contiguous, 3 to 11: Description subtracts this first one, so
// kCSEventMouseWheel gives 11 - 3 = 8, the last of its nine names. A new mouse kind needs a name
// there and a case in HandleEvent.
inline constexpr CSceneEventKind kCSEventMouseUp = 3;
inline constexpr CSceneEventKind kCSEventMouseDown = 4;
inline constexpr CSceneEventKind kCSEventMouseMoved = 5;
inline constexpr CSceneEventKind kCSEventMouseDragged = 6;
inline constexpr CSceneEventKind kCSEventMouseDragCancel = 7;
inline constexpr CSceneEventKind kCSEventMouseEntered = 8;
inline constexpr CSceneEventKind kCSEventMouseExited = 9;
inline constexpr CSceneEventKind kCSEventMouseScroll = 10;
inline constexpr CSceneEventKind kCSEventMouseWheel = 11;
inline constexpr CSceneEventKind kCSEventViewDraw = 12;
inline constexpr CSceneEventKind kCSEventViewContextMenu = 13;

// The values skip from 3 to 5, so they do not serve as a table index.
inline constexpr CSceneKeyCode kCSKeyOther = 0;
inline constexpr CSceneKeyCode kCSKeyEscape = 1;
inline constexpr CSceneKeyCode kCSKeyBackspace = 2;
inline constexpr CSceneKeyCode kCSKeyDelete = 3;
inline constexpr CSceneKeyCode kCSKeyReturn = 5;
inline constexpr CSceneKeyCode kCSKeyEnter = 6;

// Single bits, combined with a bitwise or: Shift with Control is 1 | 4 = 5.
inline constexpr CSceneModifiers kCSModifierShift = 1;
inline constexpr CSceneModifiers kCSModifierAlt = 2;
inline constexpr CSceneModifiers kCSModifierControl = 4;
inline constexpr CSceneModifiers kCSModifierMeta = 8;

// Bits as well, so one value can hold several buttons: left and right together are 3.
inline constexpr CSceneMouseButtons kCSMouseLeft = 1;
inline constexpr CSceneMouseButtons kCSMouseRight = 2;
inline constexpr CSceneMouseButtons kCSMouseMiddle = 4;

// The keys of the event's values; the asterisks are part of the keys.
extern const NString kCSEventClassKey;        // "class"
extern const NString kCSEventKindKey;         // "kind"
extern const NString kCSEventKeyCodeKey;      // "key*code"
extern const NString kCSEventKeyModifiersKey; // "key*modifiers"
// The location and the three deltas are NPoint values, buttons and clicks are int32_t, and the
// canvas is a CCanvas pointer. Code that writes to the store directly must use the type that the
// matching getter reads.
extern const NString kCSEventMouseLocationKey;
extern const NString kCSEventMouseButtonsKey;
extern const NString kCSEventMouseClicksKey;
extern const NString kCSEventMouseDeltaKey;
extern const NString kCSEventScrollDeltaKey;
extern const NString kCSEventWheelDeltaKey;
extern const NString kCSEventCanvasKey;

// Adds no data members to the store, so a value set under a key and one set through the accessor
// are the same value.
class CSceneEvent : public NPropertyStore
{
public:
    // Sets neither class nor kind; call SetClass and SetKind before the event is routed.
    CSceneEvent() = default;
    CSceneEvent(CSceneEventClass eventClass, CSceneEventKind kind);
    CSceneEvent(const CSceneEvent&) = delete;
    CSceneEvent& operator=(const CSceneEvent&) = delete;
    ~CSceneEvent() override = default;

    // True when the event carries a class value.
    bool IsClass() const;

    CSceneEventClass GetClass() const;
    void SetClass(CSceneEventClass eventClass);
    CSceneEventKind GetKind() const;
    void SetKind(CSceneEventKind kind);

    CSceneKeyCode GetKeyCode() const;
    void SetKeyCode(CSceneKeyCode code);
    CSceneModifiers GetKeyModifiers() const;
    void SetKeyModifiers(CSceneModifiers modifiers);

    NPoint GetMouseLocation() const;
    void SetMouseLocation(const NPoint& location);
    CSceneMouseButtons GetMouseButtons() const;
    void SetMouseButtons(CSceneMouseButtons buttons);
    int32_t GetMouseClicks() const;
    void SetMouseClicks(int32_t clicks);
    NPoint GetMouseDelta() const;
    void SetMouseDelta(const NPoint& delta);
    // Kept under its own key, apart from the mouse delta. Description shows it only for
    // kCSEventMouseScroll, and the wheel delta only for kCSEventMouseWheel.
    NPoint GetScrollDelta() const;
    void SetScrollDelta(const NPoint& delta);
    NPoint GetWheelDelta() const;
    void SetWheelDelta(const NPoint& delta);

    // Null when no canvas pointer is stored.
    CCanvas* GetCanvas() const;
    // Needed before a draw event is delivered: CSceneView::HandleViewDraw answers kNErrNotHandled
    // when the canvas is null.
    void SetCanvas(CCanvas* canvas);

    // The event as one line of text, for diagnostics.
    NString Description() const;
};
