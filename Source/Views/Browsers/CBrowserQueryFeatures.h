// The library window's feature list: the query-features table, sortable,
// dragged from but never dropped on, with its selection kept in step with the
// selection of the model's feature group both ways.
#pragma once

#include "CDataBrowser.h"
#include "CFeatureSelectionLink.h"
#include "NListener.h"

#include <QItemSelection>
#include <QPointer>

#include <vector>

class CFeature;
class CFeatureGroup;
class CModelQueryFeatures;

class CBrowserQueryFeatures : public CDataBrowser, public NListener
{
    Q_OBJECT

public:
    explicit CBrowserQueryFeatures(QWidget* parent = nullptr);
    ~CBrowserQueryFeatures() override;

    void SetModel(CModelQueryFeatures* model);
    CModelQueryFeatures* GetModel() const { return mModel; }

    // The features of the selected rows in selection order; empty when none.
    std::vector<CFeature*> GetSelectedFeatures() const;

    void DoMessage(NBroadcastMsg message, void* param) override;

public slots:
    void ItemSelected(const QItemSelection& selected, const QItemSelection& deselected);

private:
    void SelectFromGroup();

    QPointer<CModelQueryFeatures> mModel;
    CFeatureGroup* mGroup = nullptr;
    CFeatureSelectionLink mLink;
};
