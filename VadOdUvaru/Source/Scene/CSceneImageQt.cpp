/*
 * Converts the pixels in the constructor; the lock spans the pixmap's test and creation, so it is
 * made once and then shared.
 */
#include "CSceneImageQt.h"

#include "CImageQt.h"

CSceneImageQt::CSceneImageQt(const CImage& image) : mImage(CImageQt::ToImage(image)) {}

NRectangle CSceneImageQt::GetBounds() const
{
    return NRectangle(float(mImage.width()), float(mImage.height()));
}

QPixmap CSceneImageQt::GetPixmap() const
{
    std::lock_guard<std::mutex> guard(mLock);
    if (mPixmap.isNull() && !mImage.isNull())
        mPixmap = QPixmap::fromImage(mImage);
    return mPixmap;
}
