// A short note placed at a coordinate on the map: a kind, a title text and a
// detail text. Every setter announces the change, changed or not; the
// destructor announces the removal before the broadcaster goes.
#pragma once

#include "CCoordinate.h"
#include "NBroadcaster.h"
#include "NString.h"

#include <cstdint>

inline constexpr NBroadcastMsg kMsgAnnotationModified = 'mamo'; // the annotation
inline constexpr NBroadcastMsg kMsgAnnotationRemoved = 'marm';  // the annotation

class CMapAnnotation : public NBroadcaster
{
public:
    explicit CMapAnnotation(int32_t kind = 0) : mKind(kind) {}
    CMapAnnotation(const CMapAnnotation&) = delete;
    CMapAnnotation& operator=(const CMapAnnotation&) = delete;

    // Sends 'marm' with itself.
    ~CMapAnnotation() override;

    int32_t GetKind() const { return mKind; }
    CCoordinate GetCoordinate() const { return mCoordinate; }
    NString GetText() const { return mText; }
    NString GetDetail() const { return mDetail; }

    // Each stores the value and sends 'mamo' with the annotation.
    void SetKind(int32_t kind);
    void SetCoordinate(const CCoordinate& coordinate);
    void SetText(const NString& text);
    void SetDetail(const NString& detail);

private:
    void Modified();

    int32_t mKind;
    CCoordinate mCoordinate;
    NString mText;
    NString mDetail;
};
