/*
 * Builds the search field from a styled line edit with two image buttons laid out inside it, and
 * draws their glyphs in code. Text from typing or SetText goes through SetSearchText, which also
 * shows or hides the clear button; Return and the magnifier call ApplySearch, Escape and the cross
 * call ClearSearch. The line edit must hold the new text before SetSearchText runs, because the
 * button's visibility is read from the edit and not from the argument.
 */
#include "CWinSearchField.h"

#include "CCanvasQt.h"
#include "CGridLayout.h"
#include "CHBoxLayout.h"
#include "CImageButton.h"
#include "CLineEdit.h"
#include "QtConversions.h"

#include <QKeyEvent>

namespace
{
// The 20 pixel paddings keep the text clear of the buttons, which take 5 + 14 = 19 pixels at
// either end.
const QString kSearchFieldStyleSheet = QStringLiteral(
    "QLineEdit { border: 1px solid rgb(160, 160, 160); border-radius: 10px; padding-left: 20px; "
    "padding-right: 20px; background: rgb(255, 255, 255); color: rgb(30, 30, 30); "
    "selection-background-color: rgb(120, 160, 220); }\n"
    "QLineEdit:focus { border: 1px solid rgb(100, 140, 210); }");

QImage MakeGlyphImage()
{
    QImage image(14, 14, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before a canvas paints only part of
    // it.
    image.fill(Qt::transparent);
    return image;
}
} // namespace

// mLineEdit is declared before the buttons, so it is initialised when they take it as parent;
// reordering the members would break this.
CWinSearchField::CWinSearchField(QWidget* parent)
    : CSearchField(parent), mLineEdit(new CLineEdit(this)), mSearchButton(new CImageButton(mLineEdit)),
      mClearButton(new CImageButton(mLineEdit))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* grid = new CGridLayout(this);
    grid->SetMargins();
    grid->addWidget(mLineEdit, 0, 0);
    mLineEdit->setFixedSize(170, 22);
    mLineEdit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    mLineEdit->setStyleSheet(kSearchFieldStyleSheet);
    mLineEdit->setAttribute(Qt::WA_MacShowFocusRect, false);

    const QImage magnifier = MakeMagnifierImage();
    mSearchButton->setFixedSize(14, 14);
    mSearchButton->SetNormalImage(magnifier);
    mSearchButton->SetPressedImage(CImageButton::TintImage(magnifier, QColor(0, 0, 0, 77)));
    // A disabled search button shows a fully transparent glyph but keeps its place in the layout.
    mSearchButton->SetDisabledImage(MakeGlyphImage());
    mSearchButton->setCursor(Qt::ArrowCursor);

    mClearButton->setFixedSize(14, 14);
    mClearButton->SetNormalImage(MakeCrossImage(false));
    mClearButton->SetPressedImage(MakeCrossImage(true));
    mClearButton->setCursor(Qt::ArrowCursor);
    mClearButton->hide();

    auto* inner = new CHBoxLayout(mLineEdit);
    inner->SetMargins();
    inner->addSpacing(5);
    inner->addWidget(mSearchButton);
    inner->addStretch();
    inner->addWidget(mClearButton);
    inner->addSpacing(5);

    // textEdited is emitted for the user's edits and not for setText, so SetText has to call
    // SetSearchText itself.
    connect(mLineEdit, &QLineEdit::textEdited, this, &CWinSearchField::TextEdited);
    connect(mLineEdit, &QLineEdit::returnPressed, this, &CWinSearchField::CommandSearch);
    connect(mSearchButton, &QAbstractButton::clicked, this, &CWinSearchField::CommandSearch);
    connect(mClearButton, &QAbstractButton::clicked, this, &CWinSearchField::CommandCancel);
    mLineEdit->installEventFilter(this);
}

void CWinSearchField::SetPlaceholder(const NString& placeholder)
{
    CSearchField::SetPlaceholder(placeholder);
    mLineEdit->setPlaceholderText(ToQString(placeholder));
}

void CWinSearchField::SetText(const NString& text)
{
    mLineEdit->SetText(text);
    SetSearchText(text);
}

void CWinSearchField::SetSearchText(const NString& text)
{
    mClearButton->setVisible(!mLineEdit->IsEmpty());
    CSearchField::SetSearchText(text);
}

void CWinSearchField::TextEdited() { SetSearchText(mLineEdit->GetText()); }

void CWinSearchField::CommandSearch() { ApplySearch(); }

void CWinSearchField::CommandCancel() { ClearSearch(); }

bool CWinSearchField::eventFilter(QObject* object, QEvent* event)
{
    // The filter sees the key before the line edit does. After clearing, the event still goes to
    // the base filter, whose result decides whether the edit receives it.
    if (object == mLineEdit && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        ClearSearch();
    return CSearchField::eventFilter(object, event);
}

QImage CWinSearchField::MakeMagnifierImage()
{
    QImage image = MakeGlyphImage();
    CCanvasQt canvas(&image, true);
    canvas.SetAntiAlias(true);
    canvas.SetLineWidth(1.498f);
    // Pass 0 draws a faint black copy shifted by 1.008 on both axes and pass 1 the grey glyph over
    // it; the reverse order would lay the shadow on top.
    for (int pass = 0; pass < 2; ++pass)
    {
        const float shift = pass == 0 ? 1.008f : 0.0f;
        canvas.SetStrokeColor(pass == 0 ? NColor(0.0f, 0.0f, 0.0f, 0.2f) : NColor(0.34f, 0.34f, 0.34f, 1.0f));
        canvas.BeginPath();
        canvas.AddCircle(NPoint(6.006f + shift, 6.006f + shift), 4.004f);
        canvas.StrokePath();
        canvas.BeginPath();
        // The handle starts 2.996 from the centre on both axes, a distance of about 4.24, so it
        // overlaps the ring's stroke, which reaches 4.004 + 0.749 = 4.753.
        canvas.MoveTo(9.002f + shift, 9.002f + shift);
        canvas.LineTo(13.006f + shift, 13.006f + shift);
        canvas.StrokePath();
    }
    return image;
}

QImage CWinSearchField::MakeCrossImage(bool pressed)
{
    QImage image = MakeGlyphImage();
    CCanvasQt canvas(&image, true);
    canvas.SetAntiAlias(true);
    const float grey = pressed ? 0.54f : 0.73f;
    canvas.SetFillColor(NColor(grey, grey, grey, 1.0f));
    canvas.BeginPath();
    // Centre 7 and radius 7 fill the 14 pixel image from edge to edge; the white arms then run
    // from 3.99 to 10.01, inside the disc.
    canvas.AddCircle(NPoint(7.0f, 7.0f), 7.0f);
    canvas.FillPath();
    canvas.SetLineWidth(1.498f);
    canvas.SetStrokeColor(NColor(1.0f, 1.0f, 1.0f, 1.0f));
    canvas.BeginPath();
    canvas.MoveTo(7.0f - 3.01f, 7.0f - 3.01f);
    canvas.LineTo(7.0f + 3.01f, 7.0f + 3.01f);
    canvas.MoveTo(7.0f + 3.01f, 7.0f - 3.01f);
    canvas.LineTo(7.0f - 3.01f, 7.0f + 3.01f);
    canvas.StrokePath();
    return image;
}
