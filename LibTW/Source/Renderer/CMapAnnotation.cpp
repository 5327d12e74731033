/*
 * Stores each new value first and then broadcasts, so a listener that reads the annotation gets
 * the new value.
 */
#include "CMapAnnotation.h"

// Listeners can still read the fields during this call.
CMapAnnotation::~CMapAnnotation() { BroadcastMessage(kMsgAnnotationRemoved, this); }

void CMapAnnotation::Modified() { BroadcastMessage(kMsgAnnotationModified, this); }

void CMapAnnotation::SetKind(int32_t kind)
{
    mKind = kind;
    Modified();
}

void CMapAnnotation::SetCoordinate(const CCoordinate& coordinate)
{
    mCoordinate = coordinate;
    Modified();
}

void CMapAnnotation::SetText(const NString& text)
{
    mText = text;
    Modified();
}

void CMapAnnotation::SetDetail(const NString& detail)
{
    mDetail = detail;
    Modified();
}
