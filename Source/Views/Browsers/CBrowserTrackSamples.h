// The samples of a track under their segments, expanded one level.
#pragma once

#include "CDataBrowser.h"

#include <QPointer>

#include <vector>

class CModelTrackSamples;
class CTrackSample;

class CBrowserTrackSamples : public CDataBrowser
{
    Q_OBJECT

public:
    explicit CBrowserTrackSamples(QWidget* parent = nullptr);

    void SetModel(CModelTrackSamples* model);

    // The samples of the selected rows; title rows add none.
    std::vector<CTrackSample*> GetSelectedSamples() const;

public slots:
    void ModelDidReset() override;

private:
    QPointer<CModelTrackSamples> mModel;
};
