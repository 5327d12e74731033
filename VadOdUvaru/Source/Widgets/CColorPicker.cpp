/*
 * All pickers share one dialog, and gOwner tells which of them it currently serves. Opening
 * connects the dialog to the new owner and loads its colour; changes then flow through
 * PickerUpdated into SetColor, and closing ends in PickerFinished, which gives the dialog up. Both
 * globals are QPointers, so they turn null when their object is destroyed, and GetColorDialog then
 * makes a new dialog.
 */
#include "CColorPicker.h"

#include "QtConversions.h"

#include <QColorDialog>
#include <QPainter>

namespace
{
QPointer<QColorDialog> gDialog;
QPointer<CColorPicker> gOwner;
} // namespace

CColorPicker::CColorPicker(QWidget* parent) : CPushButton(parent)
{
    setFixedSize(44, 23);
    connect(this, &QAbstractButton::clicked, this, &CColorPicker::CommandShowPicker);
}

CColorPicker::~CColorPicker()
{
    // Only the owner may hide the dialog; another picker's end must not close it.
    if (gOwner == this)
        ReleaseDialog();
}

QColorDialog* CColorPicker::GetColorDialog()
{
    if (gDialog.isNull())
        gDialog = new QColorDialog();
    return gDialog;
}

CColorPicker* CColorPicker::GetDialogOwner() { return gOwner; }

void CColorPicker::SetColor(const NColor& color)
{
    if (color == mColor)
        return;
    mColor = color;
    UpdateDialog();
    update();
}

void CColorPicker::SetShowAlpha(bool showAlpha)
{
    if (showAlpha == mShowAlpha)
        return;
    mShowAlpha = showAlpha;
    UpdateDialog();
    update();
}

void CColorPicker::UpdateDialog()
{
    if (gOwner != this || gDialog.isNull())
        return;
    // Without the blocker, setting the colour would come back through PickerUpdated as if the user
    // had chosen it.
    QSignalBlocker blocker(gDialog);
    gDialog->setOption(QColorDialog::ShowAlphaChannel, mShowAlpha);
    gDialog->setCurrentColor(ToQColor(mColor));
}

void CColorPicker::CommandShowPicker()
{
    QColorDialog* dialog = GetColorDialog();
    if (CColorPicker* previous = gOwner)
    {
        if (previous == this)
        {
            dialog->raise();
            return;
        }
        // The previous owner is cut off without a PickedColor signal and keeps the colour it last
        // showed.
        previous->setDown(false);
        disconnect(dialog, nullptr, previous, nullptr);
    }
    // Ownership comes before UpdateDialog, which ignores pickers that do not own the dialog. The
    // colour is saved before the dialog can change it, for a cancel.
    gOwner = this;
    setDown(true);
    mColorBefore = mColor;
    UpdateDialog();
    connect(dialog, &QColorDialog::currentColorChanged, this, &CColorPicker::PickerUpdated);
    connect(dialog, &QDialog::finished, this, &CColorPicker::PickerFinished);
    dialog->show();
    dialog->raise();
}

void CColorPicker::PickerUpdated(const QColor& color)
{
    SetColor(ToNColor(color));
    emit UpdatedColor(mColor);
}

void CColorPicker::PickerFinished(int result)
{
    const NColor color = result == QDialog::Accepted ? ToNColor(gDialog->currentColor()) : mColorBefore;
    // Released before SetColor, so the final colour is not written back to the dialog, and a
    // PickedColor handler finds the dialog free.
    ReleaseDialog();
    SetColor(color);
    emit PickedColor(mColor);
}

void CColorPicker::ReleaseDialog()
{
    if (!gDialog.isNull())
    {
        // Disconnected before hiding, so nothing the dialog emits while it hides reaches this
        // picker.
        disconnect(gDialog, nullptr, this, nullptr);
        gDialog->hide();
    }
    if (gOwner == this)
        gOwner = nullptr;
    setDown(false);
}

void CColorPicker::paintEvent(QPaintEvent* event)
{
    CPushButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // At 44 by 23 this spans x 5 to 37 and y 5 to 16. The outline adds one pixel at right and
    // bottom, leaving 5 free on each side.
    const QRect inner = rect().adjusted(5, 5, -6, -6);
    if (!isEnabled())
        painter.setOpacity(0.5);
    else if (!mColor.IsOpaque())
    {
        // Black and white halves under a translucent colour show how much it lets through.
        const QPolygon upper({inner.topLeft(), inner.topRight(), inner.bottomLeft()});
        const QPolygon lower({inner.topRight(), inner.bottomRight(), inner.bottomLeft()});
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawPolygon(upper);
        painter.setBrush(Qt::white);
        painter.drawPolygon(lower);
    }
    painter.setBrush(ToQColor(mColor));
    painter.setPen(QPen(QColor::fromRgbF(0.66f, 0.66f, 0.66f), 1));
    painter.drawRect(inner);
}
