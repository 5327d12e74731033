// A colour button. Clicking it opens the one colour dialog of the process
// for this picker (taking it from another picker, whose colour stays);
// changes in the dialog update the colour, and when the dialog closes the
// picker keeps the dialog's colour (accepted) or its colour from before
// (cancelled), emitting PickedColor either way.
#pragma once

#include "CPushButton.h"
#include "NColor.h"

#include <QColor>
#include <QPointer>

class QColorDialog;

class CColorPicker : public CPushButton
{
    Q_OBJECT

public:
    explicit CColorPicker(QWidget* parent = nullptr);
    ~CColorPicker() override;

    void SetColor(const NColor& color);
    const NColor& GetColor() const { return mColor; }

    void SetShowAlpha(bool showAlpha);
    bool GetShowAlpha() const { return mShowAlpha; }

    QSize sizeHint() const override { return QSize(44, 23); }

    // The shared dialog (made on first use) and the picker that owns it.
    static QColorDialog* GetColorDialog();
    static CColorPicker* GetDialogOwner();

signals:
    void UpdatedColor(const NColor& color);
    void PickedColor(const NColor& color);

public slots:
    void CommandShowPicker();
    void PickerUpdated(const QColor& color);
    void PickerFinished(int result);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ReleaseDialog();
    void UpdateDialog();

    NColor mColor = NColor(1.0f, 1.0f, 1.0f, 1.0f);
    NColor mColorBefore = NColor(1.0f, 1.0f, 1.0f, 1.0f);
    bool mShowAlpha = true;
};
