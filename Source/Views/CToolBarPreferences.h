// The page bar of the preferences window: one exclusive button per page.
// The debug page's button is there only when Alt was held while the bar was
// made. The window sets what each button does (CToolBar::SetItemCallback).
#pragma once

#include "CToolBar.h"

#include <QPointer>

#include <cstdint>
#include <vector>

class QActionGroup;

// The commands of the page buttons.
inline constexpr int32_t kPreferencesPageGeneral = 2000;
inline constexpr int32_t kPreferencesPageRouting = 2001;
inline constexpr int32_t kPreferencesPageStyle = 2002;
inline constexpr int32_t kPreferencesPageDevice = 2003;
inline constexpr int32_t kPreferencesPageUpdate = 2004;
inline constexpr int32_t kPreferencesPageDebug = 2005;

class CToolBarPreferences : public CToolBar
{
    Q_OBJECT

public:
    // Reads the keyboard at this moment (CApplication::GetKeyboardModifiers)
    // for the debug flag.
    explicit CToolBarPreferences(QWidget* parent = nullptr);
    ~CToolBarPreferences() override;

    bool HasUpdateItem() const { return true; }
    bool HasDebugItem() const { return mDebug; }

    // The page ids shown, in order.
    std::vector<int32_t> GetPageIDs() const;

    // The exclusive group of the page actions, owned by the bar.
    QActionGroup* GetActionGroup() const { return mGroup; }

    // Checks the page's button (and so unchecks the others).
    void SelectPage(int32_t commandID);
    // The checked page's id, 0 when none.
    int32_t GetSelectedPage() const;

private:
    bool mDebug;
    QActionGroup* mGroup;
};
