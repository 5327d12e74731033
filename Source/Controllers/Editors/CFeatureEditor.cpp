/*
 * Runs the editing of one feature, from attaching it to accepting or reverting. AttachEditor keeps
 * a copy of the feature, puts the editor's own feature group on the map and fills the fields.
 * Typing goes straight into the feature through EditUpdated, so accepting merely closes, while
 * cancelling copies the saved state back. Modification messages from the feature return through
 * DoMessage and refill the fields. DetachEditor gives the map and the status area back what they
 * showed before and drops the copy. Subclasses place the fields, which start out hidden.
 */
#include "CFeatureEditor.h"

#include "CAppTheme.h"
#include "CFeature.h"
#include "CFeatureRoute.h"
#include "CFeatureWaypoint.h"
#include "CHBoxLayout.h"
#include "CImageButton.h"
#include "CLabel.h"
#include "CLineEdit.h"
#include "CMapAnnotation.h"
#include "CMapView.h"
#include "CPushButton.h"
#include "CSheetMessage.h"
#include "CTextEdit.h"
#include "CUnitConverter.h"
#include "CWidgetEditorBackground.h"
#include "NBundle.h"
#include "QtBundle.h"
#include "QtConversions.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
NString EditorText(const char* key, const char* defaultText)
{
    return GetMainBundleString(key, defaultText, "Tarnwick");
}

// Created on first use and shared by all editors. It is returned by reference so that
// SetLinkOpener can assign it, and it stays empty until then.
CFeatureEditor::LinkOpener& Opener()
{
    static CFeatureEditor::LinkOpener opener;
    return opener;
}

CFeatureEditor::LinkConfirmer& Confirmer()
{
    static CFeatureEditor::LinkConfirmer confirmer;
    return confirmer;
}

bool OpenWithDesktop(const QUrl& url) { return QDesktopServices::openUrl(url); }

// Asks before a link is opened; open runs only if the sheet is accepted. The sheet deletes itself
// on closing.
void AskWithSheet(QWidget* parent, const QUrl& url, const std::function<void()>& open)
{
    auto* sheet = new CSheetMessage(parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    NString minor;
    // toDisplayString leaves out a password contained in the URL, so none appears on the sheet.
    minor.Format(EditorText("EditorLinkAskMinor", "%@"), ToNString(url.toDisplayString()));
    sheet->SetMajorText(EditorText("EditorLinkAskMajor", "Open this link?"));
    sheet->SetMinorText(minor);
    sheet->GetButtonBox()->setStandardButtons(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
    // The button exists only after setStandardButtons has created it. As the default, Cancel is
    // what Return presses, so opening takes a deliberate choice.
    sheet->GetButtonBox()->button(QDialogButtonBox::Cancel)->setDefault(true);
    // The lambda holds its own copy of open, which therefore outlives this call.
    QObject::connect(sheet, &QDialog::accepted, sheet, [open]() { open(); });
    sheet->BeginSheet();
}

// The link button's image, drawn when the bundle has none: a chain link on a
// round badge.
QImage DrawLinkImage(const QColor& badge)
{
    QImage image(22, 22, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 90), 1.0));
    painter.setBrush(badge);
    // A circle of 19 pixels at offset 1.5 leaves 1.5 pixels on each side of the 22 pixel image,
    // room for the antialiased outline.
    painter.drawEllipse(QRectF(1.5, 1.5, 19, 19));
    painter.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // With the origin at the centre and the axes turned by 45 degrees, both links can be drawn as
    // level shapes. They span -7 to 1 and -1 to 7, so they overlap by 2 pixels in the middle.
    painter.translate(11, 11);
    painter.rotate(-45);
    painter.drawRoundedRect(QRectF(-7, -2.5, 8, 5), 2.5, 2.5);
    painter.drawRoundedRect(QRectF(-1, -2.5, 8, 5), 2.5, 2.5);
    return image;
}

QImage LinkImage(const char* name, const QColor& badge)
{
    QImage image = LoadBundleImage(name, "");
    return image.isNull() ? DrawLinkImage(badge) : image;
}
} // namespace

CFeatureEditor::CFeatureEditor(QWidget* parent) : CWidget(parent), mConverter(CUnitConverter::GetShared())
{
    BuildLayout();
    // textEdited reports typing only, not text set by UpdateFields. The description has just
    // textChanged, which reports both, so EditUpdated compares texts before it counts an edit.
    connect(mNameField, &QLineEdit::textEdited, this, &CFeatureEditor::EditUpdated);
    connect(mDescriptionField, &QPlainTextEdit::textChanged, this, &CFeatureEditor::EditUpdated);
    connect(mLinkField, &QLineEdit::textEdited, this, &CFeatureEditor::EditUpdated);
    connect(mOKButton, &QPushButton::clicked, this, &CFeatureEditor::CommandAccept);
    connect(mCancelButton, &QPushButton::clicked, this, &CFeatureEditor::CommandCancel);
    connect(mLinkButton, &QAbstractButton::clicked, this, &CFeatureEditor::CommandOpenLink);
    // A change of units arrives in DoMessage and refills the fields.
    mConverter->AddListener(this);
}

CFeatureEditor::~CFeatureEditor()
{
    // The editor may still be registered as a listener here, at least with the unit converter, and
    // must not be called once it is gone.
    RemoveAllBroadcasters();
    RemoveAnnotation();
}

void CFeatureEditor::BuildLayout()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mBackground = new CWidgetEditorBackground(this);
    layout->addWidget(mBackground);

    mContentPanel = new CWidget(mBackground);
    mContentPanel->setFixedHeight(kEditorContentHeight);
    mContentPanel->setMaximumWidth(kEditorContentMaxWidth);

    const CAppTheme* theme = CAppTheme::Instance();
    mNameCaption = theme->CreateHeaderLabel(mContentPanel, 0, kCCanvasAlignRight);
    mDescriptionCaption = theme->CreateHeaderLabel(mContentPanel, 0, kCCanvasAlignRight);
    mLinkCaption = theme->CreateHeaderLabel(mContentPanel, 0, kCCanvasAlignRight);
    mNameCaption->SetText(EditorText("EditorName", "Name"));
    mDescriptionCaption->SetText(EditorText("EditorDescription", "Description"));
    mLinkCaption->SetText(EditorText("EditorLink", "Link"));

    mNameField = new CLineEdit(mContentPanel);
    mDescriptionField = new CTextEdit(mContentPanel);
    mDescriptionField->SetFrameless(true);
    mLinkField = new CLineEdit(mContentPanel);

    mOKButton = new CPushButton(EditorText("EditorButtonOK", "OK"), kCPushButtonDefault, mContentPanel);
    mCancelButton =
        new CPushButton(EditorText("EditorButtonCancel", "Cancel"), kCPushButtonDefault, mContentPanel);
    // OK takes the width of Cancel, so the two buttons match whatever the translated texts are.
    mOKButton->setFixedWidth(mCancelButton->sizeHint().width());
    mOKButton->setDefault(false);
    // In a dialog an auto-default button can be pressed by Return from within a field, which would
    // close the editor during typing.
    mOKButton->setAutoDefault(false);
    mCancelButton->setAutoDefault(false);

    mLinkButton = new CImageButton(mContentPanel);
    mLinkButton->SetNormalImage(LinkImage("EditorLinkActive.png", QColor(64, 128, 214)));
    mLinkButton->SetDisabledImage(LinkImage("EditorLinkInactive.png", QColor(150, 150, 150)));
    mLinkButton->SetPressedImage(LinkImage("EditorLinkPressed.png", QColor(32, 86, 160)));
    mLinkButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // UpdateFields enables the button once there is a link to open.
    mLinkButton->setEnabled(false);
    mLinkButton->setCursor(Qt::PointingHandCursor);
    mLinkButton->setToolTip(ToQString(EditorText("EditorLinkOpen", "Open the link")));

    // The fields are the subclasses' to place; until then they stay hidden.
    for (QWidget* widget : std::initializer_list<QWidget*>{mNameCaption, mDescriptionCaption, mLinkCaption,
                                                           mNameField, mDescriptionField, mLinkField,
                                                           mOKButton, mCancelButton, mLinkButton})
        widget->hide();

    auto* centre = new QHBoxLayout(mBackground);
    centre->setContentsMargins(kEditorMargin, kEditorMargin, kEditorMargin, 0);
    centre->setSpacing(0);
    centre->addStretch();
    // Only the panel has a stretch factor, so it takes the width up to its maximum; what remains
    // is split between the two sides and centres it.
    centre->addWidget(mContentPanel, 1);
    centre->addStretch();
}

// Moves the two existing buttons into a new row, so a second call would empty the first row.
// BuildLayout hid them explicitly, hence the calls to show().
CWidget* CFeatureEditor::CreateButtonRow()
{
    auto* row = new CWidget(mContentPanel);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(mCancelButton);
    layout->addWidget(mOKButton);
    mCancelButton->show();
    mOKButton->show();
    return row;
}

// Installs the content panel's layout, so the panel must not have one yet: a Qt widget accepts
// only one. The empty area takes the spare height and keeps the buttons at the bottom.
void CFeatureEditor::LayOutButtonsOnly()
{
    auto* area = new CWidget(mContentPanel);
    auto* areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->setSpacing(0);
    CWidget* buttons = CreateButtonRow();
    auto* grid = new QGridLayout(mContentPanel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(area, 0, 0);
    grid->addWidget(buttons, 1, 0);
    grid->setRowStretch(0, 1);
}

// Each call needs a DetachEditor before the next one; otherwise the editor's own group would be
// saved as the one to restore.
void CFeatureEditor::AttachEditor(const CEditorContext& context)
{
    mContext = context;
    if (mContext.mapView != nullptr)
        mSavedMapGroup = mContext.mapView->GetFeatureGroup();
    if (mContext.getStatusContent)
        mSavedStatusContent = mContext.getStatusContent();
    if (mContext.feature != nullptr)
    {
        // Taken before any field can write to the feature, since RevertChanges restores from this
        // copy.
        mSavedCopy.reset(static_cast<CFeature*>(mContext.feature->Clone()));
        mContext.feature->AddListener(this);
    }
    if (mContext.mapView != nullptr)
        mContext.mapView->SetFeatureGroup(&mFeatureGroup);
    if (mContext.setStatusContent)
        mContext.setStatusContent(nullptr);
    // Calls the subclass's override, so a subclass must set its own feature pointer before it
    // calls this method.
    UpdateFields();
    mNameField->setFocus();
    mNameField->selectAll();
}

void CFeatureEditor::DetachEditor(const CEditorContext& context)
{
    // The map goes back to its former group before the editor's group is emptied below.
    if (context.mapView != nullptr)
        context.mapView->SetFeatureGroup(mSavedMapGroup);
    if (context.setStatusContent)
        context.setStatusContent(mSavedStatusContent);
    if (mContext.feature != nullptr)
        mContext.feature->RemoveListener(this);
    // The caller may pass a context with another feature than the attached one; listening ends for
    // both.
    if (context.feature != nullptr && context.feature != mContext.feature)
        context.feature->RemoveListener(this);
    mFeatureGroup.RemoveAllFeatures();
    mSavedCopy.reset();
    mSavedMapGroup = nullptr;
    mSavedStatusContent = nullptr;
    RemoveAnnotation();
    // Comes last because the steps above still read mContext.feature.
    mContext.Reset();
}

void CFeatureEditor::RefreshEditor()
{
    UpdateFeatureGroup();
    if (mContext.revealOnDisplay)
        RevealFeature();
}

void CFeatureEditor::RevealFeature()
{
    // The group is rebuilt first, so the notice goes out with the route's current waypoints.
    UpdateFeatureGroup();
    mFeatureGroup.NotifyChanged();
}

void CFeatureEditor::UpdateFeatureGroup()
{
    CFeature* feature = mContext.feature;
    if (feature == nullptr)
    {
        mFeatureGroup.RemoveAllFeatures();
        return;
    }
    std::vector<CFeature*> members{feature};
    if (feature->IsClass(kLibraryClassRoute))
    {
        // The route's waypoints once each, in route order; the feature
        // itself stays first.
        std::vector<CFeature*> seen{feature};
        for (CFeatureWaypoint* waypoint : static_cast<CFeatureRoute*>(feature)->GetWaypoints())
        {
            // Two waypoints count as the same if they are one object or share a nonzero id. A
            // route with ids 7, 9, 7 yields the route, 7 and 9; waypoints with id 0 are compared
            // by address alone.
            const bool repeated =
                std::any_of(seen.begin(), seen.end(),
                            [waypoint](const CFeature* other) {
                                return other == waypoint ||
                                       (waypoint->GetId() != 0 && other->GetId() == waypoint->GetId());
                            });
            if (!repeated)
            {
                seen.push_back(waypoint);
                members.push_back(waypoint);
            }
        }
    }
    mFeatureGroup.SetFeatures(members);
    // The waypoints are members of the group, but only the edited feature is selected.
    mFeatureGroup.SetSelection({feature});
}

void CFeatureEditor::UpdateFields()
{
    mNameField->SetText(GetFeatureName());
    mDescriptionField->SetText(GetFeatureDescription());
    mLinkField->SetText(GetFeatureLink());
    // Follows the text just placed in the field, so an empty link disables the button.
    mLinkButton->setEnabled(!mLinkField->IsEmpty());
}

NString CFeatureEditor::GetFeatureName() const
{
    return mContext.feature != nullptr ? mContext.feature->GetName() : NString();
}

NString CFeatureEditor::GetFeatureDescription() const
{
    return mContext.feature != nullptr ? mContext.feature->GetDescription() : NString();
}

NString CFeatureEditor::GetFeatureLink() const
{
    return mContext.feature != nullptr ? mContext.feature->GetUrl() : NString();
}

void CFeatureEditor::SetFeatureName(const NString& name)
{
    if (mContext.feature != nullptr)
        mContext.feature->SetName(name);
}

void CFeatureEditor::SetFeatureDescription(const NString& description)
{
    if (mContext.feature != nullptr)
        mContext.feature->SetDescription(description);
}

void CFeatureEditor::SetFeatureLink(const NString& link)
{
    if (mContext.feature != nullptr)
        mContext.feature->SetUrl(link);
}

void CFeatureEditor::EditUpdated()
{
    if (mContext.feature == nullptr)
        return;
    // All three fields share this slot. sender() is valid only while a signal is being delivered,
    // so a direct call would match no field.
    QObject* field = sender();
    if (field == mNameField)
    {
        const NString text = mNameField->GetText();
        if (text != GetFeatureName())
        {
            SetModified();
            SetFeatureName(text);
        }
    }
    else if (field == mDescriptionField)
    {
        const NString text = mDescriptionField->GetText();
        // Filling the field with "Hut" from the feature also emits textChanged. The texts are then
        // equal and the feature is not marked as modified.
        if (text != GetFeatureDescription())
        {
            SetModified();
            SetFeatureDescription(text);
        }
    }
    else if (field == mLinkField)
    {
        const NString text = mLinkField->GetText();
        if (text != GetFeatureLink())
        {
            SetModified();
            SetFeatureLink(text);
        }
        // Outside the comparison, so the button follows the field even when the text equals the
        // stored link.
        mLinkButton->setEnabled(!text.IsEmpty());
    }
}

void CFeatureEditor::CommandAccept()
{
    // Takes the focus from any other field, so that one which finishes its input on losing focus
    // does so before the editor closes.
    mNameField->setFocus();
    emit CloseEditor(false);
}

void CFeatureEditor::CommandCancel()
{
    // Must precede the signal: detaching the editor drops the saved copy.
    RevertChanges();
    emit CloseEditor(true);
}

void CFeatureEditor::RevertChanges()
{
    CFeature* feature = mContext.feature;
    // Without an edit there is nothing to undo, and no message is sent.
    if (!mModified || feature == nullptr || mSavedCopy == nullptr)
        return;
    // For a route this message goes out before the copy, while the route still has its edited
    // state.
    if (feature->IsClass(kLibraryClassRoute))
        feature->BroadcastMessage(kMsgFeatureMoved, static_cast<CLibraryObject*>(feature));
    const bool broadcasting = feature->IsBroadcasting();
    // Silences the feature during CopyFrom, so listeners do not see it half restored. The earlier
    // setting is put back afterwards, and one message then announces the whole change and refills
    // the fields.
    feature->SetBroadcasting(false);
    feature->CopyFrom(mSavedCopy.get());
    mModified = false;
    feature->SetBroadcasting(broadcasting);
    feature->BroadcastMessage(kMsgLibraryObjectModified, static_cast<CLibraryObject*>(feature));
}

QUrl CFeatureEditor::MakeLinkURL(const NString& link)
{
    QString text = ToQString(link).trimmed();
    if (!text.contains("://") && !text.startsWith("mailto:", Qt::CaseInsensitive))
        text.prepend("http://");
    return QUrl(text, QUrl::TolerantMode);
}

// True only for a valid URL with one of the three listed schemes; a file URL, for example, leads
// to a question first.
bool CFeatureEditor::OpensWithoutAsking(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http" || scheme == "https" || scheme == "mailto");
}

// Setting an empty function brings back the default, here the desktop's opener and for the
// confirmer the sheet, because CommandOpenLink tests both for being empty.
void CFeatureEditor::SetLinkOpener(const LinkOpener& opener) { Opener() = opener; }

void CFeatureEditor::SetLinkConfirmer(const LinkConfirmer& confirmer) { Confirmer() = confirmer; }

void CFeatureEditor::CommandOpenLink()
{
    const NString link = GetFeatureLink();
    if (link.IsEmpty())
        return;
    const QUrl url = MakeLinkURL(link);
    if (!url.isValid())
        return;
    const LinkOpener opener = Opener() ? Opener() : LinkOpener(&OpenWithDesktop);
    // Captures opener and URL by value, so a confirmer may keep the function and call it after
    // this method has returned.
    auto open = [opener, url]() { (void)opener(url); };
    if (OpensWithoutAsking(url))
        open();
    else if (Confirmer())
        Confirmer()(this, url, open);
    else
        AskWithSheet(this, url, open);
}

void CFeatureEditor::SetAnnotation(const CCoordinate& coordinate, const NString& text, const NString& detail)
{
    if (text.IsEmpty())
    {
        RemoveAnnotation();
        return;
    }
    // One annotation is created on demand and then reused; later calls only move and relabel it.
    if (mAnnotation == nullptr)
    {
        mAnnotation = new CMapAnnotation(0);
        if (mContext.mapView != nullptr)
            mContext.mapView->AddAnnotation(mAnnotation);
    }
    mAnnotation->SetCoordinate(coordinate);
    mAnnotation->SetText(text);
    mAnnotation->SetDetail(detail);
}

void CFeatureEditor::RemoveAnnotation()
{
    // The annotation's destructor takes it off the map ('marm').
    delete mAnnotation;
    // Lets the next SetAnnotation create a new annotation and makes a repeated removal harmless,
    // as deleting null does nothing.
    mAnnotation = nullptr;
}

void CFeatureEditor::DoMessage(NBroadcastMsg message, void* param)
{
    if (message == kMsgLibraryObjectModified)
    {
        // param is an untyped pointer, so the feature is cast to CLibraryObject here just as
        // RevertChanges does when sending; another base could have a different address. Messages
        // about other objects are ignored.
        if (mContext.feature != nullptr && param == static_cast<CLibraryObject*>(mContext.feature))
            UpdateFields();
    }
    else if (message == kMsgUnitConverterChanged)
        UpdateFields();
}

void CFeatureEditor::keyPressEvent(QKeyEvent* event)
{
    // Escape takes the same path as a click on Cancel and so reverts the edits. animateClick shows
    // the press and emits clicked after a short delay, when this handler has already returned.
    if (event->key() == Qt::Key_Escape)
        mCancelButton->animateClick();
    CWidget::keyPressEvent(event);
}
