// A check box with the arrow cursor that can take a label of its own: the
// label's clicks toggle the box and its presses show the box pressed.
#pragma once

#include "CAbstractWidget.h"
#include "NString.h"

#include <QCheckBox>

class CLabel;
class CWidget;

class CCheckBox : public QCheckBox, public CAbstractWidget
{
    Q_OBJECT

public:
    CCheckBox(const NString& title, QWidget* parent = nullptr);
    explicit CCheckBox(QWidget* parent = nullptr);
    ~CCheckBox() override = default;

    // Puts the box and the label side by side in a new container in the
    // box's parent (replacing an earlier one) and returns the container.
    CWidget* AttachLabel(CLabel* label);
    CLabel* GetLabel() const { return mLabel; }
    CWidget* GetContainer() const { return mContainer; }

    // Enables or disables the box together with its label.
    void SetEnabled(bool enabled) { setEnabled(enabled); }

public slots:
    void setEnabled(bool enabled);
    void LabelPressed();
    void LabelMoused();
    void LabelClicked();

private:
    CLabel* mLabel = nullptr;
    CWidget* mContainer = nullptr;
};
