#include "CWindowLibrary.h"

#include "CCoordinateRect.h"

#include <QCloseEvent>
#include <QMenu>

namespace
{
CWindowLibrary* gInstance = nullptr;
}

CWindowLibrary* CWindowLibrary::Instance(bool create, bool initialise)
{
    (void)initialise;
    if (create && gInstance == nullptr)
    {
        NSingletonGet(&gInstance);
    }
    return gInstance;
}

CWindowLibrary::CWindowLibrary() = default;

CWindowLibrary::~CWindowLibrary() = default;

void CWindowLibrary::SelectPanel(const NString& /*key*/) {}

void CWindowLibrary::ShowStatusMessage(const NString& /*key*/) {}

void CWindowLibrary::ShowStatusMessage(const NString& /*text*/, int32_t /*kind*/) {}

void CWindowLibrary::ShowArea(const CCoordinateRect& /*area*/) {}

void CWindowLibrary::ShowFeatures(const std::vector<CFeature*>& /*features*/) {}

void CWindowLibrary::ShowFeature(CFeature* /*feature*/) {}

CLibraryPanel* CWindowLibrary::CreatePanel(CItemLibraryPanel* /*item*/) { return nullptr; }

CLibraryPanel* CWindowLibrary::GetPanel(CItemLibraryPanel* /*item*/) { return nullptr; }

void CWindowLibrary::ActivateItem(CItemLibraryPanel* /*item*/) {}

void CWindowLibrary::RemovePanel(const NString& /*key*/) {}

void CWindowLibrary::RebuildSourceList(const NString& /*key*/) {}

void CWindowLibrary::UpdateCommands() {}

void CWindowLibrary::SaveState() {}

void CWindowLibrary::RestoreState(bool /*panelsOnly*/) {}

NStatus CWindowLibrary::AddQuery(CQuery* /*query*/, bool /*topLevel*/, const NString& /*name*/,
                                 bool /*rename*/)
{
    return 0;
}

std::vector<NUTI> CWindowLibrary::GetFileTypes(bool /*reading*/) { return {}; }

NStatus CWindowLibrary::ImportFiles(const std::vector<NFile>& /*files*/, CQuery* /*folder*/) { return 0; }

void CWindowLibrary::ImportFiles(const std::vector<NFile>& files) { ImportFiles(files, nullptr); }

NStatus CWindowLibrary::TransferFeatures(const std::vector<NFile>& /*files*/,
                                         std::vector<CFeature*>& /*features*/, bool /*importing*/)
{
    return 0;
}

NStatus CWindowLibrary::AddImportedFeatures(const std::vector<CFeature*>& /*features*/, CQuery* /*folder*/,
                                            bool /*named*/)
{
    return 0;
}

NStatus CWindowLibrary::OpenURL(const NString& /*text*/) { return -15; }

void CWindowLibrary::AddLinkedPlace(const MapSiteLocation& /*location*/) {}

NStatus CWindowLibrary::ExportFeatures(const NFile& /*file*/) { return 0; }

void CWindowLibrary::InstallMaps(const std::vector<NFile>& /*files*/) {}

QMenu* CWindowLibrary::CreateSourceMenu(const QModelIndex& /*index*/) { return nullptr; }

NString CWindowLibrary::GetCurrentKey() const { return NString(); }

NString CWindowLibrary::GetCurrentKind() const { return NString(); }

NString CWindowLibrary::GetKind(const NString& key) { return key; }

void CWindowLibrary::SetClock(const Clock& /*clock*/) {}
void CWindowLibrary::SetPanelFactory(const PanelFactory& /*factory*/) {}
void CWindowLibrary::SetModifiersFunction(const ModifiersFunction& /*modifiers*/) {}
void CWindowLibrary::SetMapInstaller(const MapInstaller& /*installer*/) {}
void CWindowLibrary::SetURLOpener(const URLOpener& /*opener*/) {}
void CWindowLibrary::SetPageSetupRunner(const PageSetupRunner& /*runner*/) {}
void CWindowLibrary::SetNavigateHandler(const NavigateHandler& /*handler*/) {}
void CWindowLibrary::SetLibrary(CFeatureLibrary* /*library*/) {}

CLibraryPanel* CWindowLibrary::CreateDefaultPanel(CWindowLibrary* /*window*/, CItemLibraryPanel* /*item*/)
{
    return nullptr;
}

void CWindowLibrary::DoMessage(NBroadcastMsg /*message*/, void* /*param*/) {}

QSize CWindowLibrary::sizeHint() const { return QSize(800, 600); }

ActionFunctor CWindowLibrary::GetCommandAction(CCommandAction* /*action*/) { return ActionFunctor(); }

void CWindowLibrary::SourceItemSelected(const QItemSelection& /*selected*/,
                                        const QItemSelection& /*deselected*/)
{
}

void CWindowLibrary::SourceItemDeleted(const QModelIndexList& /*indexes*/) {}

void CWindowLibrary::SourceContextMenu(const QPoint& /*point*/) {}

void CWindowLibrary::PasteboardUpdated() {}

void CWindowLibrary::showEvent(QShowEvent* event) { CWindow::showEvent(event); }

void CWindowLibrary::changeEvent(QEvent* event) { CWindow::changeEvent(event); }

void CWindowLibrary::closeEvent(QCloseEvent* event) { CWindow::closeEvent(event); }

void CWindowLibrary::SheetBegan() {}

void CWindowLibrary::SheetEnded() {}
