// A library object with a place on the map: a bounding rectangle, text
// matching for searches and filters, and geometry-change reporting ('fmov').
#pragma once

#include "CCoordinateRect.h"
#include "CLibraryObject.h"

// Sent by GeometryChanged; argument the feature (as a CLibraryObject).
inline constexpr NBroadcastMsg kMsgFeatureMoved = 'fmov';
// Sent when segments are removed: the feature's undo history is stale.
inline constexpr NBroadcastMsg kMsgFeatureUndoInvalid = 'fund';

class CFeature : public CLibraryObject
{
public:
    explicit CFeature(int32_t classCode) : CLibraryObject(classCode) {}
    ~CFeature() override = default;

    CCoordinateRect GetBounds() const;
    void SetBounds(const CCoordinateRect& bounds);

    // True for an empty text, or when the name, description, url or the
    // name of the feature's symbol contains it, ignoring case.
    virtual bool MatchesText(const NString& text) const;
    // MarkModified, then 'fmov'.
    virtual void GeometryChanged();

    // The base copy and the bounds.
    void CopyAttributes(const CLibraryObject* other) override;

private:
    CCoordinateRect mBounds;
};
