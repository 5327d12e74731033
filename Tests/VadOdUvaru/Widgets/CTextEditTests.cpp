// The plain-text editor: text in and out, an unchanged text left alone, and
// Tab moving the focus on.
#include "CTextEdit.h"
#include "QtTestApplication.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

TEST(CTextEdit, SetTextOnlyWhenItDiffers)
{
    GetTestApplication();
    CTextEdit edit;
    EXPECT_TRUE(edit.IsEmpty());
    edit.SetText("Bridge over the Tarn\nsecond line ünïcode");
    EXPECT_FALSE(edit.IsEmpty());
    EXPECT_EQ(edit.GetText(), NString("Bridge over the Tarn\nsecond line ünïcode"));

    // A typed change, then the same text again: cursor, undo and the
    // modification state stay as they were.
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(6);
    edit.setTextCursor(cursor);
    edit.insertPlainText("s");
    const NString typed = edit.GetText();
    ASSERT_TRUE(edit.document()->isUndoAvailable());
    ASSERT_TRUE(edit.document()->isModified());
    edit.SetText(typed);
    EXPECT_EQ(edit.textCursor().position(), 7);
    EXPECT_TRUE(edit.document()->isUndoAvailable());
    EXPECT_TRUE(edit.document()->isModified());

    // Another text replaces it; rich text stays plain.
    edit.SetText("<b>bold</b>");
    EXPECT_EQ(edit.GetText(), NString("<b>bold</b>"));
    edit.SetText(NString());
    EXPECT_TRUE(edit.IsEmpty());
}

TEST(CTextEdit, TabMovesTheFocus)
{
    GetTestApplication();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new CTextEdit(&window);
    auto* next = new QLineEdit(&window);
    layout->addWidget(edit);
    layout->addWidget(next);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_TRUE(edit->IsEmpty());
    EXPECT_EQ(edit->frameShape(), QFrame::NoFrame);
}
