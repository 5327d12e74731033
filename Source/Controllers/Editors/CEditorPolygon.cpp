/*
 * Asks the frame for its buttons only and adds nothing.
 */
#include "CEditorPolygon.h"

CEditorPolygon::CEditorPolygon(QWidget* parent) : CFeatureEditor(parent) { LayOutButtonsOnly(); }

CEditorPolygon::~CEditorPolygon() = default;
