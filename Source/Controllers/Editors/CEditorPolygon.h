// The editor of a polygon: the frame's Cancel and OK under an empty area; the
// map shows the polygon alone and selected while it is open.
#pragma once

#include "CFeatureEditor.h"

class CEditorPolygon : public CFeatureEditor
{
    Q_OBJECT

public:
    explicit CEditorPolygon(QWidget* parent = nullptr);
    ~CEditorPolygon() override;
};
