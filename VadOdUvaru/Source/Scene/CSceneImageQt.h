// A scene image for the Qt back end. It may be made on any thread, so it
// keeps a QImage and makes its pixmap on the GUI thread when first painted.
#pragma once

#include "CImage.h"
#include "CSceneImage.h"

#include <QImage>
#include <QPixmap>

#include <mutex>

class CSceneImageQt : public CSceneImage
{
public:
    explicit CSceneImageQt(const CImage& image);

    bool IsValid() const override { return !mImage.isNull(); }
    NRectangle GetBounds() const override;

    // The pixmap, made on first use; GUI thread only.
    QPixmap GetPixmap() const;

    const QImage& GetQImage() const { return mImage; }

private:
    QImage mImage;
    mutable std::mutex mLock;
    mutable QPixmap mPixmap;
};
