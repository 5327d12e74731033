// The bar along the bottom of a document window: a centred status text
// between a left and a right group of widgets, the animated message bar over
// it and a painted gradient background. Dragging the bar moves the window.
#pragma once

#include "CWidget.h"
#include "NString.h"

#include <QPoint>
#include <QSize>

class CLabel;
class CMessageBar;
class QVBoxLayout;

class CStatusBar : public CWidget
{
    Q_OBJECT

public:
    explicit CStatusBar(QWidget* parent = nullptr);
    ~CStatusBar() override;

    QSize sizeHint() const override { return QSize(100, 27); }

    // Queues a notice on the message bar (kinds 0 green, 1 blue, 2 red).
    void ShowMessage(const NString& text, int32_t kind);

    NString GetText() const;
    void SetText(const NString& text);

    // The previous widget leaves its group unparented (not deleted) and is
    // returned; the new one (or none) takes its place.
    QWidget* SetLeftWidget(QWidget* widget);
    QWidget* SetRightWidget(QWidget* widget);
    QWidget* GetLeftWidget() const { return mLeftWidget; }
    QWidget* GetRightWidget() const { return mRightWidget; }

    // The widget placed in the bar (its right group) and its replacement.
    QWidget* GetWidget() const { return GetRightWidget(); }
    QWidget* ReplaceWidget(QWidget* widget) { return SetRightWidget(widget); }

    CMessageBar* GetMessageBar() const { return mMessageBar; }
    CLabel* GetStatusLabel() const { return mStatusLabel; }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* ReplaceGroupWidget(QVBoxLayout* group, QWidget*& slot, QWidget* widget, Qt::Alignment alignment);

    QWidget* mBackground;
    CMessageBar* mMessageBar;
    QWidget* mLeftWidget;
    QWidget* mRightWidget;
    CLabel* mStatusLabel;
    QVBoxLayout* mLeftGroup;
    QVBoxLayout* mRightGroup;
    QPoint mDragOrigin;
};
