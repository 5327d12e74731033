// The mix-in of the library's layouts: margin and spacing helpers acting on
// the QLayout it is mixed into.
#pragma once

class QLayout;

class CAbstractLayout
{
public:
    virtual ~CAbstractLayout() = default;

    // Margins and spacing 0.
    void SetMargins();

    // Adds to the current margins.
    void AddMargins(int left, int top, int right, int bottom);

    // Adds x to the left and right margins and y to the top and bottom.
    void SetMarginsXY(int x, int y);

protected:
    // The layout this mix-in belongs to.
    virtual QLayout* GetLayout() = 0;
};
