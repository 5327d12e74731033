// The library's push button: runs its action when clicked and takes one of
// four looks (kinds 0 to 3) given by style sheets; kind 0 is Qt's own look
// with the focus frame, and any kind outside 0 to 3 acts as kind 0.
#pragma once

#include "ActionFunctor.h"
#include "CAbstractWidget.h"
#include "NString.h"

#include <QPushButton>

using CPushButtonKind = int32_t;
inline constexpr CPushButtonKind kCPushButtonDefault = 0;
inline constexpr CPushButtonKind kCPushButtonRounded = 1;
inline constexpr CPushButtonKind kCPushButtonSquare = 2;
inline constexpr CPushButtonKind kCPushButtonSmall = 3;

class CPushButton : public QPushButton, public CAbstractWidget
{
    Q_OBJECT

public:
    CPushButton(const NString& title, CPushButtonKind kind, QWidget* parent = nullptr);
    explicit CPushButton(QWidget* parent = nullptr);
    ~CPushButton() override = default;

    void SetButtonKind(CPushButtonKind kind);
    CPushButtonKind GetButtonKind() const { return mKind; }

    void SetTitle(const NString& title);
    NString GetTitle() const;

    void SetAction(const ActionFunctor& action) { mAction = action; }
    const ActionFunctor& GetAction() const { return mAction; }

    // Whether the style draws the keyboard focus frame (repaints).
    void SetFocusFrame(bool focusFrame);
    bool HasFocusFrame() const { return mFocusFrame; }

    // The style sheet of a kind (kinds outside 1 to 3 give kind 0's), built
    // once per kind.
    static const QString& GetKindStyleSheet(CPushButtonKind kind);

public slots:
    // Runs the action when one is set.
    void PerformAction();

private:
    void Initialise(CPushButtonKind kind);

    CPushButtonKind mKind = kCPushButtonDefault;
    ActionFunctor mAction;
    bool mFocusFrame = false;
};
