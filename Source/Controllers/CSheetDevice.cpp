/*
 * Ties a dialog to one device: BeginForDevice stores the pointer, and a removal message for that
 * same device ends the dialog.
 */
#include "CSheetDevice.h"

#include "CLocationServer.h"
#include "CSheet.h"

CSheetDevice::CSheetDevice(CSheet* sheet) : mSheet(sheet)
{
    if (CLocationServer* server = GetLocationServer())
        server->AddListener(this);
}

CSheetDevice::~CSheetDevice() { RemoveAllBroadcasters(); }

void CSheetDevice::DoMessage(NBroadcastMsg message, void* param)
{
    if (message == kMsgLocationDeviceRemoved && mDevice != nullptr && param == mDevice)
    {
        // Cleared first, because reject is virtual and an override must not find the removed
        // device here.
        mDevice = nullptr;
        mSheet->reject();
    }
}

void CSheetDevice::BeginForDevice(CLocationDevice* device)
{
    mDevice = device;
    mSheet->BeginSheet();
}
