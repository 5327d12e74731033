// The owner's side of a position editor: it supplies and stores the edited
// coordinate, hears of every keystroke and places the editor's widgets in
// the editor's grid for the editor's current coordinate format.
#pragma once

#include "CCoordinate.h"

class CLabel;
class CLineEdit;
class CPositionEditor;
class QGridLayout;

// One row of a position editor: latitude (first) or longitude (second), or
// for a grid reference letters, easting and northing in the first row.
struct PositionEditorRow
{
    CLabel* caption = nullptr;
    CLabel* degreesUnit = nullptr;
    CLabel* minutesUnit = nullptr;
    CLabel* secondsUnit = nullptr;
    CLineEdit* degrees = nullptr;
    CLineEdit* minutes = nullptr;
    CLineEdit* seconds = nullptr;
    CLineEdit* hemisphere = nullptr;
};

// The grid of a position editor and its sixteen widgets.
struct PositionEditorParts
{
    QGridLayout* grid = nullptr;
    PositionEditorRow first;
    PositionEditorRow second;
};

class CPositionEditorDelegate
{
public:
    virtual ~CPositionEditorDelegate() = default;

    // The coordinate being edited.
    virtual CCoordinate GetPosition(CPositionEditor* editor) = 0;
    // Stores a changed coordinate; the result is the commit's.
    virtual bool SetPosition(CPositionEditor* editor, const CCoordinate& coordinate) = 0;
    // The user changed the text of a field.
    virtual void PositionEdited(CPositionEditor* editor) = 0;
    // Adds the wanted widgets to the emptied grid for editor->GetFormat().
    virtual void LayoutPosition(CPositionEditor* editor, const PositionEditorParts& parts) = 0;
};
