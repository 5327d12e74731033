#include "CBrowserTrackSamples.h"

#include "CItemTrackSample.h"
#include "CModelTrackSamples.h"

#include <QHeaderView>

CBrowserTrackSamples::CBrowserTrackSamples(QWidget* parent) : CDataBrowser(parent)
{
    header()->setVisible(true);
    setRootIsDecorated(true);
    setFrameShape(QFrame::NoFrame);
    SetStyleVariant(0);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void CBrowserTrackSamples::SetModel(CModelTrackSamples* model)
{
    mModel = model;
    setModel(model);
    ModelDidReset();
}

std::vector<CTrackSample*> CBrowserTrackSamples::GetSelectedSamples() const
{
    std::vector<CTrackSample*> samples;
    if (mModel == nullptr || selectionModel() == nullptr)
        return samples;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        if (auto* item = dynamic_cast<CItemTrackSample*>(mModel->itemFromIndex(index)))
            if (item->GetSample() != nullptr)
                samples.push_back(item->GetSample());
    return samples;
}

void CBrowserTrackSamples::ModelDidReset()
{
    CDataBrowser::ModelDidReset();
    expandToDepth(0);
    const int widths[kTrackSampleColumnCount] = {210, 240, 80, 80};
    for (int column = 0; column < kTrackSampleColumnCount; ++column)
        setColumnWidth(column, widths[column]);
}
