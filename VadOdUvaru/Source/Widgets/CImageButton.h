// A button drawn from a normal, a disabled and a pressed image. A missing
// pressed image is made once from the normal one darkened, a missing
// disabled image from it lightened; without any image the button paints
// opaque red.
#pragma once

#include "CAbstractWidget.h"
#include "CImageQt.h"

#include <QAbstractButton>

class CImageButton : public QAbstractButton, public CAbstractWidget
{
    Q_OBJECT

public:
    explicit CImageButton(QWidget* parent = nullptr);
    CImageButton(const QImage& normal, QWidget* parent = nullptr);
    ~CImageButton() override = default;

    void SetNormalImage(const QImage& image);
    void SetDisabledImage(const QImage& image);
    void SetPressedImage(const QImage& image);
    const CImageQt& GetNormalImage() const { return mNormal; }
    const CImageQt& GetDisabledImage() const { return mDisabled; }
    const CImageQt& GetPressedImage() const { return mPressed; }

    QSize sizeHint() const override;

    // A copy of the image with the colour laid over its opaque pixels; a
    // null image gives a null copy.
    static QImage TintImage(const QImage& image, const QColor& tint);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CImageQt mNormal;
    CImageQt mDisabled;
    CImageQt mPressed;
};
