// The sync page of a device panel: moves waypoints, routes and tracks
// between the library and the device behind a progress sheet. Direction
// entries are identified by ids (receive, send the library, or a place id);
// the rebuilt list keeps the chosen entry. What is sent is a copy of the
// library objects made on the main thread, owned by the transfer. Received
// objects are merged through the library synchroniser.
#pragma once

#include "CWidgetDeviceGroup.h"
#include "NTimer.h"
#include "NTypes.h"

#include <QPointer>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <vector>

class CCheckBox;
class CComboBox;
class CDeviceTransfer;
class CLibraryObject;
class CPushButton;
class CQuery;
class CSheetProgress;

class CWidgetDeviceSync : public CWidgetDeviceGroup
{
    Q_OBJECT

public:
    // Item ids of the direction list; places use their library id (>= 0).
    static constexpr int64_t kEntryReceive = -1;
    static constexpr int64_t kEntrySendLibrary = -2;

    // Adds new objects to the library (and shows them); the default goes
    // through the library.
    using ImportHandler = std::function<void(const std::vector<CLibraryObject*>& objects)>;

    explicit CWidgetDeviceSync(CLocationDevice* device, QWidget* parent = nullptr);
    ~CWidgetDeviceSync() override;

    void UpdateForDevice() override;
    void UpdateVisibility() override;
    void DoMessage(NBroadcastMsg message, void* param) override;

    // Rebuilds the direction list (keeping the chosen entry when it is still
    // there); with reset the check marks follow the device's abilities.
    void UpdateOptions(bool reset);
    // 0 receive, 1 send.
    int32_t GetDirection() const;
    // The place of the chosen entry, or null.
    CQuery* GetSelectedPlace() const;
    int64_t GetSelectedEntry() const;

    CComboBox* GetDirectionList() const { return mDirectionList; }
    CCheckBox* GetWaypointsBox() const { return mWaypointsBox; }
    CCheckBox* GetRoutesBox() const { return mRoutesBox; }
    CCheckBox* GetTracksBox() const { return mTracksBox; }
    CPushButton* GetTransferButton() const { return mTransferButton; }
    CPushButton* GetEraseButton() const { return mEraseButton; }
    CSheetProgress* GetProgressSheet() const;
    CDeviceTransfer* GetTransfer() const { return mTransfer; }

    static void SetImportHandler(const ImportHandler& handler);

public slots:
    void CommandTransfer();
    void CommandErase();
    void CommandCancel();
    void CommandMask();

private:
    void BuildLayout();
    void Setup();
    void AddPlaceItems(CQuery* parent, const NString& indent);
    void PrepareTransfer();
    void TransferFinished();
    int32_t CountTransferred();
    int32_t ImportReceived(const std::vector<CLibraryObject*>& objects);
    void ShowResult(int32_t count);
    void DeviceRemoved(CLocationDevice* device);

    CLabel* mImage = nullptr;
    CLabel* mDirectionCaption = nullptr;
    CComboBox* mDirectionList = nullptr;
    CPushButton* mTransferButton = nullptr;
    CPushButton* mEraseButton = nullptr;
    CCheckBox* mWaypointsBox = nullptr;
    CCheckBox* mRoutesBox = nullptr;
    CCheckBox* mTracksBox = nullptr;
    QPointer<CSheetProgress> mSheet;
    CDeviceTransfer* mTransfer = nullptr;
    std::vector<CQuery*> mListedPlaces;
    bool mCancelled = false;
    // Finishes a stopped transfer once its own calls have returned.
    NTimer mFinishTimer;
};
