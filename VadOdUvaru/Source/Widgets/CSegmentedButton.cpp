/*
 * Builds a row of push buttons from segment records and moves the check mark between them. Changes
 * to titles, images, style or the reselection flag end in Rebuild, which replaces the buttons. A
 * click goes from the button through ButtonPressed to SetSelection, which emits SelectionChanged.
 * mSelection is an index that outlives the buttons, while pointers from GetSegmentButton and
 * states set by SetSegmentEnabled last only until the next rebuild.
 */
#include "CSegmentedButton.h"

#include "CHBoxLayout.h"
#include "CImageQt.h"
#include "CSegmentButton.h"
#include "QtConversions.h"

#include <QFontMetrics>
#include <QIcon>
#include <QPixmap>

namespace
{
// The rules of one segment: its corners by position, its checked look and,
// for image segments, room for the icon. Formatted with the font family,
// point size and the four metrics (border width, padding, spacing, margin).
QString MakeSegmentSheet(const CSegmentRecord& record)
{
    const bool small = record.style == kCSegmentStyleSmall;
    const bool image = record.style == kCSegmentStyleImage || record.image.IsValid();
    const int radius = small ? 6 : (record.style == kCSegmentStyleFlat ? 2 : 4);
    const int border = record.metrics[0] > 0 ? 1 : 0;
    const int padding = record.metrics[0];
    // Only the outer ends of the row are rounded. With radius 4 the first segment gets 4 on the
    // left and 0 on the right, a middle one 0 on both sides, and a single segment 4 on both.
    const int left = record.position == kCSegmentFirst || record.position == kCSegmentOnly ? radius : 0;
    const int right = record.position == kCSegmentLast || record.position == kCSegmentOnly ? radius : 0;
    // Later segments leave out their left border because the right border of the segment before
    // already draws the seam; otherwise it would be two pixels wide.
    const int borderLeft = record.position == kCSegmentFirst || record.position == kCSegmentOnly ? border : 0;

    // Each arg call fills the lowest numbered marker left, so the calls must stay in marker order.
    // Marker 7 is the vertical padding and 8 the horizontal: a title with first metric 2 gets 2
    // and 2 * 3 + 2 = 8, an image with metrics 6 and 1 gets 1 and 6 + 2 = 8. A font sized in
    // pixels reports a negative point size, hence the fallback to 9.
    QString sheet = QStringLiteral("QPushButton { font-family: \"%1\"; font-size: %2pt; "
                                   "border: %3px solid rgb(150, 150, 150); border-left-width: %4px; "
                                   "border-top-left-radius: %5px; border-bottom-left-radius: %5px; "
                                   "border-top-right-radius: %6px; border-bottom-right-radius: %6px; "
                                   "padding: %7px %8px %7px %8px; margin: 0px; color: rgb(40, 40, 40); "
                                   "background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, "
                                   "stop: 0 rgb(252, 252, 252), stop: 0.5 rgb(240, 240, 240), "
                                   "stop: 0.51 rgb(230, 230, 230), stop: 1 rgb(238, 238, 238)); }\n")
                        .arg(record.font.family())
                        .arg(record.font.pointSizeF() > 0 ? record.font.pointSizeF() : 9.0)
                        .arg(border)
                        .arg(borderLeft)
                        .arg(left)
                        .arg(right)
                        .arg(image ? record.metrics[1] : padding)
                        .arg(image ? record.metrics[0] + 2 : padding * 3 + 2);
    sheet += QStringLiteral("QPushButton:pressed { background: rgb(200, 200, 200); }\n");
    if (record.checkable)
        sheet += QStringLiteral("QPushButton:checked { color: rgb(255, 255, 255); "
                                "border-color: rgb(60, 90, 150); "
                                "background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, "
                                "stop: 0 rgb(120, 165, 225), stop: 1 rgb(60, 110, 200)); }\n");
    sheet += QStringLiteral("QPushButton:disabled { color: rgb(160, 160, 160); }");
    return sheet;
}
} // namespace

CSegmentedButton::CSegmentedButton(QWidget* parent) : CWidget(parent)
{
    auto* layout = new CHBoxLayout(this);
    layout->SetMargins();
    // The row keeps the size its layout asks for and is not stretched by a parent layout.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CSegmentedButton::SetSegmentTitles(const std::vector<NString>& titles)
{
    // Only the title is filled in here; Rebuild supplies style, position, font and metrics.
    std::vector<CSegmentRecord> segments(titles.size());
    for (size_t i = 0; i < titles.size(); ++i)
        segments[i].title = titles[i];
    SetSegments(segments);
}

void CSegmentedButton::SetSegmentImages(const std::vector<CImage>& images)
{
    std::vector<CSegmentRecord> segments(images.size());
    for (size_t i = 0; i < images.size(); ++i)
        segments[i].image = images[i];
    SetSegments(segments);
}

void CSegmentedButton::SetSegments(const std::vector<CSegmentRecord>& segments)
{
    mSegments = segments;
    Rebuild();
}

void CSegmentedButton::SetSegmentStyle(CSegmentStyle style)
{
    if (style < kCSegmentStyleFlat || style > kCSegmentStyleSmall)
        style = kCSegmentStyleFlat;
    mStyle = style;
    const int32_t first = style >= kCSegmentStyleImage ? 6 : 2;
    const int32_t metrics[4] = {first, 1, 1, 0};
    std::copy(std::begin(metrics), std::end(metrics), std::begin(mMetrics));
    Rebuild();
}

void CSegmentedButton::SetIgnoreReselection(bool ignore)
{
    mIgnoreReselection = ignore;
    // With the flag clear, the rebuild itself emits SelectionChanged even if the selection stays
    // the same.
    Rebuild();
}

void CSegmentedButton::SetSelection(NIndex index)
{
    const NIndex old = mSelection;
    // Stored before the signal goes out, so a slot that calls GetSelection sees the new index. The
    // index is not limited to the segments: one outside them unchecks the old button and checks
    // none.
    mSelection = index;
    if (index == old && mIgnoreReselection)
        return;
    // Unchecking comes first: when the same index is selected again with the flag clear, the
    // button is unchecked and then checked, and so ends up checked.
    if (CSegmentButton* button = GetSegmentButton(old))
        button->setChecked(false);
    if (CSegmentButton* button = GetSegmentButton(index))
        button->setChecked(true);
    emit SelectionChanged(old, index);
}

bool CSegmentedButton::IsSegmentEnabled(NIndex index) const
{
    const CSegmentButton* button = GetSegmentButton(index);
    return button != nullptr && button->isEnabled();
}

void CSegmentedButton::SetSegmentEnabled(NIndex index, bool enabled)
{
    if (CSegmentButton* button = GetSegmentButton(index))
        button->setEnabled(enabled);
}

CSegmentButton* CSegmentedButton::GetSegmentButton(NIndex index) const
{
    return index >= 0 && index < NIndex(mButtons.size()) ? mButtons[size_t(index)] : nullptr;
}

QSize CSegmentedButton::GetSegmentSize() const
{
    QSize size;
    for (const CSegmentRecord& record : mSegments)
    {
        QSize segment;
        if (record.image.IsValid())
            segment = QSize(int(record.image.GetWidth()), int(record.image.GetHeight()));
        else
            segment = QFontMetrics(font()).size(Qt::TextSingleLine, ToQString(record.title));
        // Width and height grow separately: 10 by 30 and 20 by 5 give 20 by 30. Without segments
        // the size stays the invalid default.
        size = size.expandedTo(segment);
    }
    return size;
}

void CSegmentedButton::ButtonPressed()
{
    // sender() identifies the button only during a signal delivery; a direct call finds no match
    // and selects nothing.
    for (size_t i = 0; i < mButtons.size(); ++i)
        if (mButtons[i] == sender())
            SetSelection(NIndex(i));
}

CSegmentButton* CSegmentedButton::CreateButton(const CSegmentRecord& record)
{
    auto* button = new CSegmentButton(this);
    // Replaces the sheet of the default kind set by the button's constructor, so calling
    // SetButtonKind on a segment would lose the segment look.
    button->setStyleSheet(MakeSegmentSheet(record));
    if (record.image.IsValid())
    {
        const QImage image = CImageQt::ToImage(record.image);
        button->setIcon(QIcon(QPixmap::fromImage(image)));
        button->setIconSize(image.size());
    }
    else
    {
        button->SetTitle(record.title);
    }
    // The default kind turned the focus frame on, so it is turned off after construction.
    button->SetFocusFrame(false);
    // Segments can be reached with the Tab key, but a click does not move the focus to them.
    button->setFocusPolicy(Qt::TabFocus);
    button->setCheckable(record.checkable);
    return button;
}

void CSegmentedButton::Rebuild()
{
    // Deleting a widget also removes it from its layout, so no separate removal is needed.
    for (CSegmentButton* button : mButtons)
        delete button;
    mButtons.clear();

    const size_t count = mSegments.size();
    for (size_t i = 0; i < count; ++i)
    {
        CSegmentRecord& record = mSegments[i];
        record.style = mStyle;
        record.position =
            count == 1 ? kCSegmentOnly
                       : (i == 0 ? kCSegmentFirst : (i + 1 == count ? kCSegmentLast : kCSegmentMiddle));
        record.font = font();
        std::copy(std::begin(mMetrics), std::end(mMetrics), std::begin(record.metrics));
        CSegmentButton* button = CreateButton(record);
        connect(button, &QAbstractButton::clicked, this, &CSegmentedButton::ButtonPressed);
        // Buttons are added in record order, so the place in the row, the index in mButtons and
        // the selection index agree.
        layout()->addWidget(button);
        mButtons.push_back(button);
    }

    // The kept selection is checked directly (selecting it again would
    // leave the new buttons unchecked while reselection is ignored); the
    // change is reported as a selection would report it.
    const NIndex old = mSelection;
    // The count is converted to the signed index type so that a negative selection compares
    // correctly. With selection 3 and two new buttons the selection is dropped and reported as a
    // change from 3 to none.
    if (mSelection >= NIndex(mButtons.size()))
        mSelection = kNIndexNone;
    if (CSegmentButton* button = GetSegmentButton(mSelection))
        button->setChecked(true);
    if (old != mSelection || !mIgnoreReselection)
        emit SelectionChanged(old, mSelection);
}
