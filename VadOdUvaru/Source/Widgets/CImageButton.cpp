/*
 * Paints the image for the button's state, scaled to the widget's rectangle. A missing state image
 * is made during painting by tinting the normal one, and is kept for later paints. Being pressed
 * is tested before being disabled.
 */
#include "CImageButton.h"

#include <QPainter>

CImageButton::CImageButton(QWidget* parent) : QAbstractButton(parent) {}

CImageButton::CImageButton(const QImage& normal, QWidget* parent) : QAbstractButton(parent), mNormal(normal)
{
}

void CImageButton::SetNormalImage(const QImage& image)
{
    mNormal = CImageQt(image);
    // The size hint is the normal image's size, so the layout must be told.
    updateGeometry();
    update();
}

void CImageButton::SetDisabledImage(const QImage& image)
{
    mDisabled = CImageQt(image);
    update();
}

void CImageButton::SetPressedImage(const QImage& image)
{
    mPressed = CImageQt(image);
    update();
}

QSize CImageButton::sizeHint() const { return mNormal.size(); }

QImage CImageButton::TintImage(const QImage& image, const QColor& tint)
{
    if (image.isNull())
        return QImage();
    QImage copy = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&copy);
    // Keeps the alpha of the copy, so transparent pixels stay transparent under the tint.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(copy.rect(), tint);
    return copy;
}

void CImageButton::paintEvent(QPaintEvent*)
{
    const CImageQt* image = &mNormal;
    if (isDown())
    {
        if (mPressed.isNull())
            mPressed = CImageQt(TintImage(mNormal, QColor(0, 0, 0, 77)));
        image = &mPressed;
    }
    else if (!isEnabled())
    {
        if (mDisabled.isNull())
            mDisabled = CImageQt(TintImage(mNormal, QColor(255, 255, 255, 128)));
        image = &mDisabled;
    }

    QPainter painter(this);
    // Tinting a null image gives null, so this also covers the other two states.
    if (image->isNull())
        painter.fillRect(rect(), QColor(255, 0, 0));
    else
        painter.drawImage(rect(), *image);
}
