/*
 * Asks the frame for its buttons only and adds nothing.
 */
#include "CEditorLine.h"

CEditorLine::CEditorLine(QWidget* parent) : CFeatureEditor(parent) { LayOutButtonsOnly(); }

CEditorLine::~CEditorLine() = default;
