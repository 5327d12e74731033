// The library window's tool bar: the six map tools, the Search and Navigate
// buttons, the aerial, web and globe buttons and the filter field. A click
// runs the command centre's action of the item's command, exactly as the
// menu does; UpdateItems makes the items mirror those actions.
#pragma once

#include "CSearchField.h"
#include "CToolBar.h"
#include "CToolBarItem.h"

#include <QIcon>
#include <QPointer>

#include <cstdint>
#include <map>
#include <vector>

// The commands of the tool bar's items.
inline constexpr int32_t kToolBarLibraryMove = 1400;
inline constexpr int32_t kToolBarLibrarySelect = 1401;
inline constexpr int32_t kToolBarLibraryZoom = 1402;
inline constexpr int32_t kToolBarLibraryRuler = 1403;
inline constexpr int32_t kToolBarLibraryWaypoint = 1404;
inline constexpr int32_t kToolBarLibraryRoute = 1405;
inline constexpr int32_t kToolBarLibrarySearch = 1201;
inline constexpr int32_t kToolBarLibraryNavigate = 1202;
inline constexpr int32_t kToolBarLibraryAerial = 1204;
inline constexpr int32_t kToolBarLibraryWeb = 1205;
inline constexpr int32_t kToolBarLibraryEarth = 1206;

class CToolBarLibrary : public CToolBar
{
    Q_OBJECT

public:
    // Defines the items, then creates and places them.
    explicit CToolBarLibrary(QWidget* parent = nullptr);
    ~CToolBarLibrary() override;

    // The filter item's search field and the item itself (the window sets
    // its label).
    CSearchField* GetSearchField() const { return mSearchField; }
    CToolBarItem* GetFilterItem() const { return mFilterItem; }

    // Mirrors the command centre's actions: enabled and checked states, the
    // aerial button's title and icon; the filter follows toolsEnabled.
    void UpdateItems(bool toolsEnabled);

    // The tool button placed for a command, null when none.
    QToolButton* GetItemButton(int32_t commandID) const;

    // The ids of the defined items, in table order.
    static const std::vector<int32_t>& GetItemIDs();

private:
    void DefineItems();
    void AddItems();

    QPointer<CSearchField> mSearchField;
    QPointer<CToolBarItem> mFilterItem;
    QIcon mAerialOnIcon;
    QIcon mAerialOffIcon;
    std::map<int32_t, QPointer<QToolButton>> mButtons;
};
