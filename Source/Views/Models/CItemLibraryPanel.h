// One row of the library's source list: a fixed panel or header, a device,
// or a query. The key of the row is given out as item data role 33; a device
// row that can be ejected hands out its eject gadget as role 32.
#pragma once

#include "CStandardItem.h"
#include "NString.h"

#include <memory>

class CGadgetDeviceEject;
class CLocationDevice;
class CModelLibraryPanels;
class CQuery;

class CItemLibraryPanel : public CStandardItem
{
public:
    CItemLibraryPanel(CModelLibraryPanels* model, const NString& key);
    ~CItemLibraryPanel() override;

    const NString& GetKey() const { return mKey; }
    CQuery* GetQuery() const { return mQuery; }
    CLocationDevice* GetDevice() const { return mDevice; }
    CGadgetDeviceEject* GetEjectGadget() const { return mEject.get(); }

    void BindQuery(CQuery* query);
    void BindDevice(CLocationDevice* device);

    QVariant data(int role = Qt::UserRole + 1) const override;

protected:
    void UpdateIcon() override;
    void UpdateText() override;

private:
    CModelLibraryPanels* mModel;
    NString mKey;
    CQuery* mQuery = nullptr;
    CLocationDevice* mDevice = nullptr;
    std::unique_ptr<CGadgetDeviceEject> mEject;
};
