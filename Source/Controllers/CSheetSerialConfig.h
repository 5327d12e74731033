// The sheet that edits a serial GPS receiver's name, type, port and speed.
// It stores nothing: it fills the settings it was given and hands them to
// its completion function. A stored port that is no longer available is
// shown as missing, and OK waits until a present port is chosen.
#pragma once

#include "CSheet.h"
#include "NDictionary.h"

#include <cstdint>
#include <functional>

class CComboBox;
class CDeviceManager;
class CLabel;
class CLineEdit;
class QPushButton;
struct DeviceCatalogEntry;

class CSheetSerialConfig : public CSheet
{
    Q_OBJECT

public:
    using Completion = std::function<void(const NDictionary& settings)>;

    static constexpr int32_t kDefaultType = 10001;

    // Lists the serial types and speeds; the ports come from the manager
    // (the application's when none) at begin.
    explicit CSheetSerialConfig(QWidget* parent = nullptr, CDeviceManager* manager = nullptr);
    ~CSheetSerialConfig() override = default;

    // Fills the fields from the settings and shows the sheet window-modal.
    void BeginSheet(const Completion& completion, const NDictionary& settings);

    CLineEdit* GetNameField() const { return mName; }
    CComboBox* GetTypePopup() const { return mType; }
    CComboBox* GetPortPopup() const { return mPort; }
    CComboBox* GetSpeedPopup() const { return mSpeed; }
    QPushButton* GetOKButton() const { return mOKButton; }

public slots:
    // Writes the four settings, calls the completion function, closes.
    void accept() override;
    void ChangedName();

private:
    void AddTypeItem(const DeviceCatalogEntry& entry);
    void UpdateOkButton();

    CDeviceManager* mManager;
    Completion mCompletion;
    NDictionary mSettings;
    CLineEdit* mName;
    CComboBox* mType;
    CComboBox* mPort;
    CComboBox* mSpeed;
    QPushButton* mOKButton = nullptr;
};
