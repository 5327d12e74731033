// The strip below the search map and list: what to search (an address, or
// places of a category within a radius of the map centre), the address
// field and the Find button. It edits the results model's query and
// announces each change with the query's 'sqmd'.
#pragma once

#include "CWidget.h"
#include "NListener.h"
#include "SearchCategory.h"

#include <cstdint>

class CComboBox;
class CLineEdit;
class CModelSearchResults;
class CPushButton;
class CSearchQuery;
class QStackedWidget;

// The radius list's values, in kilometres or miles by the units.
inline constexpr int kSearchRadiusCount = 7;
inline constexpr double kSearchRadiusValues[kSearchRadiusCount] = {1, 5, 10, 50, 100, 500, 1000};
// Kilometres and miles per metre.
inline constexpr double kSearchKilometresPerMetre = 0.001;
inline constexpr double kSearchMilesPerMetre = 0.0006213711922373339;

// The stacked pages of the shelf.
inline constexpr int kSearchShelfAddressPage = 0;
inline constexpr int kSearchShelfRadiusPage = 1;

class CWidgetSearchShelf : public CWidget, public NListener
{
    Q_OBJECT

public:
    // No model yet; listens to the shared unit converter.
    explicit CWidgetSearchShelf(QWidget* parent = nullptr);
    ~CWidgetSearchShelf() override;

    // Takes the model's query, makes it an address search with the radius
    // of the radius list's current entry and shows it; announces nothing.
    void SetModel(CModelSearchResults* model);
    CSearchQuery* GetQuery() const { return mQuery; }

    // Focus to the shelf, and to the address field for an address search.
    void SetFocus(Qt::FocusReason reason);

    // The radius in metres of a radius list entry, in the units asked or in
    // the shared unit converter's.
    static double GetRadiusForIndex(int index, bool metric);
    double GetRadiusForIndex(int index) const;

    // Refills the radius list in the current units, keeping the chosen
    // position. The query then takes the radius of the entry shown; when that
    // changed the radius of a category search, the query announces it (and
    // so the search starts again).
    void FillRadiusList();
    // The page and the Find button's state for the query's category.
    void UpdateControls();

    CComboBox* GetKindList() const { return mKinds; }
    CComboBox* GetRadiusList() const { return mRadii; }
    CLineEdit* GetAddressField() const { return mAddress; }
    CPushButton* GetFindButton() const { return mFind; }
    QStackedWidget* GetPages() const { return mPages; }

    // 'ucvm' refills the radius list.
    void DoMessage(NBroadcastMsg message, void* param) override;

public slots:
    void CommandKind();
    void CommandRadius();
    void CommandAddress();
    // Return in the address field clicks Find, visibly; Find searches the
    // field's text.
    void CommandSearch();

private:
    void BuildLayout();

    CModelSearchResults* mModel = nullptr;
    CSearchQuery* mQuery = nullptr;
    CComboBox* mKinds = nullptr;
    QStackedWidget* mPages = nullptr;
    CLineEdit* mAddress = nullptr;
    CComboBox* mRadii = nullptr;
    CPushButton* mFind = nullptr;
};
