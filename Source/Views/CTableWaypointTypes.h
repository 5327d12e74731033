// The grid from which the waypoint and route point editors pick a waypoint
// type: 48-pixel symbol cells under category title rows, as many columns as
// the width holds (at least one).
#pragma once

#include "CTableView.h"

#include <cstdint>

class CModelWaypointTypes;

inline constexpr int32_t kWaypointTypeCellSize = 48;

class CTableWaypointTypes : public CTableView
{
    Q_OBJECT

public:
    explicit CTableWaypointTypes(QWidget* parent = nullptr);
    ~CTableWaypointTypes() override;

    // Not owned.
    void SetModel(CModelWaypointTypes* model);
    CModelWaypointTypes* GetModel() const { return mModel; }

    // The type's cell becomes the only selection, its category's title row
    // goes to the top and the cell is made visible. An unknown type changes
    // nothing.
    void SelectType(int32_t type);
    // The type of the first selected cell, 0 when none.
    int32_t GetSelectedType() const;

    // Columns for the view's width; the model rebuilds only when their
    // number changes. The selected type stays selected.
    void LayOutColumns();
    // max(1, width / 48).
    static int GetColumnCountForWidth(int width);
    // The width the columns share: the view's width less the vertical
    // scroll bar's preferred width less 1.
    int GetUsableWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CModelWaypointTypes* mModel = nullptr;
};
