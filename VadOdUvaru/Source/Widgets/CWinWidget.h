// The host of a native child window. Nothing on this platform makes native
// child windows, so the host keeps a native window id for the classes that
// would create one and otherwise behaves as a plain widget.
#pragma once

#include "CWidget.h"

class CWinWidget : public CWidget
{
    Q_OBJECT

public:
    explicit CWinWidget(QWidget* parent = nullptr);
    ~CWinWidget() override = default;

    // Makes the native child window, given the parent's native id; the base
    // makes none (0).
    virtual WId CreateWindow(WId parent);

    // A window the host did not create is never destroyed by it.
    void SetWindow(WId window);
    WId GetWindow() const { return mWindow; }
    bool OwnsWindow() const { return mOwnsWindow; }

protected:
    bool event(QEvent* event) override;

private:
    bool mOwnsWindow = false;
    WId mWindow = 0;
};
