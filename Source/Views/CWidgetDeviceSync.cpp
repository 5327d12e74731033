#include "CWidgetDeviceSync.h"

#include "CSheetProgress.h"

CWidgetDeviceSync::CWidgetDeviceSync(CLocationDevice* device, QWidget* parent)
    : CWidgetDeviceGroup(device, parent)
{
}

CWidgetDeviceSync::~CWidgetDeviceSync() = default;
void CWidgetDeviceSync::UpdateForDevice() {}
void CWidgetDeviceSync::UpdateVisibility() {}
void CWidgetDeviceSync::DoMessage(NBroadcastMsg message, void* param)
{
    CWidgetDeviceGroup::DoMessage(message, param);
}
void CWidgetDeviceSync::UpdateOptions(bool) {}
int32_t CWidgetDeviceSync::GetDirection() const { return 0; }
CQuery* CWidgetDeviceSync::GetSelectedPlace() const { return nullptr; }
int64_t CWidgetDeviceSync::GetSelectedEntry() const { return kEntryReceive; }
void CWidgetDeviceSync::SetResultHandler(const ResultHandler&) {}
void CWidgetDeviceSync::SetImportHandler(const ImportHandler&) {}
void CWidgetDeviceSync::CommandTransfer() {}
void CWidgetDeviceSync::CommandErase() {}
void CWidgetDeviceSync::CommandCancel() {}
void CWidgetDeviceSync::CommandMask() {}
CSheetProgress* CWidgetDeviceSync::GetProgressSheet() const { return mSheet.data(); }
