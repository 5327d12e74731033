// The list of search results: sortable, dragged from but never dropped on,
// its selection kept in step with the selection of the results group (and
// so with the search map) both ways.
#pragma once

#include "CDataBrowser.h"
#include "CFeatureSelectionLink.h"
#include "NListener.h"

#include <QItemSelection>
#include <QPointer>

#include <vector>

class CFeature;
class CFeatureGroup;
class CModelSearchResults;

class CBrowserSearchResults : public CDataBrowser, public NListener
{
    Q_OBJECT

public:
    explicit CBrowserSearchResults(QWidget* parent = nullptr);
    ~CBrowserSearchResults() override;

    void SetModel(CModelSearchResults* model);
    CModelSearchResults* GetModel() const { return mModel; }

    // The features of the selected rows in selection order; empty when none.
    std::vector<CFeature*> GetSelectedFeatures() const;

    void DoMessage(NBroadcastMsg message, void* param) override;

public slots:
    void ItemSelected(const QItemSelection& selected, const QItemSelection& deselected);
    // Sorts again and, when the number of columns changed, widens the name
    // column of a two-column list to 400 pixels.
    void ModelDidReset() override;

private:
    QPointer<CModelSearchResults> mModel;
    CFeatureGroup* mGroup = nullptr;
    int mColumnCount = -1;
    CFeatureSelectionLink mLink;
};
