/*
 * Builds the pages of preference controls and keeps them in step with the NPreferences store in
 * both directions. A control's signal reaches CommandDispatch, which finds the sender and stores
 * its value; a change message from the store reaches DoMessage, and PrefDispatch loads the value
 * back into the control. mUpdating is set during that load, so signals caused by it are not stored
 * again. The constructor relies on its order: tool bar, pages, connections, store pointer,
 * listener, first full refresh. The update and debug pages depend on the tool bar having their
 * items, so their control pointers may be null.
 */
#include "CWindowPreferences.h"

#include "CAppConstants.h"
#include "CAppPreferences.h"
#include "CAppShell.h"
#include "CCheckBox.h"
#include "CColorPicker.h"
#include "CComboBox.h"
#include "CCommandAction.h"
#include "CCommandCentre.h"
#include "CHBoxLayout.h"
#include "CHSpacer.h"
#include "CLabel.h"
#include "CMapWidget.h"
#include "CPushButton.h"
#include "CRadioButton.h"
#include "CSoftwareUpdate.h"
#include "CStackedWidget.h"
#include "CTWApplication.h"
#include "CToolBarPreferences.h"
#include "CWidget.h"
#include "NDate.h"
#include "NPreferences.h"
#include "QtBundle.h"
#include "QtConversions.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QSlider>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace
{
// Get() passes the address of this pointer to NSingletonGet, which works on it to hand out the one
// window.
CWindowPreferences* sInstance = nullptr;

constexpr int kPageMargin = 20;
constexpr int kWindowWidth = 400;
constexpr int kWindowHeight = 300;
constexpr int kSliderMaximum = 100;
constexpr int kSliderTick = 10;
// The hazards are bits of one stored integer, so each must stay a distinct power of two. Avoiding
// tolls and unpaved roads gives 1 | 4 = 5.
constexpr int32_t kHazardToll = 1;
constexpr int32_t kHazardHighways = 2;
constexpr int32_t kHazardUnpaved = 4;
constexpr uint32_t kRouteTargetDistance = 'dist';

// One entry of a combo table, turned into a combo item by MakeCombo. An entry with text but no
// image becomes a plain text item.
struct Item
{
    // Becomes the item's tag and is the value written to the preference, so changing a code
    // orphans values already stored under it.
    uint32_t code;
    const char* text;
    const char* image;
};

// A null text stands for a separator.
const Item kUnits[] = {{'impu', "PrefsGeneralMeasurementImperial", nullptr},
                       {'metu', "PrefsGeneralMeasurementMetric", nullptr}};
const Item kCoordinates[] = {{'cdeg', "PrefsGeneralCoordinateDD", nullptr},
                             {'cmin', "PrefsGeneralCoordinateDDMM", nullptr},
                             {'csec', "PrefsGeneralCoordinateDDMMSS", nullptr},
                             {0, nullptr, nullptr},
                             {'osgb', "PrefsGeneralCoordinateOSGrid", nullptr}};
const Item kWebMaps[] = {
    {'goog', "PrefsGeneralMapGoogle", nullptr}, {'yaho', "PrefsGeneralMapYahoo", nullptr},
    {'live', "PrefsGeneralMapBing", nullptr},   {'osma', "PrefsGeneralMapOSM", nullptr},
    {'ocma', "PrefsGeneralMapOCM", nullptr},    {'opma', "PrefsGeneralMapOPM", nullptr}};
const Item kRouteTypes[] = {{'auto', "PrefsRouteAutomatic", nullptr},
                            {0, nullptr, nullptr},
                            {'vehi', "PrefsRouteVehicles", nullptr},
                            {'dirt', "PrefsRouteDirect", nullptr}};
const Item kWidths[] = {{'vhik', "PrefsStyleWidthVeryThick", "StyleWidthVeryThick.png"},
                        {'thik', "PrefsStyleWidthThick", "StyleWidthThick.png"},
                        {'mean', "PrefsStyleWidthMedium", "StyleWidthMedium.png"},
                        {'thin', "PrefsStyleWidthThin", "StyleWidthThin.png"},
                        {'vhin', "PrefsStyleWidthVeryThin", "StyleWidthVeryThin.png"}};
const Item kDashes[] = {{'sold', "PrefsStyleDashSolid", "StyleDashSolid.png"},
                        {'dott', "PrefsStyleDashDot", "StyleDashDot.png"},
                        {'barr', "PrefsStyleDashBar", "StyleDashBar.png"},
                        {'bdot', "PrefsStyleDashBarDot", "StyleDashBarDot.png"},
                        {'bbdt', "PrefsStyleDashBarBarDot", "StyleDashBarBarDot.png"}};
const Item kTextStyles[] = {{'caps', "PrefsDeviceCapitalSentences", nullptr},
                            {'capw', "PrefsDeviceCapitalWords", nullptr},
                            {'uppr', "PrefsDeviceUpperCase", nullptr},
                            {'lowr', "PrefsDeviceLowerCase", nullptr}};

NString Text(const char* key) { return CAppShell::GetString(key); }

bool CanUseRenderer(uint32_t code) { return CMapWidget::CanUseOpenGL(code); }

// Holds the check in a function-local static that is set to the default on first use. The
// reference lets SetRendererCheck assign to it. It is asked while the general page is built, so a
// later replacement does not alter the renderer list of an existing window.
CWindowPreferences::RendererCheck& RendererChecker()
{
    static CWindowPreferences::RendererCheck sCheck = CanUseRenderer;
    return sCheck;
}

// Runs the application's update command; a check started when the update
// component was idle before and is busy after.
bool RunUpdateCommand()
{
    CTWApplication* application = CTWApplication::Get();
    CSoftwareUpdate* update = application != nullptr ? application->GetSoftwareUpdate() : nullptr;
    // The state has to be sampled before the action is triggered, since the result is the change
    // from idle to busy. With no application or no update component, idle is false.
    const bool idle = update != nullptr && update->GetState() == CSoftwareUpdate::kStateIdle;
    CCommandAction* action = CCommandCentre::Get()->GetAction(kCommandSoftwareUpdate);
    if (action == nullptr)
        return false;
    action->trigger();
    // When update is null, idle is false and the && stops before the pointer is used. A check that
    // was already running also gives false, as it was not started here.
    return idle && update->GetState() != CSoftwareUpdate::kStateIdle;
}

// Same scheme as RendererChecker, but asked at each press of the check button, so a replacement
// takes effect on an open window too.
CWindowPreferences::UpdateCheck& UpdateChecker()
{
    static CWindowPreferences::UpdateCheck sCheck = RunUpdateCommand;
    return sCheck;
}

// Takes the table by reference to array so that its length N is deduced and no count has to be
// passed. Tags are int32 values, the same type that ShowCode passes to SelectTag and
// CommandDispatch stores.
template <size_t N> CComboBox* MakeCombo(const Item (&items)[N])
{
    auto* combo = new CComboBox();
    for (const Item& item : items)
    {
        if (item.text == nullptr)
            combo->AddSeparator();
        else if (item.image != nullptr)
        {
            // The line pictures are shown at their own size.
            const QImage image = LoadBundleImage(item.image, NString());
            // The icon size is shared by the whole combo, so it grows to the largest width and
            // height met so far. With a size of 16x16, a 60x12 picture makes it 60x16.
            combo->setIconSize(combo->iconSize().expandedTo(image.size()));
            combo->AddIconItem(image, Text(item.text), QVariant(int32_t(item.code)));
        }
        else
            combo->AddItem(Text(item.text), QVariant(int32_t(item.code)));
    }
    return combo;
}

// Returns the page and hands its form layout back through the pointer. The layout is installed on
// the page, so widgets added as rows become children of the page and are deleted with it.
CWidget* MakePage(QFormLayout** layout)
{
    auto* page = new CWidget();
    *layout = new QFormLayout(page);
    (*layout)->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    (*layout)->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    (*layout)->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return page;
}

void AddHeading(QFormLayout* layout, const char* key)
{
    auto* label = new CLabel(Text(key));
    CCanvasTextStyle style;
    style.fontKind = 4;
    style.alignHorizontal = kCCanvasAlignLeft;
    style.alignVertical = kCCanvasAlignCenter;
    style.truncation = kCCanvasTruncateNone;
    label->SetFontStyle(style);
    layout->addRow(label);
}

// The label is a plain string for the form layout, which makes the label widget itself and puts it
// in the right-aligned label column.
void AddLabelled(QFormLayout* layout, const char* key, QWidget* field)
{
    layout->addRow(ToQString(Text(key)), field);
}

void AddGap(QFormLayout* layout) { layout->addRow(new CHSpacer(0)); }

// A row container of zero margins holding the widgets, then a stretch.
CWidget* MakeRow(std::initializer_list<QWidget*> widgets, int spacing)
{
    auto* row = new CWidget();
    auto* layout = new CHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* widget : widgets)
        layout->addWidget(widget, 0, Qt::AlignLeft | Qt::AlignVCenter);
    // The stretch takes the spare width, so the widgets stay together at the left.
    layout->addStretch(1);
    return row;
}

// The preference read as an int32 code, whatever its stored type: a value
// of the wrong type reads as the key's default.
int32_t ReadCode(const char* key) { return int32_t(CAppPreferences::GetCode(key)); }

void ShowCode(CComboBox* combo, const char* key)
{
    if (combo != nullptr)
        combo->SelectTag(QVariant(ReadCode(key)));
}

void ShowBoolean(CCheckBox* box, const char* key)
{
    if (box != nullptr)
        box->setChecked(CAppPreferences::GetBoolean(key));
}

// An interval is the same as an item's when it is within a second of it.
bool SameInterval(double a, double b) { return std::fabs(a - b) < 1.0; }
} // namespace

CWindowPreferences* CWindowPreferences::Get() { return NSingletonGet(&sInstance); }

void CWindowPreferences::SetRendererCheck(const RendererCheck& check)
{
    // An empty std::function would throw when called, so it is replaced by the default here and
    // callers of RendererChecker need no test.
    RendererChecker() = check ? check : CanUseRenderer;
}

void CWindowPreferences::SetUpdateCheck(const UpdateCheck& check)
{
    UpdateChecker() = check ? check : RunUpdateCommand;
}

CWindowPreferences::CWindowPreferences()
{
    setWindowTitle(ToQString(Text("PrefsTitleWin")));
    setUnifiedTitleAndToolBarOnMac(true);

    // The tool bar comes first because the page table below asks it whether the update and debug
    // items exist.
    mToolBar = new CToolBarPreferences();
    addToolBar(mToolBar);

    mPages = new CStackedWidget();
    mPages->SetTransitionDuration(0.0);
    // Entries of a braced list are evaluated in order, so the member pointers are set while the
    // table is built. A page whose item is missing stays null, along with its controls, and the
    // loops below skip it.
    std::pair<int32_t, CWidget*> pages[] = {
        {kPreferencesPageGeneral, mGeneralPage = MakeGeneralPage()},
        {kPreferencesPageRouting, mRoutingPage = MakeRoutingPage()},
        {kPreferencesPageStyle, mStylePage = MakeStylePage()},
        {kPreferencesPageDevice, mDevicePage = MakeDevicePage()},
        {kPreferencesPageUpdate, mUpdatePage = mToolBar->HasUpdateItem() ? MakeUpdatePage() : nullptr},
        {kPreferencesPageDebug, mDebugPage = mToolBar->HasDebugItem() ? MakeDebugPage() : nullptr},
    };
    for (const auto& [id, page] : pages)
        if (page != nullptr)
            mPages->addWidget(page);
    setCentralWidget(mPages);
    // At least the window's usual size, and large enough that no page is cut
    // off where the system's fonts need more room.
    QSize size(kWindowWidth, kWindowHeight);
    // Each page is measured with the tool bar's height added, and the larger of each dimension is
    // kept. A page hint of 420x310 under a 50 high tool bar turns 400x300 into 420x360.
    for (const auto& [id, page] : pages)
        if (page != nullptr)
            size = size.expandedTo(page->sizeHint() + QSize(0, mToolBar->sizeHint().height()));
    setFixedSize(size);

    for (const auto& [id, page] : pages)
    {
        if (page == nullptr)
            continue;
        CWidget* shown = page;
        mToolBar->SetItemCallback(id,
                                  [this, id, shown]
                                  {
                                      mToolBar->SelectPage(id);
                                      mPages->setCurrentWidget(shown);
                                  });
    }

    // The connections are made while mPreferences is still null, a state in which CommandDispatch
    // returns at once, so nothing can be stored before the window is ready.
    ConnectControls();
    mPreferences = NPreferences::Get();
    mUpdating = false;
    mPreferences->AddListener(this);
    // Loads every control from the store. It follows AddListener, so a change stored from here on
    // is also reported to the window.
    PrefDispatch("*");
    // Triggered last, once the item callbacks are set, so that the general page is chosen by the
    // same route as a click.
    if (QAction* general = mToolBar->GetItemAction(kPreferencesPageGeneral))
        general->trigger();
}

// The store keeps a pointer to this listener, so it must be removed before the window is gone, or
// a later change would be sent to a destroyed object.
CWindowPreferences::~CWindowPreferences()
{
    if (mPreferences != nullptr)
        mPreferences->RemoveListener(this);
}

CWidget* CWindowPreferences::GetPage(int32_t commandID) const
{
    switch (commandID)
    {
    case kPreferencesPageGeneral:
        return mGeneralPage;
    case kPreferencesPageRouting:
        return mRoutingPage;
    case kPreferencesPageStyle:
        return mStylePage;
    case kPreferencesPageDevice:
        return mDevicePage;
    case kPreferencesPageUpdate:
        return mUpdatePage;
    case kPreferencesPageDebug:
        return mDebugPage;
    default:
        return nullptr;
    }
}

CWidget* CWindowPreferences::MakeGeneralPage()
{
    QFormLayout* layout = nullptr;
    CWidget* page = MakePage(&layout);
    AddHeading(layout, "PrefsGeneralAppearance");
    AddLabelled(layout, "PrefsGeneralMeasurementUnits", mUnits = MakeCombo(kUnits));
    AddLabelled(layout, "PrefsGeneralCoordinateFormat", mCoordinates = MakeCombo(kCoordinates));
    AddGap(layout);
    AddHeading(layout, "PrefsGeneralMaps");
    mRenderer = new CComboBox();
    mRenderer->AddItem(Text("PrefsGeneralRenderSoftware"), QVariant(int32_t(kRendererSoftware)));
    // OpenGL is offered when the check accepts it; the software renderer is listed regardless, so
    // the combo has at least one item.
    if (RendererChecker()(kRendererOpenGL))
        mRenderer->AddItem(Text("PrefsGeneralRenderOpenGL"), QVariant(int32_t(kRendererOpenGL)));
    AddLabelled(layout, "PrefsGeneralMapRenderer", mRenderer);
    AddLabelled(layout, "PrefsGeneralWebMaps", mWebMap = MakeCombo(kWebMaps));
    return page;
}

CWidget* CWindowPreferences::MakeRoutingPage()
{
    QFormLayout* layout = nullptr;
    CWidget* page = MakePage(&layout);
    AddHeading(layout, "PrefsRouteNavigation");
    layout->addRow(mSpeech = new CCheckBox(Text("PrefsRouteSpokenGuidance")));
    AddGap(layout);
    AddHeading(layout, "PrefsRouteRouting");
    AddLabelled(layout, "PrefsRouteFor", mRouteType = MakeCombo(kRouteTypes));
    AddGap(layout);
    mQuickest = new CRadioButton(Text("PrefsRouteQuickest"));
    mShortest = new CRadioButton(Text("PrefsRouteShortest"));
    // The group makes the two radio buttons exclusive and is the sender of their click signal. It
    // is a child of the window and does not own the buttons, which belong to the page.
    mRouteTarget = new QButtonGroup(this);
    mRouteTarget->setExclusive(true);
    mRouteTarget->addButton(mQuickest, 0);
    mRouteTarget->addButton(mShortest, 1);
    layout->addRow(mQuickest);
    layout->addRow(mShortest);
    AddGap(layout);
    layout->addRow(mAvoidToll = new CCheckBox(Text("PrefsRouteAvoidToll")));
    layout->addRow(mAvoidHighways = new CCheckBox(Text("PrefsRouteAvoidHighways")));
    layout->addRow(mAvoidUnpaved = new CCheckBox(Text("PrefsRouteAvoidUnpaved")));
    return page;
}

CWidget* CWindowPreferences::MakeStylePage()
{
    QFormLayout* layout = nullptr;
    CWidget* page = MakePage(&layout);
    AddHeading(layout, "PrefsStyleRoutes");
    // The route and track width combos are filled from the same table but bound to different keys
    // in GetCodeCombos.
    AddLabelled(layout, "PrefsStyleLineWidth", mRouteWidth = MakeCombo(kWidths));
    AddLabelled(layout, "PrefsStyleLineStyle", mRouteDash = MakeCombo(kDashes));
    mRouteColor = new CColorPicker();
    AddLabelled(layout, "PrefsStyleColor", MakeRow({mRouteColor}, 0));
    AddGap(layout);
    AddHeading(layout, "PrefsStyleTracks");
    AddLabelled(layout, "PrefsStyleLineWidth", mTrackWidth = MakeCombo(kWidths));
    mTrackColor = new CColorPicker();
    AddLabelled(layout, "PrefsStyleColor", MakeRow({mTrackColor}, 0));
    return page;
}

CWidget* CWindowPreferences::MakeDevicePage()
{
    QFormLayout* layout = nullptr;
    CWidget* page = MakePage(&layout);
    AddHeading(layout, "PrefsDeviceImporting");
    // The box decides whether the combo beside it is enabled; PrefDispatch sets that when it shows
    // the box's key.
    mConvertText = new CCheckBox(Text("PrefsDeviceConvertText"));
    mTextStyle = MakeCombo(kTextStyles);
    layout->addRow(MakeRow({mConvertText, mTextStyle}, 6));
    return page;
}

CWidget* CWindowPreferences::MakeUpdatePage()
{
    QFormLayout* layout = nullptr;
    CWidget* page = MakePage(&layout);
    AddHeading(layout, "PrefsUpdateSchedule");
    // The tags here are seconds as doubles, not codes, so this combo is kept out of GetCodeCombos
    // and has its own branches in CommandDispatch and PrefDispatch.
    mCheckInterval = new CComboBox();
    mCheckInterval->AddItem(Text("PrefsUpdateNever"), QVariant(kUpdateIntervalNever));
    mCheckInterval->AddSeparator();
    mCheckInterval->AddItem(Text("PrefsUpdateDaily"), QVariant(kUpdateIntervalDay));
    mCheckInterval->AddItem(Text("PrefsUpdateWeekly"), QVariant(kUpdateIntervalWeek));
    mCheckInterval->AddItem(Text("PrefsUpdateMonthly"), QVariant(kUpdateIntervalMonth));
    AddLabelled(layout, "PrefsUpdateCheckTime", mCheckInterval);
    // The label starts with the text for never and keeps it until PrefDispatch finds a stored
    // date.
    AddLabelled(layout, "PrefsUpdateLastChecked", mLastChecked = new CLabel(Text("PrefsUpdateNever")));
    AddGap(layout);
    mCheckNow = new CPushButton(Text("PrefsUpdateCheckNow"), kCPushButtonRounded);
    mCheckNow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new CWidget();
    auto* rowLayout = new CHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addStretch(1);
    rowLayout->addWidget(mCheckNow);
    rowLayout->addStretch(1);
    layout->addRow(row);
    return page;
}

CWidget* CWindowPreferences::MakeDebugPage()
{
    QFormLayout* layout = nullptr;
    CWidget* page = MakePage(&layout);
    layout->addRow(mDiskCache = new CCheckBox(Text("PrefsDebugDiskCache")));
    layout->addRow(new CLabel(Text("PrefsDebugPlaybackSpeed")));
    mPlayback = new QSlider(Qt::Horizontal);
    mPlayback->setRange(0, kSliderMaximum);
    mPlayback->setTickPosition(QSlider::TicksBelow);
    mPlayback->setTickInterval(kSliderTick);
    layout->addRow(mPlayback);
    return page;
}

// Joins all the controls to one slot without arguments, which Qt allows whatever arguments the
// signals carry. The slot tells the controls apart by sender(), so a new control needs a
// connection here as well as a branch or table entry there.
void CWindowPreferences::ConnectControls()
{
    for (CComboBox* combo : {mUnits, mCoordinates, mRenderer, mWebMap, mRouteType, mRouteDash, mRouteWidth,
                             mTrackWidth, mTextStyle, mCheckInterval})
        if (combo != nullptr)
            connect(combo, &CComboBox::currentIndexChanged, this, &CWindowPreferences::CommandDispatch);
    // The toggled signal is also sent when setChecked changes a box from code, which is one reason
    // for the mUpdating guard.
    for (CCheckBox* box : {mSpeech, mAvoidToll, mAvoidHighways, mAvoidUnpaved, mConvertText, mDiskCache})
        if (box != nullptr)
            connect(box, &CCheckBox::toggled, this, &CWindowPreferences::CommandDispatch);
    // The idClicked signal comes from user clicks and not from setChecked, and its sender is the
    // group, not the button.
    connect(mRouteTarget, &QButtonGroup::idClicked, this, &CWindowPreferences::CommandDispatch);
    for (CColorPicker* picker : {mRouteColor, mTrackColor})
    {
        connect(picker, &CColorPicker::UpdatedColor, this, &CWindowPreferences::CommandDispatch);
        connect(picker, &CColorPicker::PickedColor, this, &CWindowPreferences::CommandDispatch);
    }
    if (mCheckNow != nullptr)
        connect(mCheckNow, &CPushButton::clicked, this, &CWindowPreferences::CommandDispatch);
    if (mPlayback != nullptr)
    {
        // Both signals are needed: valueChanged covers keys and clicks beside the handle, while
        // StoreSlider ignores it during a drag and relies on sliderReleased to store the final
        // value.
        connect(mPlayback, &QSlider::valueChanged, this, &CWindowPreferences::CommandDispatch);
        connect(mPlayback, &QSlider::sliderReleased, this, &CWindowPreferences::CommandDispatch);
    }
}

// The shared table for loading and storing code combos, which keeps both directions on the same
// key. The array type in the header has a fixed size of 9, so a new pair needs that number raised
// too.
CWindowPreferences::CodeCombos CWindowPreferences::GetCodeCombos() const
{
    return {{
        {mUnits, kPrefMeasurementUnits},
        {mCoordinates, kPrefCoordinateFormat},
        {mRenderer, kPrefMapRenderer},
        {mWebMap, kPrefWebMap},
        {mRouteType, kPrefRouteDefaultType},
        {mRouteWidth, kPrefMapThemeRouteWidth},
        {mRouteDash, kPrefMapThemeRouteDash},
        {mTrackWidth, kPrefMapThemeTrackWidth},
        {mTextStyle, kPrefConvertTextStyle},
    }};
}

void CWindowPreferences::DoMessage(NBroadcastMsg message, void* param)
{
    // The parameter is taken as a pointer to the changed key, so the message type must be tested
    // before the cast.
    if (message == kNMsgPreferenceValueChanged && param != nullptr)
        PrefDispatch(*static_cast<const NString*>(param));
}

// Copies stored values into the controls for one key, or for all with "*". Controls of a page that
// was not built are skipped.
void CWindowPreferences::PrefDispatch(NString theKey)
{
    const bool all = theKey == "*";
    auto covers = [&](const char* key) { return all || theKey == key; };
    // The old value is put back at the end instead of false, so a nested call does not lift the
    // guard of the call around it.
    const bool wasUpdating = mUpdating;
    mUpdating = true;
    bool migrateInterval = false;

    for (const auto& [combo, key] : GetCodeCombos())
        if (covers(key))
            ShowCode(combo, key);

    if (covers(kPrefNavigateSpeech))
        ShowBoolean(mSpeech, kPrefNavigateSpeech);
    if (covers(kPrefTileDiskCacheCanWrite))
        ShowBoolean(mDiskCache, kPrefTileDiskCacheCanWrite);
    if (covers(kPrefConvertText) && mConvertText != nullptr)
    {
        ShowBoolean(mConvertText, kPrefConvertText);
        // Checking the box stores its key, and the store's message brings control back here, so
        // the combo follows both user clicks and changes made elsewhere.
        if (mTextStyle != nullptr)
            mTextStyle->setEnabled(mConvertText->isChecked());
    }

    if (covers(kPrefRouteDefaultTarget) && mQuickest != nullptr)
    {
        const uint32_t target = uint32_t(ReadCode(kPrefRouteDefaultTarget));
        // Checking one button unchecks the other through the exclusive group. A stored code that
        // is neither target leaves the buttons as they are.
        if (target == kRouteTargetDistance)
            mShortest->setChecked(true);
        else if (target == kRouteTargetTime)
            mQuickest->setChecked(true);
    }
    if (covers(kPrefRouteDefaultHazards) && mAvoidToll != nullptr)
    {
        const int32_t hazards = CAppPreferences::GetInt32(kPrefRouteDefaultHazards);
        // A stored 5 checks toll (5 & 1) and unpaved (5 & 4) but not highways, as 5 & 2 is 0.
        mAvoidToll->setChecked((hazards & kHazardToll) != 0);
        mAvoidHighways->setChecked((hazards & kHazardHighways) != 0);
        mAvoidUnpaved->setChecked((hazards & kHazardUnpaved) != 0);
    }

    const std::pair<CColorPicker*, const char*> pickers[] = {{mRouteColor, kPrefMapThemeRouteColor},
                                                             {mTrackColor, kPrefMapThemeTrackColor}};
    for (const auto& [picker, key] : pickers)
        if (picker != nullptr && covers(key))
            picker->SetColor(CAppPreferences::GetColor(key));

    if (covers(kPrefUpdateCheckInterval) && mCheckInterval != nullptr)
    {
        double interval = CAppPreferences::GetFloat64(kPrefUpdateCheckInterval);
        // A stored 18144000 is shown as monthly at once, but writing 2592000 back waits until the
        // end of the method.
        if (SameInterval(interval, kUpdateIntervalMonthFormer))
        {
            interval = kUpdateIntervalMonth;
            migrateInterval = true;
        }
        // Looks for the first item within a second of the interval. Items without valid data are
        // passed over, so they cannot be taken for an interval. If nothing matches, for instance
        // 1209600, the index stays -1 and the combo shows no selection.
        int found = -1;
        for (int index = 0; index < mCheckInterval->count() && found < 0; ++index)
            if (mCheckInterval->GetItemData(index).isValid() &&
                SameInterval(mCheckInterval->GetItemValueDouble(index), interval))
                found = index;
        mCheckInterval->setCurrentIndex(found);
    }
    if (covers(kPrefUpdateLastCheck) && mLastChecked != nullptr && mPreferences != nullptr &&
        mPreferences->HasValue(kPrefUpdateLastCheck, false))
    {
        const NVariant stored = mPreferences->GetValue(kPrefUpdateLastCheck);
        // A stored value of another type gives a null pointer here, and the label keeps its
        // present text.
        if (const NDate* date = stored.GetValue<NDate>())
            mLastChecked->SetText(date->GetString(kPreferencesDatePattern));
    }
    if (covers(kPrefBeaconSpeed) && mPlayback != nullptr)
    {
        const float speed = CAppPreferences::GetFloat32(kPrefBeaconSpeed);
        // NaN and infinity are rejected first, since they have no int value. The fraction is cut
        // off and the result held to the slider's range: 42.7 shows as 42 and 150 as 100.
        if (std::isfinite(speed))
            mPlayback->setValue(int(std::clamp(std::trunc(speed), 0.0f, float(kSliderMaximum))));
    }

    mUpdating = wasUpdating;
    // Done after the guard is restored, because storing makes the store notify this window again.
    // That nested refresh finds 2592000, which is not the former value, so the migration does not
    // repeat.
    if (migrateInterval && mPreferences != nullptr)
        mPreferences->SetValue(kPrefUpdateCheckInterval, NVariant(kUpdateIntervalMonth));
}

void CWindowPreferences::CommandDispatch()
{
    // Changes made by PrefDispatch end here; without this, loading a value would write it straight
    // back.
    if (mUpdating || mPreferences == nullptr)
        return;
    // The sender is known while a signal is being delivered, so a direct call of this slot finds
    // none and stores nothing.
    QObject* control = sender();
    if (control == nullptr)
        return;

    for (const auto& [combo, key] : GetCodeCombos())
        if (combo != nullptr && control == combo)
        {
            // An index of -1 means no selection, so there is no code to store; the sender has
            // still been found and the search ends. The cast keeps the value an int32, the form
            // ReadCode works with.
            if (combo->currentIndex() >= 0)
                mPreferences->SetValue(key, NVariant(int32_t(combo->GetSelectedTag(0))));
            return;
        }

    const std::pair<CCheckBox*, const char*> boxes[] = {{mSpeech, kPrefNavigateSpeech},
                                                        {mConvertText, kPrefConvertText},
                                                        {mDiskCache, kPrefTileDiskCacheCanWrite}};
    for (const auto& [box, key] : boxes)
        if (box != nullptr && control == box)
        {
            mPreferences->SetValue(key, NVariant(box->isChecked()));
            return;
        }

    // The three boxes share one key, so a change to one stores the combined value of all three.
    if (control == mAvoidToll || control == mAvoidHighways || control == mAvoidUnpaved)
        StoreHazards();
    else if (control == mRouteTarget)
    {
        if (mRouteTarget->checkedButton() == mQuickest)
            mPreferences->SetValue(kPrefRouteDefaultTarget, NVariant(int32_t(kRouteTargetTime)));
        else if (mRouteTarget->checkedButton() == mShortest)
            mPreferences->SetValue(kPrefRouteDefaultTarget, NVariant(int32_t(kRouteTargetDistance)));
    }
    else if (control == mRouteColor)
        mPreferences->SetValue(kPrefMapThemeRouteColor, NVariant(mRouteColor->GetColor()));
    else if (control == mTrackColor)
        mPreferences->SetValue(kPrefMapThemeTrackColor, NVariant(mTrackColor->GetColor()));
    else if (mCheckInterval != nullptr && control == mCheckInterval)
    {
        // Stored as a double number of seconds, the type PrefDispatch reads back with GetFloat64.
        if (mCheckInterval->currentIndex() >= 0)
            mPreferences->SetValue(kPrefUpdateCheckInterval,
                                   NVariant(mCheckInterval->GetItemValueDouble(-1)));
    }
    else if (mCheckNow != nullptr && control == mCheckNow)
        CheckNow();
    else if (mPlayback != nullptr && control == mPlayback)
        StoreSlider();
}

// Builds the value from zero out of the three boxes, the reverse of the bit tests in PrefDispatch.
// Toll and highways checked give 1 | 2 = 3; none checked gives 0.
void CWindowPreferences::StoreHazards()
{
    int32_t hazards = 0;
    if (mAvoidToll->isChecked())
        hazards |= kHazardToll;
    if (mAvoidHighways->isChecked())
        hazards |= kHazardHighways;
    if (mAvoidUnpaved->isChecked())
        hazards |= kHazardUnpaved;
    mPreferences->SetValue(kPrefRouteDefaultHazards, NVariant(hazards));
}

void CWindowPreferences::StoreSlider()
{
    // While the handle is dragged the value is stored on release; a value
    // that already shows the stored one is not stored again.
    if (mPlayback->isSliderDown())
        return;
    const float stored = CAppPreferences::GetFloat32(kPrefBeaconSpeed);
    // Compares whole numbers, as the slider cannot show a fraction. With 42.7 stored and the
    // handle released at 42, nothing is written and the fraction survives; at 43, 43.0 is stored.
    if (std::isfinite(stored) && int(std::trunc(stored)) == mPlayback->value())
        return;
    mPreferences->SetValue(kPrefBeaconSpeed, NVariant(float(mPlayback->value())));
}

// Runs the current update check and records the date if it reports a start. The label is not
// touched here; it changes when the store's message leads PrefDispatch to the last-check key.
void CWindowPreferences::CheckNow()
{
    // Made before the check runs, so time spent in the update command does not enter into it.
    const NDate pressed;
    if (UpdateChecker()())
        mPreferences->SetValue(kPrefUpdateLastCheck, NVariant(pressed));
}
