#include "CToolBarItem.h"

#include "BarLabelStyle.h"
#include "CGradientWidget.h"
#include "CLabel.h"

#include <QGridLayout>
#include <QVBoxLayout>

CToolBarItem::CToolBarItem(QWidget* parent)
    : CWidget(parent), mLabel(new CLabel(this)), mImageWidget(nullptr), mImageContainer(new CWidget(this)),
      mImageLayout(new QGridLayout(mImageContainer))
{
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(11);
    mImageContainer->setFixedHeight(32);
    layout->addWidget(mImageContainer);
    layout->addSpacing(1);
    layout->addWidget(mLabel);

    mImageLayout->setContentsMargins(0, 0, 0, 0);

    SetBarLabelStyle(mLabel, 0.1f);

    // A small gradient square stands in until an image widget is given.
    CGradientWidget* placeholder = new CGradientWidget();
    placeholder->setFixedSize(10, 10);
    placeholder->SetGradient(kCGradientAllParts,
                             QGradientStops{{0.0, QColor(250, 250, 250)}, {1.0, QColor(190, 190, 190)}});
    SetImageWidget(placeholder);
}

void CToolBarItem::SetLabel(const NString& label) { mLabel->SetText(label); }

NString CToolBarItem::GetLabel() const { return mLabel->GetText(); }

void CToolBarItem::SetImageWidget(QWidget* widget)
{
    if (widget == mImageWidget)
        return;
    if (mImageWidget != nullptr)
    {
        mImageLayout->removeWidget(mImageWidget);
        mImageWidget->setParent(nullptr);
        delete mImageWidget;
    }
    mImageWidget = widget;
    if (widget != nullptr)
        mImageLayout->addWidget(widget, 0, 0, Qt::AlignCenter);
}
