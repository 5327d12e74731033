// What the sheets acting on one GPS device share: the device they were begun
// for, and closing as cancelled when the location server reports that device
// removed.
#pragma once

#include "NListener.h"

class CLocationDevice;
class CSheet;

class CSheetDevice : public NListener
{
public:
    // Listens to the location server; the sheet is the dialog it closes.
    explicit CSheetDevice(CSheet* sheet);
    ~CSheetDevice() override;
    CSheetDevice(const CSheetDevice&) = delete;
    CSheetDevice& operator=(const CSheetDevice&) = delete;

    // 'ldrm' of the sheet's own device rejects the sheet.
    void DoMessage(NBroadcastMsg message, void* param) override;

    // Stores the device and shows the sheet window-modal.
    virtual void BeginForDevice(CLocationDevice* device);

    CLocationDevice* GetDevice() const { return mDevice; }

protected:
    CLocationDevice* mDevice = nullptr;

private:
    CSheet* mSheet;
};
