#include "CPanelQuery.h"

#include "CLibrary.h"

CPanelQuery::CPanelQuery(QWidget* parent, CQuery* query, CLibraryAccess* library)
    : CLibraryPanel(parent), mLibrary(library != nullptr ? library : CLibrary::Instance()), mQuery(query)
{
}

CPanelQuery::~CPanelQuery() = default;

void CPanelQuery::SetFilter(const NString& text) { mFilter = text; }

void CPanelQuery::DoMessage(NBroadcastMsg message, void* param) { CLibraryPanel::DoMessage(message, param); }

CMapView* CPanelQuery::GetMapView() { return nullptr; }

CFeatureGroup* CPanelQuery::GetMapContent() { return nullptr; }

CFeature* CPanelQuery::GetSelectedFeatures() { return CLibraryPanel::GetSelectedFeatures(); }

void CPanelQuery::PanelActivated(LibraryPanelActivation* activation)
{
    CLibraryPanel::PanelActivated(activation);
}

void CPanelQuery::PanelDeactivated() { CLibraryPanel::PanelDeactivated(); }

NDictionary CPanelQuery::GetState() { return NDictionary(); }

NStatus CPanelQuery::SetState(const NDictionary&) { return kNoErr; }

ActionFunctor CPanelQuery::GetCommandAction(CCommandAction* action)
{
    return CLibraryPanel::GetCommandAction(action);
}

ActionFunctor CPanelQuery::GetFeatureCommandAction(CCommandAction*) { return {}; }

void CPanelQuery::Reload() {}

void CPanelQuery::ApplyFilter() {}
