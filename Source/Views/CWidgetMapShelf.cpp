/*
 * Shows one map pack's details and passes the user's choices on. SetMapPack moves the listener to
 * the new pack, and Refresh rewrites the controls from the pack. The check box does not own the
 * enabled state: a click goes to the map state through CommandEnabled, and the modification
 * messages lead back to Refresh.
 */
#include "CWidgetMapShelf.h"

#include "CAppShell.h"
#include "CCheckBox.h"
#include "CGradientWidget.h"
#include "CLabel.h"
#include "CMapPack.h"
#include "CMapState.h"
#include "CPushButton.h"
#include "CWidgetAsset.h"
#include "CWidgetAssetGroup.h"
#include "CWidgetHeaderBar.h"
#include "QtConversions.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace
{
constexpr int kStripHeight = 173;
constexpr int kColumnMaximumWidth = 560;

CLabel* MakeInfoLabel(QWidget* parent)
{
    auto* label = new CLabel(parent);
    // Pack files are outside input: never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->SetFontStyle({2, kCCanvasAlignLeft, kCCanvasAlignCenter, kCCanvasTruncateNone});
    return label;
}
} // namespace

CWidgetMapShelf::CWidgetMapShelf(QWidget* parent, CMapState* state)
    : CWidget(parent), mState(state != nullptr ? state : CMapState::Instance())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    mHeader = new CWidgetHeaderBar(this);
    mHeader->SetStyle(1);
    // The header shows the pack's name, so it needs the same plain-text rule as the info labels.
    mHeader->GetLabel()->setTextFormat(Qt::PlainText);
    layout->addWidget(mHeader);

    auto* row = new CWidget(this);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    auto* strip = new CGradientWidget(row);
    strip->SetGradientMode(kCGradientLinesNone);
    strip->setFixedHeight(kStripHeight);
    // The grey rises from 0.5 to 0.88 within the first 2.5 percent and then stays flat, which
    // leaves a narrow dark edge.
    strip->SetGradient(kCGradientAllParts, {{0.0, QColor::fromRgbF(0.5f, 0.5f, 0.5f)},
                                            {0.025, QColor::fromRgbF(0.88f, 0.88f, 0.88f)},
                                            {1.0, QColor::fromRgbF(0.88f, 0.88f, 0.88f)}});
    rowLayout->addWidget(strip);
    layout->addWidget(row);

    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(12, 14, 12, 9);
    stripLayout->setSpacing(16);
    mTile = new CWidgetAsset(strip);
    mTile->SetShowCaptions(false);
    stripLayout->addWidget(mTile, 132);

    auto* column = new CWidget(strip);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(4);
    mVersion = MakeInfoLabel(column);
    columnLayout->addWidget(mVersion);
    mCopyright = MakeInfoLabel(column);
    mCopyright->setWordWrap(true);
    columnLayout->addWidget(mCopyright);
    // This empty widget takes the column's spare height, pushing the check box and button to the
    // bottom. Its minimum size also keeps the column at least 250 wide.
    auto* spacer = new CWidget(column);
    spacer->setMinimumSize(250, 20);
    columnLayout->addWidget(spacer, 1);
    mEnable = new CCheckBox(CAppShell::GetString("MapsEnableMap"), column);
    columnLayout->addWidget(mEnable);
    mReveal = new CPushButton(column);
    mReveal->SetTitle(CAppShell::GetString("MapsRevealMap"));
    // Keeps the button at its natural width; otherwise the layout could stretch it across the
    // column.
    mReveal->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    columnLayout->addWidget(mReveal);
    // The column takes the free width up to a readable line length, so the
    // copyright does not wrap while there is room beside it.
    column->setMaximumWidth(kColumnMaximumWidth);
    stripLayout->addWidget(column, 1);
    stripLayout->addStretch();

    mState->AddListener(this);
    // The clicked signal is used because setChecked does not emit it. Refresh can therefore set
    // the box without writing the value back to the map state.
    connect(mEnable, &QCheckBox::clicked, this, &CWidgetMapShelf::CommandEnabled);
    connect(mReveal, &QPushButton::clicked, this, &CWidgetMapShelf::CommandReveal);
    Refresh();
}

CWidgetMapShelf::~CWidgetMapShelf() = default;

void CWidgetMapShelf::SetMapPack(CMapPack* pack)
{
    if (mPack != nullptr && mPack != pack)
        mPack->RemoveListener(this);
    mPack = pack;
    if (mPack != nullptr)
        mPack->AddListener(this);
    Refresh();
}

void CWidgetMapShelf::Refresh()
{
    // The tile receives a null pack too, so it does not go on showing the previous one.
    mTile->SetMapPack(mPack);
    if (mPack == nullptr)
    {
        mHeader->SetTitle(NString());
        mVersion->SetText(NString());
        mCopyright->SetText(NString());
        mEnable->setChecked(false);
    }
    else
    {
        mHeader->SetTitle(mPack->GetName());
        NString version;
        version.Format(CAppShell::GetString("MapsVersion"), mPack->GetVersion());
        mVersion->SetText(version);
        NString copyright = mPack->GetCopyright();
        // Both the text to find and its replacement come from the string table. An empty search
        // text turns the replacement off.
        const NString find = CAppShell::GetString("MapsCopyrightFind");
        if (!find.IsEmpty())
            copyright.ReplaceAll(find, CAppShell::GetString("MapsCopyrightReplace"));
        mCopyright->SetText(copyright);
        // The flag has the opposite sense of the box: a pack without the hidden flag is shown as
        // checked.
        mEnable->setChecked(!mPack->HasFlags(kMapPackFlagHidden));
    }
    mEnable->SetEnabled(mPack != nullptr);
    mReveal->setEnabled(mPack != nullptr);
}

void CWidgetMapShelf::DoMessage(NBroadcastMsg message, void* param)
{
    // Either modification message refreshes, whatever its parameter. The destroyed message counts
    // only when it names the pack on display.
    if (message == kMsgMapStateModified || message == kMsgMapPackModified)
        Refresh();
    else if (message == kNMsgBroadcasterDestroyed && param == mPack)
        SetMapPack(nullptr);
}

void CWidgetMapShelf::CommandEnabled()
{
    // Qt has already toggled the box when clicked arrives, so isChecked is the state the user
    // wants.
    if (mPack != nullptr)
        mState->SetMapEnabled(mPack, mEnable->isChecked());
}

void CWidgetMapShelf::CommandReveal()
{
    if (mPack == nullptr)
        return;
    // click is used instead of setChecked because it emits clicked, which runs CommandEnabled. The
    // pack is thus switched on before listeners are told to reveal it. A box that is already
    // checked is left alone, since a click would switch the pack off.
    if (!mEnable->isChecked())
        mEnable->click();
    BroadcastMessage(kMsgAssetGroupOpened, mPack);
}
