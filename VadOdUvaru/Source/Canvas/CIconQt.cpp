/*
 * Registers the one pixmap for Selected too, as Qt would otherwise tint it.
 */
#include "CIconQt.h"

#include <QPixmap>

CIconQt::CIconQt(const CImageQt& image, bool normalOnly)
{
    QPixmap pixmap = QPixmap::fromImage(image);
    addPixmap(pixmap, QIcon::Normal, QIcon::Off);
    if (!normalOnly)
        addPixmap(pixmap, QIcon::Selected, QIcon::Off);
}
