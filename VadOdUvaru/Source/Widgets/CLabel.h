// A clickable label with a font style (font kind, alignment and elision)
// and a text shadow. A left press followed by a release inside emits
// clicked() and then released(); a release outside emits released() only;
// other buttons never click.
#pragma once

#include "CAbstractWidget.h"
#include "CCanvasShadow.h"
#include "CCanvasTextStyle.h"
#include "NString.h"

#include <QLabel>

class CLabel : public QLabel, public CAbstractWidget
{
    Q_OBJECT

public:
    CLabel(const NString& text, QWidget* parent = nullptr);
    CLabel(const QImage& image, QWidget* parent = nullptr);
    explicit CLabel(QWidget* parent = nullptr);
    ~CLabel() override = default;

    void SetText(const NString& text);
    NString GetText() const;

    // Shows the image as a pixmap.
    void SetImage(const QImage& image);

    // Stores the style, sets the font of its kind and the alignment of its
    // alignment kinds, and repaints.
    void SetFontStyle(const CCanvasTextStyle& style);
    const CCanvasTextStyle& GetFontStyle() const { return mFontStyle; }

    // Stores the shadow, makes its colour the palette's shadow colour and
    // repaints.
    void SetShadow(const CCanvasShadow& shadow);
    const CCanvasShadow& GetShadow() const { return mShadow; }

    // A left press that has not been released yet; the mouse over the label.
    bool IsPressed() const { return mPressed; }
    bool IsMouseInside() const { return mMouseInside; }

    QSize sizeHint() const override { return QLabel::sizeHint(); }

    // An eliding label can shrink below its text's width.
    QSize minimumSizeHint() const override;

signals:
    void pressed();
    void released();
    void clicked();
    void doubleClicked();
    void mouseEnter();
    void mouseLeave();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void Initialise();

    bool mPressed = false;
    bool mMouseInside = false;
    CCanvasTextStyle mFontStyle;
    CCanvasShadow mShadow;
};
