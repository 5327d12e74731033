// Coordinate entry in the user's coordinate format (decimal degrees,
// degrees and minutes, degrees, minutes and seconds, or a British National
// Grid reference): two rows of caption, fields and unit labels that the
// owner lays out, text converted through the shared unit converter, and the
// coordinate handed to the owner when the focus leaves the editor.
#pragma once

#include "CPositionEditorDelegate.h"
#include "CUnitConverter.h"
#include "CWidget.h"

#include <map>

class CPositionEditor : public CWidget
{
    Q_OBJECT

public:
    explicit CPositionEditor(CPositionEditorDelegate* delegate, QWidget* parent = nullptr);
    ~CPositionEditor() override;

    // Shows the delegate's coordinate, laying the widgets out again when
    // the format changed or when forced.
    void Refresh(bool force);

    // Parses the fields; a changed coordinate goes to the delegate (its
    // result is returned). Nothing typed since the coordinate was shown, or
    // the texts of the delegate's coordinate as it is now, commit nothing.
    // An unreadable or out-of-range text gives false and, with restore, the
    // fields show the delegate's coordinate again.
    bool Commit(bool restore);

    // The format the widgets are captioned for.
    NOSType GetFormat() const { return mFormat; }
    const PositionEditorParts& GetParts() const { return mParts; }
    CUnitConverter* GetUnitConverter() const { return mConverter; }

    // The eight field texts, and showing a coordinate in them.
    CoordinateTextParts GetFieldTexts() const;
    void ShowCoordinate(const CCoordinate& coordinate);

    // The texts of a coordinate in the current format; the coordinate is
    // remembered as the one behind these texts (the last shown wins).
    CoordinateTextParts FormatParts(const CCoordinate& coordinate);
    // The coordinate of the texts: the remembered one when the texts are
    // those shown, else parsed. False for texts that do not read or give a
    // latitude beyond 90 or a longitude beyond 180 degrees.
    bool ParseParts(const CoordinateTextParts& texts, CCoordinate& coordinate) const;

    // True when one of the eight fields has the keyboard focus.
    bool HasFieldFocus() const;
    bool IsField(const QWidget* widget) const;
    // True when the user typed in a field since the coordinate was shown.
    bool IsEdited() const { return mEdited; }

public slots:
    void EditorChanged();
    void EditorFinished();
    // The focus left the fields for a widget outside them: commit. (A field
    // that was not changed reports no finished edit when it loses focus.)
    void FocusChanged(QWidget* old, QWidget* now);

private:
    struct TextsLess
    {
        bool operator()(const CoordinateTextParts& a, const CoordinateTextParts& b) const;
    };

    void BuildRow(PositionEditorRow& row, const char* hemispherePattern);
    void UpdateLayout(bool force);
    void UpdateCaptions();

    CPositionEditorDelegate* mDelegate;
    CUnitConverter* mConverter;
    NOSType mFormat;
    std::map<CoordinateTextParts, CCoordinate, TextsLess> mTextCache;
    PositionEditorParts mParts;
    bool mEdited = false;
};
