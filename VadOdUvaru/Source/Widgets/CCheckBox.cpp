/*
 * AttachLabel moves the box into a container beside the label and connects the label's signals to
 * the slots here, which read the label's state and carry it over to the box. Enabling goes the
 * other way, from the box to the label.
 */
#include "CCheckBox.h"

#include "CHBoxLayout.h"
#include "CLabel.h"
#include "CWidget.h"
#include "QtConversions.h"

CCheckBox::CCheckBox(const NString& title, QWidget* parent) : QCheckBox(ToQString(title), parent)
{
    setCursor(Qt::ArrowCursor);
}

CCheckBox::CCheckBox(QWidget* parent) : QCheckBox(parent) { setCursor(Qt::ArrowCursor); }

CWidget* CCheckBox::AttachLabel(CLabel* label)
{
    if (mContainer != nullptr)
    {
        // Box and label are children of the old container and must leave it before the delete,
        // which would destroy them too.
        setParent(mContainer->parentWidget());
        if (mLabel != nullptr && mLabel->parent() == mContainer)
            mLabel->setParent(nullptr);
        delete mContainer;
        mContainer = nullptr;
    }
    // Also needed when the same label is attached again: doubled connections would toggle the box
    // twice per click.
    if (mLabel != nullptr)
        disconnect(mLabel, nullptr, this, nullptr);
    mLabel = label;

    mContainer = new CWidget(parentWidget());
    auto* layout = new CHBoxLayout(mContainer);
    layout->SetMargins();
    layout->setSpacing(8);
    layout->addWidget(this);
    if (label != nullptr)
    {
        layout->addWidget(label);
        connect(label, &CLabel::pressed, this, &CCheckBox::LabelPressed);
        connect(label, &CLabel::released, this, &CCheckBox::LabelPressed);
        connect(label, &CLabel::clicked, this, &CCheckBox::LabelClicked);
        connect(label, &CLabel::mouseEnter, this, &CCheckBox::LabelMoused);
        connect(label, &CLabel::mouseLeave, this, &CCheckBox::LabelMoused);
        label->setEnabled(isEnabled());
    }
    layout->addStretch();
    return mContainer;
}

void CCheckBox::setEnabled(bool enabled)
{
    QCheckBox::setEnabled(enabled);
    if (mLabel != nullptr)
        mLabel->setEnabled(enabled);
}

void CCheckBox::LabelPressed() { setDown(mLabel != nullptr && mLabel->IsPressed()); }

void CCheckBox::LabelMoused()
{
    // Dragging off the held label releases the box and dragging back presses it; mere hovering
    // changes nothing.
    if (mLabel != nullptr && mLabel->IsPressed())
        setDown(mLabel->IsMouseInside());
}

void CCheckBox::LabelClicked()
{
    if (!isEnabled())
        return;
    setDown(false);
    // setChecked emits toggled but not clicked, so clicked is emitted by hand, as for a click on
    // the box itself.
    setChecked(!isChecked());
    emit clicked(isChecked());
}
