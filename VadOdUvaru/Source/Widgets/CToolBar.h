// The fixed tool bar at the top of a window. Its items are command actions
// keyed by command id; items that do not fit are reached through the
// overflow button at the bar's end, which opens a menu of the hidden items.
#pragma once

#include "ActionFunctor.h"
#include "CAbstractWidget.h"
#include "NString.h"

#include <QIcon>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

#include <map>

class CCommandAction;
class CToolBarItem;
class QMenu;

class CToolBar : public QToolBar, public CAbstractWidget
{
    Q_OBJECT

public:
    explicit CToolBar(QWidget* parent = nullptr);
    ~CToolBar() override;

    // A new command action titled with the key's text, stored for the id,
    // with the tooltip key's text and the bundle image of the name as icon.
    QAction* AddItem(int32_t commandID, const NString& titleKey, const NString& tooltipKey,
                     const NString& imageName);

    // Deletes the action stored for the id, then parents and stores this one.
    void SetItemAction(int32_t commandID, QAction* action);
    QAction* GetItemAction(int32_t commandID) const;

    // The handler of the item's command action (nothing for another kind of
    // action or an unknown id).
    void SetItemCallback(int32_t commandID, const ActionFunctor& callback);

    // A tool button showing the item's action, text under the icon.
    QToolButton* CreateToolButton(int32_t commandID, bool checkable);

    // A labelled item around an image widget; the search form wraps a search
    // field.
    CToolBarItem* CreateItemWidget(const NString& titleKey, const NString& tooltipKey, QWidget* imageWidget);
    CToolBarItem* CreateSearchItem(const NString& titleKey, const NString& tooltipKey, QWidget* searchField);

    // The overflow button of the bar, null when Qt offers none.
    QToolButton* GetOverflowButton() const { return mOverflowButton; }

    // The menu of the items that are hidden for want of room (parent: the
    // bar); empty when every item shows. The caller deletes it.
    QMenu* CreateOverflowMenu();

    // Opens the overflow menu for a left press; true when handled.
    bool ShowOverflowMenu(Qt::MouseButton button);

    // The path of the bundle resource when it exists, else empty; its icon.
    static QString GetBundleImagePath(const NString& name, const NString& type = NString(),
                                      const NString& folder = NString());
    static QIcon GetBundleIcon(const NString& name, const NString& type = NString(),
                               const NString& folder = NString());

    // The tool bar's style sheet.
    static const QString& GetStyleSheet();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    std::map<int32_t, QPointer<QAction>> mItemActions;
    QPointer<QToolButton> mOverflowButton;
};
