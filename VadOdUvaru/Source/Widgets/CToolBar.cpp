#include "CToolBar.h"

#include "CCommandAction.h"
#include "CFontQt.h"
#include "CToolBarItem.h"
#include "CToolBarStyle.h"
#include "NBundle.h"
#include "NFile.h"
#include "QtBundle.h"
#include "QtConversions.h"

#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolButton>

namespace
{
const char* kOverflowButtonName = "qt_toolbar_ext_button";
} // namespace

CToolBar::CToolBar(QWidget* parent) : QToolBar(parent)
{
    const QImage overflowImage = LoadBundleImage("ToolbarOverflow", "png", "VadOdUvaru");
    const QIcon overflowIcon = overflowImage.isNull() ? QIcon() : QIcon(QPixmap::fromImage(overflowImage));

    CToolBarStyle* barStyle = new CToolBarStyle(this, overflowImage.size());
    CToolBarStyle* buttonStyle = new CToolBarStyle(this, overflowImage.size());

    setAllowedAreas(Qt::TopToolBarArea);
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(32, 32));
    setStyleSheet(GetStyleSheet());
    setStyle(CreateStyleWrapper(barStyle));

    // The overflow button is Qt's own child; without it the bar simply has
    // no custom overflow menu.
    mOverflowButton = findChild<QToolButton*>(kOverflowButtonName);
    if (mOverflowButton != nullptr)
    {
        if (!overflowIcon.isNull())
            mOverflowButton->setIcon(overflowIcon);
        mOverflowButton->setStyle(CreateStyleWrapper(buttonStyle));
        mOverflowButton->setToolTip(GetBundleQString("ToolbarOverflowHelp", "More items", "VadOdUvaru"));
        mOverflowButton->installEventFilter(this);
    }
}

CToolBar::~CToolBar()
{
    if (mOverflowButton != nullptr)
        mOverflowButton->removeEventFilter(this);
}

QAction* CToolBar::AddItem(int32_t commandID, const NString& titleKey, const NString& tooltipKey,
                           const NString& imageName)
{
    CCommandAction* action = new CCommandAction(commandID, titleKey, nullptr);
    SetItemAction(commandID, action);
    // A key missing from the tables shows as itself.
    if (action->text().isEmpty())
        action->setText(ToQString(titleKey));
    action->setToolTip(GetBundleQString(tooltipKey, tooltipKey));
    action->setIcon(GetBundleIcon(imageName));
    return action;
}

void CToolBar::SetItemAction(int32_t commandID, QAction* action)
{
    auto found = mItemActions.find(commandID);
    if (found != mItemActions.end() && found->second != action)
        delete found->second.data();
    if (action != nullptr)
        action->setParent(this);
    mItemActions[commandID] = action;
}

QAction* CToolBar::GetItemAction(int32_t commandID) const
{
    auto found = mItemActions.find(commandID);
    return found == mItemActions.end() ? nullptr : found->second.data();
}

void CToolBar::SetItemCallback(int32_t commandID, const ActionFunctor& callback)
{
    if (auto* action = qobject_cast<CCommandAction*>(GetItemAction(commandID)))
        action->SetAction(callback);
}

QToolButton* CToolBar::CreateToolButton(int32_t commandID, bool checkable)
{
    QToolButton* button = new QToolButton(this);
    if (QAction* action = GetItemAction(commandID))
    {
        action->setCheckable(checkable);
        button->setDefaultAction(action);
    }
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFont(CFontQt(2).GetQFont());
    return button;
}

CToolBarItem* CToolBar::CreateItemWidget(const NString& titleKey, const NString& tooltipKey,
                                         QWidget* imageWidget)
{
    CToolBarItem* item = new CToolBarItem(this);
    if (imageWidget != nullptr)
        item->SetImageWidget(imageWidget);
    item->SetLabel(ToNString(GetBundleQString(titleKey, titleKey)));
    item->setToolTip(GetBundleQString(tooltipKey, tooltipKey));
    return item;
}

CToolBarItem* CToolBar::CreateSearchItem(const NString& titleKey, const NString& tooltipKey,
                                         QWidget* searchField)
{
    return CreateItemWidget(titleKey, tooltipKey, searchField);
}

QMenu* CToolBar::CreateOverflowMenu()
{
    QMenu* menu = new QMenu(this);
    bool itemBefore = false;
    bool separatorPending = false;
    for (QAction* action : actions())
    {
        QWidget* widget = widgetForAction(action);
        if (widget == nullptr || widget->isVisibleTo(this))
            continue;
        if (action->isSeparator() || widget->inherits("CSpacer") || widget->inherits("CHSpacer"))
        {
            separatorPending = itemBefore;
            continue;
        }
        auto* button = qobject_cast<QToolButton*>(widget);
        if (button == nullptr || button->defaultAction() == nullptr)
            continue;
        if (separatorPending)
            menu->addSeparator();
        separatorPending = false;
        menu->addAction(button->defaultAction());
        itemBefore = true;
    }
    return menu;
}

bool CToolBar::ShowOverflowMenu(Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return false;
    QMenu* menu = CreateOverflowMenu();
    if (!menu->isEmpty())
    {
        const QPoint point(window()->frameGeometry().right() + 1, mapToGlobal(QPoint(0, 0)).y());
        menu->exec(point);
    }
    delete menu;
    return true;
}

bool CToolBar::eventFilter(QObject* object, QEvent* event)
{
    if (object == mOverflowButton &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick))
        return ShowOverflowMenu(static_cast<QMouseEvent*>(event)->button());
    return QToolBar::eventFilter(object, event);
}

QString CToolBar::GetBundleImagePath(const NString& name, const NString& type, const NString& folder)
{
    if (name.IsEmpty())
        return QString();
    const NFile file = NBundle().FindResource(name, type, folder);
    return file.IsValid() && file.Exists() ? ToQString(file.GetPath()) : QString();
}

QIcon CToolBar::GetBundleIcon(const NString& name, const NString& type, const NString& folder)
{
    const QString path = GetBundleImagePath(name, type, folder);
    return path.isEmpty() ? QIcon() : QIcon(path);
}

const QString& CToolBar::GetStyleSheet()
{
    static const QString sheet = QStringLiteral(
        "QToolBar { border: none; border-bottom: 1px solid rgb(64,64,64);"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgb(240,240,240), stop:1 rgb(170,170,170)); }"
        "QToolBar:!active { border-bottom: 1px solid rgb(135,135,135);"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgb(240,240,240), stop:1 rgb(200,200,200)); }"
        "QToolBar::separator { border: none; border-left: 1px dotted rgb(117,117,117);"
        " margin-top: 3px; margin-bottom: 3px; width: 0px; }"
        "QToolBar::separator:active { border-left: 1px dotted rgb(96,96,96); }"
        "QToolButton { padding: 2px 4px; margin: 4px; border: 1px solid transparent; background: none; }"
        "QToolButton#qt_toolbar_ext_button { padding: 0px; margin: 0px; }"
        "QToolButton:hover { border-radius: 4px; border-color: rgb(140,140,140);"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgb(235,235,235), stop:0.5 rgb(180,180,180),"
        " stop:1 rgb(173,173,173)); }"
        "QToolButton:pressed { font-weight: bold; border-radius: 0px;"
        " border-top-color: transparent; border-bottom-color: transparent;"
        " border-left-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgb(190,190,190), stop:0.5 rgb(70,70,70),"
        " stop:1 rgb(130,130,130));"
        " border-right-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgb(190,190,190), stop:0.5 rgb(70,70,70),"
        " stop:1 rgb(130,130,130));"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgb(235,235,235), stop:0.4 rgb(143,143,143),"
        " stop:0.6 rgb(143,143,143), stop:1 rgb(173,173,173)); }"
        "QToolButton:checked { border-radius: 0px;"
        " border-top-color: transparent; border-bottom-color: transparent;"
        " border-left-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgb(220,220,220), stop:0.5 rgb(100,100,100),"
        " stop:1 rgb(160,160,160));"
        " border-right-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgb(220,220,220), stop:0.5 rgb(100,100,100),"
        " stop:1 rgb(160,160,160));"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgb(235,235,235), stop:0.45 rgb(163,163,163),"
        " stop:0.55 rgb(163,163,163), stop:1 rgb(173,173,173)); }"
        "QToolButton:checked:!active {"
        " border-left-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgb(220,220,220), stop:0.5 rgb(130,130,130),"
        " stop:1 rgb(190,190,190));"
        " border-right-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgb(220,220,220), stop:0.5 rgb(130,130,130),"
        " stop:1 rgb(190,190,190));"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgb(235,235,235), stop:0.45 rgb(191,191,191),"
        " stop:0.55 rgb(191,191,191), stop:1 rgb(201,201,201)); }");
    return sheet;
}
