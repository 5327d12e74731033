// The mix-in of every widget of the library: undo through the enclosing
// window, palette colours, frames, draw states, layout painting, actions, tab
// order and float geometry. It acts on the QWidget it is mixed into (found
// by a cross-cast, so it works once the widget is constructed).
#pragma once

#include "NColor.h"
#include "NRectangle.h"
#include "NSize.h"
#include "NString.h"
#include "NUndoSource.h"

#include <QPalette>
#include <QPointer>

#include <functional>
#include <vector>

class QAction;
class QGridLayout;
class QObject;
class QWidget;

// Draw states: the looks of a widget.
using DrawState = int32_t;
inline constexpr DrawState kDrawStateActive = 0;   // enabled, window active
inline constexpr DrawState kDrawStateDisabled = 1; // disabled
inline constexpr DrawState kDrawStateInactive = 2; // enabled, window inactive

class CAbstractWidget : public NUndoSource
{
public:
    // Makes the event filter that paints a widget's layout outlines.
    using LayoutPainterFactory = std::function<QObject*(QWidget*)>;

    CAbstractWidget() = default;
    ~CAbstractWidget() override;

    // The undo manager of the enclosing top-level window when it is a window
    // of this library (the window itself); null otherwise.
    NUndoManager* GetUndoManager() const override;

    // One colour of the palette.
    NColor GetPaletteColor(QPalette::ColorGroup group, QPalette::ColorRole role) const;
    void SetPaletteColor(QPalette::ColorGroup group, QPalette::ColorRole role, const NColor& color);

    // One colour role of the palette, for all groups.
    void SetBackgroundColor(QPalette::ColorRole role, const NColor& color);

    // Sets the QFrame style (when the widget is a QFrame); a box shape also
    // sets the focus-rectangle attribute and paints the frame in grey 0.5.
    void SetFrameless(int frameStyle);

    // No frame (true) or a plain box (false).
    void SetFrameless(bool frameless);

    // Active, inactive or disabled.
    DrawState GetDrawState() const;

    // Paints the outlines of the widget's layouts (on) or stops (off).
    void SetLayoutPainting(bool paint);
    bool IsLayoutPainting() const { return !mLayoutPainter.isNull(); }
    static void SetLayoutPainterFactory(const LayoutPainterFactory& factory);

    // A new action with the title on the widget, whose triggered() goes to
    // the receiver's slot.
    QAction* AddAction(const NString& title, const QObject* receiver, const char* slot);

    // Chains the tab order through the widgets that take tab focus, in list
    // order; Tab from the last goes on to the window's next widget (back to
    // the first when the list holds every such widget of the window).
    void SetTabOrder(const std::vector<QWidget*>& widgets);

    // The same through a grid's widgets, row by row, then column by column.
    void SetTabOrderFromGrid(const QGridLayout* grid);

    NRectangle GetBounds() const;
    NSize GetSize() const;
    float GetWidth() const;
    float GetHeight() const;

    // The widget this mix-in belongs to (null during construction).
    QWidget* GetWidget() const;

private:
    QPointer<QObject> mLayoutPainter;
};
