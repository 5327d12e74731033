// The frame of every feature editor: the name, description and link fields,
// OK, Cancel and the link button over a shaded background, the editor's own
// feature group shown on the map, one map annotation, edits written into the
// feature at once and reverted from a copy on Cancel. Subclasses lay out
// the content panel and add their own fields.
#pragma once

#include "CCoordinate.h"
#include "CEditorContext.h"
#include "CFeatureGroup.h"
#include "CWidget.h"
#include "NListener.h"
#include "NString.h"

#include <QUrl>

#include <functional>
#include <memory>

class CFeature;
class CImageButton;
class CLabel;
class CLineEdit;
class CMapAnnotation;
class CPushButton;
class CTextEdit;
class CUnitConverter;
class CWidgetEditorBackground;

// The editor pane's height and margin; the content is 294 high and at most
// 1024 wide.
inline constexpr int32_t kEditorPaneHeight = 300;
inline constexpr int32_t kEditorMargin = 6;
inline constexpr int32_t kEditorContentHeight = kEditorPaneHeight - kEditorMargin;
inline constexpr int32_t kEditorContentMaxWidth = 1024;

class CFeatureEditor : public CWidget, public NListener
{
    Q_OBJECT

public:
    // Opens a link with the desktop (true when it opened).
    using LinkOpener = std::function<bool(const QUrl& url)>;
    // Asks the user whether to open a link of an unusual scheme; calls open
    // when the user agrees.
    using LinkConfirmer =
        std::function<void(QWidget* parent, const QUrl& url, const std::function<void()>& open)>;

    explicit CFeatureEditor(QWidget* parent = nullptr);
    ~CFeatureEditor() override;

    virtual void AttachEditor(const CEditorContext& context);
    virtual void DetachEditor(const CEditorContext& context);
    virtual void RefreshEditor();
    virtual void RevealFeature();
    virtual void UpdateFields();

    virtual NString GetFeatureName() const;
    virtual NString GetFeatureDescription() const;
    virtual NString GetFeatureLink() const;
    virtual void SetFeatureName(const NString& name);
    virtual void SetFeatureDescription(const NString& description);
    virtual void SetFeatureLink(const NString& link);

    bool IsModified() const { return mModified; }
    void SetModified(bool modified = true) { mModified = modified; }

    // An empty text removes the annotation; otherwise the one annotation is
    // made on first use and moved and labelled.
    void SetAnnotation(const CCoordinate& coordinate, const NString& text, const NString& detail);
    void RemoveAnnotation();
    CMapAnnotation* GetAnnotation() const { return mAnnotation; }

    // The feature and, for a route, its waypoints once each; the feature
    // selected.
    void UpdateFeatureGroup();
    CFeatureGroup* GetFeatureGroup() { return &mFeatureGroup; }

    CEditorContext GetContext() const { return mContext; }
    CFeature* GetFeature() const { return mContext.feature; }

    // With changes: the copy taken at attach back into the feature and one
    // 'lomd' ('fmov' before it for a route).
    void RevertChanges();

    // The link as opened: "http://" before a link without "://".
    static QUrl MakeLinkURL(const NString& link);
    // http, https and mailto links open directly; any other asks first.
    static bool OpensWithoutAsking(const QUrl& url);
    // Empty functions restore the defaults (the desktop's opener; a sheet
    // that asks).
    static void SetLinkOpener(const LinkOpener& opener);
    static void SetLinkConfirmer(const LinkConfirmer& confirmer);

    // The widgets, for subclasses and their hosts.
    CWidget* GetContentPanel() const { return mContentPanel; }
    CLabel* GetNameCaption() const { return mNameCaption; }
    CLabel* GetDescriptionCaption() const { return mDescriptionCaption; }
    CLabel* GetLinkCaption() const { return mLinkCaption; }
    CLineEdit* GetNameField() const { return mNameField; }
    CTextEdit* GetDescriptionField() const { return mDescriptionField; }
    CLineEdit* GetLinkField() const { return mLinkField; }
    CPushButton* GetOKButton() const { return mOKButton; }
    CPushButton* GetCancelButton() const { return mCancelButton; }
    CImageButton* GetLinkButton() const { return mLinkButton; }
    CWidgetEditorBackground* GetBackground() const { return mBackground; }
    CUnitConverter* GetUnitConverter() const { return mConverter; }

    // 'lomd' of the feature and 'ucvm' of the unit converter refill.
    void DoMessage(NBroadcastMsg message, void* param) override;

signals:
    void CloseEditor(bool didCancel);

public slots:
    void CommandAccept();
    void CommandCancel();
    void CommandOpenLink();
    void EditUpdated();

protected:
    void keyPressEvent(QKeyEvent* event) override;

    // A row with a stretch, Cancel and OK.
    CWidget* CreateButtonRow();
    // The content panel holds only an empty area above the button row.
    void LayOutButtonsOnly();

private:
    void BuildLayout();

    CUnitConverter* mConverter;
    CWidgetEditorBackground* mBackground;
    CWidget* mContentPanel;
    CMapAnnotation* mAnnotation = nullptr;
    CLabel* mNameCaption;
    CLabel* mDescriptionCaption;
    CLabel* mLinkCaption;
    CLineEdit* mNameField;
    CTextEdit* mDescriptionField;
    CLineEdit* mLinkField;
    CPushButton* mOKButton;
    CPushButton* mCancelButton;
    CImageButton* mLinkButton;
    bool mModified = false;
    CEditorContext mContext;
    CFeatureGroup mFeatureGroup;
    CFeatureGroup* mSavedMapGroup = nullptr;
    CFeatureGroup* mSavedStatusContent = nullptr;
    std::unique_ptr<CFeature> mSavedCopy;
};
