/*
 * Builds a fixed-width message sheet and keeps its height in step with its texts. The constructor
 * lays out icon, two labels and button box in a grid on an inner widget, which takes ownership of
 * them; the text setters then resize the sheet. The result comes from the button box, whose
 * signals end the dialog.
 */
#include "CSheetMessage.h"

#include "CApplication.h"
#include "CFontQt.h"
#include "CLabel.h"
#include "CWidget.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSpacerItem>

namespace
{
// The application's icon at 48 x 48, or none outside the application.
QImage GetSheetIcon()
{
    const QSize size(48, 48);
    if (CApplication* application = CApplication::Get())
        return application->GetApplicationIcon(size);
    // Without a CApplication, Qt's window icon is used; if that is missing too, the null image
    // makes the constructor leave the icon label empty.
    const QIcon icon = QApplication::windowIcon();
    return icon.isNull() ? QImage() : icon.pixmap(size).toImage();
}
} // namespace

CSheetMessage::CSheetMessage(QWidget* parent)
    : CSheet(parent), mIconLabel(new CLabel()), mMajorLabel(new CLabel()), mMinorLabel(new CLabel()),
      mButtonBox(new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Horizontal))
{
    setFixedWidth(420);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::MinimumExpanding);
    SetFixedSize(true);

    CWidget* content = new CWidget();
    content->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    QHBoxLayout* sheetLayout = new QHBoxLayout(this);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    sheetLayout->setSpacing(0);
    sheetLayout->addWidget(content);

    const QImage icon = GetSheetIcon();
    if (!icon.isNull())
        mIconLabel->SetImage(icon);
    // Fixed even without an icon, so the text column starts at the same place either way.
    mIconLabel->setFixedSize(48, 48);

    mMajorLabel->setWordWrap(true);
    mMajorLabel->setFont(CFontQt(4).GetQFont());
    mMinorLabel->setWordWrap(true);
    mMinorLabel->setFont(CFontQt(0).GetQFont());
    mMajorLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    mMinorLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Connected to the box and not to its Ok button, so buttons added later through GetButtonBox
    // also end the sheet by their role.
    connect(mButtonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(mButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    QGridLayout* grid = new QGridLayout(content);
    grid->setSpacing(0);
    grid->addWidget(mIconLabel, 0, 0, 3, 1, Qt::AlignTop | Qt::AlignHCenter);
    grid->addWidget(mMajorLabel, 0, 1);
    grid->addWidget(mMinorLabel, 1, 1);
    // The empty row takes up spare height, which keeps the texts at the top and the buttons at the
    // bottom.
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
    grid->addWidget(mButtonBox, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    content->setContentsMargins(12, 4, 12, 8);
    grid->setContentsMargins(0, 0, 0, 0);
    // Of the 420 pixels, the content margins take 24 and the icon 48, which leaves 348 for this
    // column and 330 for the text after the left margin.
    mMajorLabel->setContentsMargins(18, 0, 0, 9);
    mMinorLabel->setContentsMargins(18, 0, 0, 3);
}

void CSheetMessage::SetMajorText(const NString& text)
{
    // The width is fixed and the label wraps, so a longer text needs more height: the layout is
    // told first, then the sheet resized.
    mMajorLabel->SetText(text);
    updateGeometry();
    adjustSize();
}

void CSheetMessage::SetMinorText(const NString& text)
{
    mMinorLabel->SetText(text);
    updateGeometry();
    adjustSize();
}

NString CSheetMessage::GetMajorText() const { return mMajorLabel->GetText(); }

NString CSheetMessage::GetMinorText() const { return mMinorLabel->GetText(); }
