// The mix-in of window-modal sheets: a sheet attaches itself to the window of
// the library it was made for while it is shown.
#pragma once

class CAbstractWindow;
class QWidget;

class CAbstractSheet
{
public:
    // The owner window is the widget when it is a window of this library,
    // else none.
    explicit CAbstractSheet(QWidget* widget);

    // Detaches from the owner window when still attached.
    virtual ~CAbstractSheet();

    CAbstractSheet(const CAbstractSheet&) = delete;
    CAbstractSheet& operator=(const CAbstractSheet&) = delete;

    // Makes this the owner window's sheet, or none; nothing without an owner.
    virtual void AttachToWindow();
    virtual void DetachFromWindow();

    CAbstractWindow* GetOwnerWindow() const { return mOwnerWindow; }

private:
    friend class CAbstractWindow;

    CAbstractWindow* mOwnerWindow = nullptr;
};
