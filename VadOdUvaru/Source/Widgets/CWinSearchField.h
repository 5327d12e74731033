// The search field as a line edit of 170 x 22 with a magnifier button at
// its left and a clear button at its right that shows while there is text.
// Return applies the search; Escape and the clear button clear it.
#pragma once

#include "CSearchField.h"

#include <QImage>

class CImageButton;
class CLineEdit;

class CWinSearchField : public CSearchField
{
    Q_OBJECT

public:
    explicit CWinSearchField(QWidget* parent = nullptr);
    ~CWinSearchField() override = default;

    void SetPlaceholder(const NString& placeholder) override;
    void SetText(const NString& text) override;
    void SetSearchText(const NString& text) override;

    CLineEdit* GetLineEdit() const { return mLineEdit; }
    CImageButton* GetSearchButton() const { return mSearchButton; }
    CImageButton* GetClearButton() const { return mClearButton; }

    // The 14 x 14 glyphs of the buttons.
    static QImage MakeMagnifierImage();
    static QImage MakeCrossImage(bool pressed);

    bool eventFilter(QObject* object, QEvent* event) override;

private slots:
    void TextEdited();
    void CommandSearch();
    void CommandCancel();

private:
    CLineEdit* mLineEdit;
    CImageButton* mSearchButton;
    CImageButton* mClearButton;
};
