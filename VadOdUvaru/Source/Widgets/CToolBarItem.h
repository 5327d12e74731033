// A labelled item for tool bars that show custom widgets: an image widget
// (any widget) over a small label.
#pragma once

#include "CWidget.h"
#include "NString.h"

class CLabel;
class QGridLayout;

class CToolBarItem : public CWidget
{
    Q_OBJECT

public:
    explicit CToolBarItem(QWidget* parent = nullptr);
    ~CToolBarItem() override = default;

    void SetLabel(const NString& label);
    NString GetLabel() const;

    // The old image widget loses its parent and is deleted; the new one goes
    // into the image container.
    void SetImageWidget(QWidget* widget);
    QWidget* GetImageWidget() const { return mImageWidget; }

    CLabel* GetLabelWidget() const { return mLabel; }

private:
    CLabel* mLabel;
    QWidget* mImageWidget;
    CWidget* mImageContainer;
    QGridLayout* mImageLayout;
};
