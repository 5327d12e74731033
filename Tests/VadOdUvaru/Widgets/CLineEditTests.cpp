// The line edit's text setter leaves an equal text alone.
#include "CLineEdit.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

// Two calls with the same text count as one change. The cursor put at 1 must survive the second
// call, since QLineEdit's own setText would move it to the end of the text.
TEST(CLineEdit, SetTextChangesOnlyADifferentText)
{
    GetTestApplication();
    CLineEdit edit;
    EXPECT_TRUE(edit.IsEmpty());
    QSignalSpy changes(&edit, &QLineEdit::textChanged);
    edit.SetText(NString("caf\xC3\xA9"));
    edit.setCursorPosition(1);
    edit.SetText(NString("caf\xC3\xA9"));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(edit.cursorPosition(), 1);
    EXPECT_EQ(edit.GetText(), NString("caf\xC3\xA9"));
    EXPECT_FALSE(edit.IsEmpty());
    edit.SetText(NString());
    EXPECT_EQ(changes.count(), 2);
    EXPECT_TRUE(edit.IsEmpty());
}
