/*
 * Drives the preferences window through its own controls and checks both directions: a changed
 * control must reach the store with the key's type, and a changed store must show in the control.
 * The fixture gives each test its own registry file, the registered defaults and replaced renderer
 * and update checks, and undoes this afterwards. Tests usually put values in the store, call
 * Open(), act on controls and read back through Stored() or Raw(). Window and store are shared
 * through Get(), so a window must be closed and its deferred deletion delivered before a new one
 * can open.
 */
#include "AppTestSupport.h"
#include "CAppConstants.h"
#include "CAppPreferences.h"
#include "CApplication.h"
#include "CCheckBox.h"
#include "CColorPicker.h"
#include "CComboBox.h"
#include "CLabel.h"
#include "CPushButton.h"
#include "CRadioButton.h"
#include "CStackedWidget.h"
#include "CToolBarPreferences.h"
#include "CWidget.h"
#include "CWindowPreferences.h"
#include "NDate.h"
#include "NListener.h"
#include "NPreferences.h"
#include "NRegistryStore.h"

#include <QAction>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QSlider>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Counts the store's broadcasts of one key.
class KeyCounter : public NListener
{
public:
    // Counting starts here, so where the counter is created decides which writes it sees: values
    // set earlier in a test are left out.
    explicit KeyCounter(const char* key) : mKey(key) { NPreferences::Get()->AddListener(this); }
    // The store is handed a bare pointer to this object, so it must be taken back before the
    // object goes away.
    ~KeyCounter() override { NPreferences::Get()->RemoveListener(this); }
    void DoMessage(NBroadcastMsg message, void* param) override
    {
        // The message is tested first because only for this one is the parameter read as the key's
        // name.
        if (message == kNMsgPreferenceValueChanged && param != nullptr &&
            *static_cast<NString*>(param) == mKey)
            ++count;
    }
    int count = 0;

private:
    NString mKey;
};

// Builds a check for both type and value. A variant that gives no T yields a null pointer and
// fails, so Holds(42.0f) doesn't accept a value of another type that merely looks like 42.
template <typename T> std::function<bool(const NVariant&)> Holds(T expected)
{
    // Captures by value, since the check outlives this call in the case table.
    return [expected](const NVariant& value)
    {
        const T* typed = value.GetValue<T>();
        return typed != nullptr && *typed == expected;
    };
}

// Every test starts from the registered defaults with nothing stored, no
// usable OpenGL and an update check that starts as the test says.
class PreferencesWindowTest : public ::testing::Test
{
protected:
    PreferencesWindowTest()
    {
        // A store of the test's own: parallel tests write the same keys.
        NRegistryStore::Get().SetFile(registry.File("Registry.sq3"));
        CAppPreferences::RegisterDefaults(nullptr, kRendererSoftware, true);
        ClearStored();
        // Only the software renderer passes, so the renderer combo offers a single entry whatever
        // the machine can do.
        CWindowPreferences::SetRendererCheck([](uint32_t code) { return code == kRendererSoftware; });
        // The function captures this fixture, so the destructor has to replace it before the
        // fixture is gone.
        CWindowPreferences::SetUpdateCheck(
            [this]
            {
                ++checks;
                return checkStarts;
            });
    }
    // The order matters: the window closes while the replaced checks are still in place, and the
    // keys are cleared while the store still uses the test's own file. Switching the file comes
    // last.
    ~PreferencesWindowTest() override
    {
        CloseWindow();
        CWindowPreferences::SetRendererCheck({});
        CWindowPreferences::SetUpdateCheck({});
        ClearStored();
        NRegistryStore::Get().SetFile(NFile());
    }

    static void ClearStored()
    {
        for (const NString& key : CAppPreferences::GetDefaultKeys())
            NPreferences::Get()->RemoveValue(key);
        NPreferences::Get()->RemoveValue(kPrefUpdateLastCheck);
    }

    // Alt is held by default, so tests get the debug page and its slider and disk cache box unless
    // they ask otherwise. The key state matters only while the window is built; when one is
    // already open, Get() returns that same window.
    CWindowPreferences* Open(Qt::KeyboardModifiers held = Qt::AltModifier)
    {
        CApplication::Get()->SetKeyStateFunction([held] { return held; });
        CWindowPreferences* window = CWindowPreferences::Get();
        CApplication::Get()->SetKeyStateFunction({});
        return window;
    }

    static void CloseWindow()
    {
        if (CWindowPreferences* window = CWindowPreferences::Get())
            window->close();
        // Without this the closed window would linger until an event loop ran, and the next Get()
        // could not be relied on to build a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The stored value as the key's type: the store keeps whole numbers as
    // integers, which read back as the type of the key's default.
    static NVariant Stored(const char* key)
    {
        // Checks presence separately, so that a registered default can't pass for a value the
        // window stored.
        EXPECT_TRUE(NPreferences::Get()->HasValue(key, false)) << key;
        return CAppPreferences::GetCheckedValue(*NPreferences::Get(), key);
    }
    // Reads the value without the check against the key's type, for tests that need to see a
    // wrong-typed value as it lies in the store.
    static NVariant Raw(const char* key) { return NPreferences::Get()->GetValue(key); }
    static bool IsStored(const char* key) { return NPreferences::Get()->HasValue(key, false); }

    // Selects by the entry's data, not its text. An unknown value makes findData() return -1,
    // which clears the selection and fails the assertion. Choosing the entry already selected
    // changes no index, so no change signal follows.
    static void Choose(CComboBox* combo, const QVariant& value)
    {
        combo->setCurrentIndex(combo->findData(value));
        ASSERT_GE(combo->currentIndex(), 0);
    }

    // Members are destroyed after the destructor's body, so the store has let go of the registry
    // file by the time this folder is removed.
    TempFolder registry;
    AppTestFolder folder;
    int checks = 0;
    // The replaced update check returns this: true stands for a check that started, false for one
    // that did not.
    bool checkStarts = true;
};
} // namespace

TEST_F(PreferencesWindowTest, AltAddsTheDebugPageAndEveryOpeningShowsGeneral)
{
    struct Case
    {
        Qt::KeyboardModifiers held;
        int pages;
        bool debug;
    } cases[] = {{Qt::NoModifier, 5, false}, {Qt::AltModifier, 6, true}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.pages);
        CWindowPreferences* window = Open(test.held);
        EXPECT_EQ(window->windowTitle().toStdString(), "Preferences");
        EXPECT_GE(window->width(), 400);
        EXPECT_GE(window->height(), 300);
        // Equal minimum and maximum sizes mean the user can't resize the window, which is why each
        // page has to fit as it is.
        EXPECT_EQ(window->minimumSize(), window->maximumSize());
        for (int index = 0; index < window->GetPages()->count(); ++index)
        {
            const QSize need = window->GetPages()->widget(index)->sizeHint();
            // The toolbar takes its height from the same window, so page and toolbar together must
            // fit. For the width the page alone counts.
            EXPECT_LE(need.height() + window->GetToolBar()->sizeHint().height(), window->height()) << index;
            EXPECT_LE(need.width(), window->width()) << index;
        }
        EXPECT_EQ(window->GetPages()->count(), test.pages);
        // Without the debug page its controls don't exist and the getters return null.
        EXPECT_EQ(window->GetPlaybackSlider() != nullptr, test.debug);
        EXPECT_EQ(window->GetDiskCacheBox() != nullptr, test.debug);
        EXPECT_EQ(window->GetPages()->currentWidget(), window->GetPage(kPreferencesPageGeneral));
        EXPECT_EQ(window->GetToolBar()->GetSelectedPage(), kPreferencesPageGeneral);

        // Leaves General before closing, as otherwise the check after reopening would pass even if
        // the last page were remembered.
        window->GetToolBar()->GetItemAction(kPreferencesPageStyle)->trigger();
        EXPECT_EQ(window->GetPages()->currentWidget(), window->GetPage(kPreferencesPageStyle));
        EXPECT_EQ(window->GetToolBar()->GetSelectedPage(), kPreferencesPageStyle);
        EXPECT_EQ(CWindowPreferences::Get(), window);
        CloseWindow();
        // A new window shows General again.
        CWindowPreferences* reopened = Open(test.held);
        EXPECT_EQ(reopened->GetPages()->currentWidget(), reopened->GetPage(kPreferencesPageGeneral));
        CloseWindow();
    }
}

TEST_F(PreferencesWindowTest, EveryControlStoresItsValueWithTheKeysTypeAndShowsStoredValues)
{
    CWindowPreferences* w = Open();
    using Act = std::function<void()>;
    using Shows = std::function<bool()>;
    // One row per key: act changes the control, stored checks what reached the store, external is
    // then written straight to the store, and shows checks that the control followed. The external
    // value differs from the acted one, so shows can't pass on what act left behind.
    struct Case
    {
        const char* key;
        Act act;
        std::function<bool(const NVariant&)> stored;
        NVariant external;
        Shows shows;
    };
    const NColor blue(0.1f, 0.2f, 0.9f, 0.5f);
    const NColor green(0.0f, 0.8f, 0.1f, 1.0f);
    auto tag = [](CComboBox* combo) { return combo->GetSelectedTag(0); };
    // The rows share one window and run in order, so a row sees what earlier ones left. The text
    // style row has to stay ahead of the convert text row, which expects 'uppr' to be still
    // selected.
    const Case cases[] = {
        {kPrefMeasurementUnits, [&] { Choose(w->GetUnitsCombo(), int32_t('impu')); }, Holds(int32_t('impu')),
         NVariant(int32_t('metu')), [&] { return tag(w->GetUnitsCombo()) == 'metu'; }},
        {kPrefCoordinateFormat, [&] { Choose(w->GetCoordinateCombo(), int32_t('osgb')); },
         Holds(int32_t('osgb')), NVariant(int32_t('cmin')),
         [&] { return tag(w->GetCoordinateCombo()) == 'cmin'; }},
        {kPrefWebMap, [&] { Choose(w->GetWebMapCombo(), int32_t('opma')); }, Holds(int32_t('opma')),
         NVariant(int32_t('live')), [&] { return tag(w->GetWebMapCombo()) == 'live'; }},
        {kPrefNavigateSpeech, [&] { w->GetSpeechBox()->setChecked(false); }, Holds(false), NVariant(true),
         [&] { return w->GetSpeechBox()->isChecked(); }},
        {kPrefRouteDefaultType, [&] { Choose(w->GetRouteTypeCombo(), int32_t('dirt')); },
         Holds(int32_t('dirt')), NVariant(int32_t('vehi')),
         [&] { return tag(w->GetRouteTypeCombo()) == 'vehi'; }},
        {kPrefRouteDefaultTarget, [&] { w->GetShortestButton()->click(); }, Holds(int32_t('dist')),
         NVariant(int32_t('time')), [&] { return w->GetQuickestButton()->isChecked(); }},
        {kPrefRouteDefaultHazards,
         [&]
         {
             // The three boxes make up one number, with tolls as 1, highways as 2 and unpaved
             // roads as 4. Tolls and unpaved give 1 + 4 = 5.
             w->GetAvoidTollBox()->setChecked(true);
             w->GetAvoidHighwaysBox()->setChecked(false);
             w->GetAvoidUnpavedBox()->setChecked(true);
         },
         Holds(int32_t(5)), NVariant(int32_t(6)),
         [&]
         {
             // The external 6 is 2 + 4: highways and unpaved checked, tolls not.
             return !w->GetAvoidTollBox()->isChecked() && w->GetAvoidHighwaysBox()->isChecked() &&
                    w->GetAvoidUnpavedBox()->isChecked();
         }},
        {kPrefMapThemeRouteWidth, [&] { Choose(w->GetRouteWidthCombo(), int32_t('vhik')); },
         Holds(int32_t('vhik')), NVariant(int32_t('thin')),
         [&] { return tag(w->GetRouteWidthCombo()) == 'thin'; }},
        {kPrefMapThemeRouteDash, [&] { Choose(w->GetRouteDashCombo(), int32_t('bbdt')); },
         Holds(int32_t('bbdt')), NVariant(int32_t('dott')),
         [&] { return tag(w->GetRouteDashCombo()) == 'dott'; }},
        {kPrefMapThemeRouteColor,
         [&]
         {
             // SetColor() puts the colour in the picker and the signal is emitted by hand, as if
             // the user had chosen it. The route picker is tested through PickedColor and the
             // track picker through UpdatedColor, so both signals are covered.
             w->GetRouteColorPicker()->SetColor(blue);
             emit w->GetRouteColorPicker()->PickedColor(blue);
         },
         Holds(blue), NVariant(green), [&] { return w->GetRouteColorPicker()->GetColor() == green; }},
        {kPrefMapThemeTrackWidth, [&] { Choose(w->GetTrackWidthCombo(), int32_t('mean')); },
         Holds(int32_t('mean')), NVariant(int32_t('vhik')),
         [&] { return tag(w->GetTrackWidthCombo()) == 'vhik'; }},
        {kPrefMapThemeTrackColor,
         [&]
         {
             w->GetTrackColorPicker()->SetColor(green);
             emit w->GetTrackColorPicker()->UpdatedColor(green);
         },
         Holds(green), NVariant(blue), [&] { return w->GetTrackColorPicker()->GetColor() == blue; }},
        {kPrefConvertTextStyle, [&] { Choose(w->GetTextStyleCombo(), int32_t('lowr')); },
         Holds(int32_t('lowr')), NVariant(int32_t('uppr')),
         [&] { return tag(w->GetTextStyleCombo()) == 'uppr'; }},
        {kPrefConvertText, [&] { w->GetConvertTextBox()->setChecked(false); }, Holds(false), NVariant(true),
         [&] { return w->GetConvertTextBox()->isChecked() && w->GetTextStyleCombo()->isEnabled(); }},
        {kPrefUpdateCheckInterval, [&] { Choose(w->GetCheckIntervalCombo(), kUpdateIntervalWeek); },
         Holds(kUpdateIntervalWeek), NVariant(0.0),
         [&] { return w->GetCheckIntervalCombo()->currentText().toStdString() == "Never"; }},
        {kPrefTileDiskCacheCanWrite, [&] { w->GetDiskCacheBox()->setChecked(false); }, Holds(false),
         NVariant(true), [&] { return w->GetDiskCacheBox()->isChecked(); }},
        {kPrefBeaconSpeed, [&] { w->GetPlaybackSlider()->setValue(42); }, Holds(42.0f), NVariant(77.9f),
         [&] { return w->GetPlaybackSlider()->value() == 77; }},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.key);
        test.act();
        if (std::string(test.key) == kPrefConvertText)
        {
            // The style combo follows the box once the store's broadcast
            // comes back, and keeps its value.
            EXPECT_FALSE(w->GetTextStyleCombo()->isEnabled());
            EXPECT_EQ(tag(w->GetTextStyleCombo()), 'uppr');
        }
        EXPECT_TRUE(test.stored(Stored(test.key)));
        // Created after act, so it sees only the external write below and anything the window
        // might write in reply.
        KeyCounter counter(test.key);
        NPreferences::Get()->SetValue(test.key, test.external);
        EXPECT_TRUE(test.shows());
        // Showing a value elsewhere stored writes nothing back.
        EXPECT_EQ(counter.count, 1);
    }
}

TEST_F(PreferencesWindowTest, UnusableRendererAndUnmatchedOrWrongTypedValuesShowSensibly)
{
    // Everything is stored before the window opens, so this covers the values read while it is
    // built. The renderer has the right type but isn't usable; the others have a type their key
    // doesn't expect.
    NPreferences* store = NPreferences::Get();
    store->SetValue(kPrefMapRenderer, NVariant(int32_t(kRendererOpenGL)));
    store->SetValue(kPrefWebMap, NVariant(NString("goog")));
    store->SetValue(kPrefRouteDefaultHazards, NVariant(NString("all")));
    store->SetValue(kPrefNavigateSpeech, NVariant(int32_t(7)));
    store->SetValue(kPrefMapThemeRouteColor, NVariant(NString("red")));
    store->SetValue(kPrefBeaconSpeed, NVariant(NString("fast")));
    store->SetValue(kPrefUpdateCheckInterval, NVariant(NString("weekly")));
    store->SetValue(kPrefUpdateLastCheck, NVariant(int32_t(3)));

    CWindowPreferences* w = Open();
    ASSERT_EQ(w->GetRendererCombo()->count(), 1);
    EXPECT_EQ(w->GetRendererCombo()->GetItemValueInteger(0), int64_t(kRendererSoftware));
    // A stored renderer that isn't on offer leaves the combo without a selection, instead of
    // showing the software entry as though it had been chosen.
    EXPECT_EQ(w->GetRendererCombo()->currentIndex(), -1);
    // Values of the wrong type show the defaults and stay as stored.
    EXPECT_EQ(w->GetWebMapCombo()->GetSelectedTag(0), int64_t(kWebMapGoogle));
    EXPECT_TRUE(w->GetAvoidUnpavedBox()->isChecked());
    EXPECT_FALSE(w->GetAvoidTollBox()->isChecked());
    EXPECT_TRUE(w->GetSpeechBox()->isChecked());
    EXPECT_EQ(w->GetRouteColorPicker()->GetColor(), kColorRouteDefault);
    EXPECT_EQ(w->GetPlaybackSlider()->value(), 5);
    EXPECT_EQ(w->GetCheckIntervalCombo()->currentText().toStdString(), "Daily");
    // A last check that isn't a date is shown like one that never took place.
    EXPECT_EQ(w->GetLastCheckedLabel()->GetText(), NString("Never"));
    // Raw() is needed here, as Stored() would pass the value through the type check and hide what
    // is really in the store.
    EXPECT_TRUE(Holds(NString("all"))(Raw(kPrefRouteDefaultHazards)));

    // Choosing the usable renderer stores it.
    Choose(w->GetRendererCombo(), int32_t(kRendererSoftware));
    EXPECT_TRUE(Holds(int32_t(kRendererSoftware))(Stored(kPrefMapRenderer)));
}

TEST_F(PreferencesWindowTest, MonthlyIsThirtyDaysAndTheFormerMonthlyIsRewrittenOnce)
{
    NPreferences::Get()->SetValue(kPrefUpdateCheckInterval, NVariant(kUpdateIntervalMonthFormer));
    // Starts after the former value is stored, so the count of 1 below is the window's own
    // rewrite.
    KeyCounter counter(kPrefUpdateCheckInterval);
    CWindowPreferences* w = Open();
    EXPECT_EQ(w->GetCheckIntervalCombo()->currentText().toStdString(), "Monthly");
    EXPECT_TRUE(Holds(kUpdateIntervalMonth)(Stored(kPrefUpdateCheckInterval)));
    EXPECT_EQ(counter.count, 1);
    CloseWindow();
    // The value is already the new one by now, so a second opening must leave the count alone.
    Open();
    EXPECT_EQ(counter.count, 1);

    // Monthly is already selected, so another entry is chosen first; otherwise choosing it would
    // change nothing and store nothing.
    Choose(CWindowPreferences::Get()->GetCheckIntervalCombo(), kUpdateIntervalDay);
    Choose(CWindowPreferences::Get()->GetCheckIntervalCombo(), kUpdateIntervalMonth);
    // 30 days of 86400 seconds make 2592000.
    EXPECT_TRUE(Holds(2592000.0)(Stored(kPrefUpdateCheckInterval)));
}

TEST_F(PreferencesWindowTest, TheSliderStoresEveryChangeButADragOnlyOnRelease)
{
    CWindowPreferences* w = Open();
    QSlider* slider = w->GetPlaybackSlider();
    KeyCounter counter(kPrefBeaconSpeed);
    // Keyboard, wheel and page steps change the value without a drag.
    slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // Compares with the slider's own value, so the test doesn't depend on the size of a page step.
    EXPECT_TRUE(Holds(float(slider->value()))(Stored(kPrefBeaconSpeed)));
    EXPECT_EQ(counter.count, 1);

    // Holding the slider down stands for a drag. The values 60 and 64 are passed on the way, and
    // the release stores just the last one, in a single write.
    slider->setSliderDown(true);
    slider->setValue(60);
    slider->setValue(64);
    EXPECT_EQ(counter.count, 1);
    slider->setSliderDown(false);
    EXPECT_EQ(counter.count, 2);
    EXPECT_TRUE(Holds(64.0f)(Stored(kPrefBeaconSpeed)));

    // A stored fraction shows truncated and is not stored again.
    NPreferences::Get()->SetValue(kPrefBeaconSpeed, NVariant(5.9f));
    EXPECT_EQ(slider->value(), 5);
    // A press and release without movement must not replace the stored 5.9 with the 5 the slider
    // shows.
    slider->setSliderDown(true);
    slider->setSliderDown(false);
    EXPECT_TRUE(Holds(5.9f)(Stored(kPrefBeaconSpeed)));
}

TEST_F(PreferencesWindowTest, CheckNowShowsTheTimeOnlyOfACheckThatStarted)
{
    CWindowPreferences* w = Open();
    // A check that doesn't start is still asked for once, but leaves neither a stored date nor a
    // changed label.
    checkStarts = false;
    w->GetCheckNowButton()->click();
    EXPECT_EQ(checks, 1);
    EXPECT_FALSE(IsStored(kPrefUpdateLastCheck));
    EXPECT_EQ(w->GetLastCheckedLabel()->GetText(), NString("Never"));

    checkStarts = true;
    // The two dates enclose the click, so the stored time can be checked without knowing it
    // exactly.
    const NDate before;
    w->GetCheckNowButton()->click();
    const NDate after;
    EXPECT_EQ(checks, 2);
    const NVariant value = Raw(kPrefUpdateLastCheck);
    const NDate* stored = value.GetValue<NDate>();
    // Also proves the stored value is a date; the lines below dereference the pointer, so the test
    // has to stop here on null.
    ASSERT_NE(stored, nullptr);
    EXPECT_LE(before.GetTimeInterval(), stored->GetTimeInterval());
    EXPECT_GE(after.GetTimeInterval(), stored->GetTimeInterval());
    EXPECT_EQ(w->GetLastCheckedLabel()->GetText(), stored->GetString(kPreferencesDatePattern));
}
