// The sheet that chooses a GPS device's type among the catalogue types of
// its class, filtered as the user types. OK is enabled only while a type is
// selected.
#pragma once

#include "CSheet.h"
#include "CSheetDevice.h"

#include <cstdint>
#include <memory>

class CBrowserDeviceTypes;
class CLabel;
class CModelDeviceTypes;
class CSearchField;
class QPushButton;

class CSheetDeviceType : public CSheet, public CSheetDevice
{
    Q_OBJECT

public:
    explicit CSheetDeviceType(QWidget* parent = nullptr);
    ~CSheetDeviceType() override;

    // Names the device, lists its class's types and selects its own type.
    void BeginForDevice(CLocationDevice* device) override;

    // 'scha' from the search field filters the list; others as the base.
    void DoMessage(NBroadcastMsg message, void* param) override;

    CLabel* GetPromptLabel() const { return mPrompt; }
    CSearchField* GetSearchField() const { return mSearchField; }
    CBrowserDeviceTypes* GetBrowser() const { return mBrowser; }
    CModelDeviceTypes* GetModel() const { return mModel.get(); }
    QPushButton* GetOKButton() const { return mOKButton; }

public slots:
    // Sets the selected type when it differs from the device's.
    void accept() override;
    // Presses OK.
    void BrowserActivated();

private slots:
    void UpdateOKButton();

private:
    void SelectType(int32_t type);

    std::unique_ptr<CModelDeviceTypes> mModel;
    CLabel* mPrompt;
    CSearchField* mSearchField;
    CBrowserDeviceTypes* mBrowser;
    QPushButton* mOKButton = nullptr;
};
