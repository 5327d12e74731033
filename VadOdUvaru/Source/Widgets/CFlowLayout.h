// A layout that places its items at their size hints left to right and
// wraps onto a new line when the next item would pass the right edge.
#pragma once

#include "CAbstractLayout.h"

#include <QLayout>
#include <QStyle>

#include <vector>

class CFlowLayout : public QLayout, public CAbstractLayout
{
public:
    // Spacing -1 takes the style's layout spacing.
    explicit CFlowLayout(QWidget* parent = nullptr, int horizontalSpacing = -1, int verticalSpacing = -1);
    ~CFlowLayout() override;

    int GetHorizontalSpacing() const;
    int GetVerticalSpacing() const;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(mItems.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override { return minimumSize(); }
    void setGeometry(const QRect& rect) override;

protected:
    QLayout* GetLayout() override { return this; }

private:
    // Places (unless measuring) and returns the height used.
    int DoLayout(const QRect& rect, bool measureOnly) const;
    int GetSmartSpacing(QStyle::PixelMetric metric) const;
    int GetItemSpacing(QLayoutItem* item, int spacing, Qt::Orientation orientation) const;

    std::vector<QLayoutItem*> mItems;
    int mHorizontalSpacing;
    int mVerticalSpacing;
};
