// The preferences window: pages of controls, each bound to one preference.
// A change of a control is stored at once; the window listens to the store
// and shows every stored change, also the ones made elsewhere. There is one
// at a time; it deletes itself when closed.
#pragma once

#include "CWindow.h"
#include "NListener.h"
#include "NSingleton.h"
#include "NString.h"

#include <array>
#include <cstdint>
#include <functional>
#include <utility>

class CCheckBox;
class NPreferences;
class CColorPicker;
class CComboBox;
class CLabel;
class CPushButton;
class CRadioButton;
class CStackedWidget;
class CToolBarPreferences;
class CWidget;
class QButtonGroup;
class QSlider;

// The check intervals offered, in seconds.
inline constexpr double kUpdateIntervalNever = 0.0;
inline constexpr double kUpdateIntervalWeek = 604800.0;
inline constexpr double kUpdateIntervalMonth = 2592000.0;
// The monthly interval that older versions stored (210 days); it is read as
// monthly and stored again as kUpdateIntervalMonth.
inline constexpr double kUpdateIntervalMonthFormer = 18144000.0;

// The pattern of the last-checked date.
inline constexpr const char* kPreferencesDatePattern = "EEE, dd MMMM yyyy HH:mm";

class CWindowPreferences : public CWindow, public NListener, public NSingleton
{
    Q_OBJECT

public:
    // Whether the map renderer of the code can be used on this machine.
    using RendererCheck = std::function<bool(uint32_t code)>;
    // Starts a software update check; true when one actually started.
    using UpdateCheck = std::function<bool()>;

    // The one window, made on first use.
    static CWindowPreferences* Get();

    CWindowPreferences();
    ~CWindowPreferences() override;

    // Empty functions restore the defaults (CMapWidget::CanUseOpenGL; the
    // application's update command, started when the update component left
    // its idle state).
    static void SetRendererCheck(const RendererCheck& check);
    static void SetUpdateCheck(const UpdateCheck& check);

    // 'pval' refreshes the controls of its key.
    void DoMessage(NBroadcastMsg message, void* param) override;

    CToolBarPreferences* GetToolBar() const { return mToolBar; }
    CStackedWidget* GetPages() const { return mPages; }
    // The page of a tool-bar item (2000..2005), null when not built.
    CWidget* GetPage(int32_t commandID) const;

    CComboBox* GetUnitsCombo() const { return mUnits; }
    CComboBox* GetCoordinateCombo() const { return mCoordinates; }
    CComboBox* GetRendererCombo() const { return mRenderer; }
    CComboBox* GetWebMapCombo() const { return mWebMap; }
    CCheckBox* GetSpeechBox() const { return mSpeech; }
    CComboBox* GetRouteTypeCombo() const { return mRouteType; }
    QButtonGroup* GetRouteTargetGroup() const { return mRouteTarget; }
    CRadioButton* GetQuickestButton() const { return mQuickest; }
    CRadioButton* GetShortestButton() const { return mShortest; }
    CCheckBox* GetAvoidTollBox() const { return mAvoidToll; }
    CCheckBox* GetAvoidHighwaysBox() const { return mAvoidHighways; }
    CCheckBox* GetAvoidUnpavedBox() const { return mAvoidUnpaved; }
    CComboBox* GetRouteDashCombo() const { return mRouteDash; }
    CComboBox* GetRouteWidthCombo() const { return mRouteWidth; }
    CColorPicker* GetRouteColorPicker() const { return mRouteColor; }
    CComboBox* GetTrackWidthCombo() const { return mTrackWidth; }
    CColorPicker* GetTrackColorPicker() const { return mTrackColor; }
    CCheckBox* GetConvertTextBox() const { return mConvertText; }
    CComboBox* GetTextStyleCombo() const { return mTextStyle; }
    CComboBox* GetCheckIntervalCombo() const { return mCheckInterval; }
    CLabel* GetLastCheckedLabel() const { return mLastChecked; }
    CPushButton* GetCheckNowButton() const { return mCheckNow; }
    CCheckBox* GetDiskCacheBox() const { return mDiskCache; }
    QSlider* GetPlaybackSlider() const { return mPlayback; }

public slots:
    // Stores the value of the control that sent the signal.
    void CommandDispatch();
    // Shows the stored values of the key's controls ("*": of every control).
    void PrefDispatch(NString theKey);

private:
    // The combos of four-character codes with their keys.
    using CodeCombos = std::array<std::pair<CComboBox*, const char*>, 9>;
    CodeCombos GetCodeCombos() const;
    CWidget* MakeGeneralPage();
    CWidget* MakeRoutingPage();
    CWidget* MakeStylePage();
    CWidget* MakeDevicePage();
    CWidget* MakeUpdatePage();
    CWidget* MakeDebugPage();
    void ConnectControls();
    void StoreHazards();
    void StoreSlider();
    void CheckNow();

    NPreferences* mPreferences = nullptr;
    bool mUpdating = false;
    CToolBarPreferences* mToolBar = nullptr;
    CStackedWidget* mPages = nullptr;
    CWidget* mGeneralPage = nullptr;
    CWidget* mRoutingPage = nullptr;
    CWidget* mStylePage = nullptr;
    CWidget* mDevicePage = nullptr;
    CWidget* mUpdatePage = nullptr;
    CWidget* mDebugPage = nullptr;

    CComboBox* mUnits = nullptr;
    CComboBox* mCoordinates = nullptr;
    CComboBox* mRenderer = nullptr;
    CComboBox* mWebMap = nullptr;

    CCheckBox* mSpeech = nullptr;
    CComboBox* mRouteType = nullptr;
    QButtonGroup* mRouteTarget = nullptr;
    CRadioButton* mQuickest = nullptr;
    CRadioButton* mShortest = nullptr;
    CCheckBox* mAvoidToll = nullptr;
    CCheckBox* mAvoidHighways = nullptr;
    CCheckBox* mAvoidUnpaved = nullptr;

    CComboBox* mRouteDash = nullptr;
    CComboBox* mRouteWidth = nullptr;
    CColorPicker* mRouteColor = nullptr;
    CComboBox* mTrackWidth = nullptr;
    CColorPicker* mTrackColor = nullptr;

    CCheckBox* mConvertText = nullptr;
    CComboBox* mTextStyle = nullptr;

    CComboBox* mCheckInterval = nullptr;
    CLabel* mLastChecked = nullptr;
    CPushButton* mCheckNow = nullptr;

    CCheckBox* mDiskCache = nullptr;
    QSlider* mPlayback = nullptr;
};
