// The editor of a line: the frame's Cancel and OK under an empty area; the
// map shows the line alone and selected while it is open.
#pragma once

#include "CFeatureEditor.h"

class CEditorLine : public CFeatureEditor
{
    Q_OBJECT

public:
    explicit CEditorLine(QWidget* parent = nullptr);
    ~CEditorLine() override;
};
