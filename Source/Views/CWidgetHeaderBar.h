// A titled gradient bar in one of three looks: 0 a light grey bar 24 high
// with a small bold title, 1 a blue bar 28 high with a large white title,
// 2 a grey bar 28 high with a large title.
#pragma once

#include "CWidget.h"
#include "NString.h"

#include <cstdint>

class CGradientWidget;
class CLabel;

class CWidgetHeaderBar : public CWidget
{
    Q_OBJECT

public:
    explicit CWidgetHeaderBar(QWidget* parent = nullptr);
    ~CWidgetHeaderBar() override;

    void SetTitle(const NString& title);
    NString GetTitle() const;

    // 0, 1 or 2; other values are ignored.
    void SetStyle(int32_t style);
    int32_t GetStyle() const { return mStyle; }

    CGradientWidget* GetGradientWidget() const { return mGradient; }
    CLabel* GetLabel() const { return mLabel; }

private:
    CGradientWidget* mGradient;
    CLabel* mLabel;
    int32_t mStyle = -1;
};
