// The search field's messages, clear button and keys.
#include "CImageButton.h"
#include "CLineEdit.h"
#include "CWinSearchField.h"
#include "NListener.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

#include <QTest>

namespace
{
// Listener that turns broadcasts into a string: "c" for kMsgSearchChanged and "a" for any other
// message. One comparison of the log then checks both the number of messages and their order.
class Messages : public NListener
{
public:
    void DoMessage(NBroadcastMsg message, void*) override { log += message == kMsgSearchChanged ? "c" : "a"; }
    std::string log;
};
} // namespace

TEST(CSearchField, TypingEscapeAndReturnBroadcast)
{
    // Qt needs its application object before a widget is constructed, so this call comes ahead of
    // CreateSearchField.
    GetTestApplication();
    std::unique_ptr<CSearchField> created(CSearchField::CreateSearchField());
    auto* field = dynamic_cast<CWinSearchField*>(created.get());
    ASSERT_NE(field, nullptr);
    Messages messages;
    field->AddListener(&messages);
    field->show();
    CLineEdit* edit = field->GetLineEdit();
    EXPECT_EQ(edit->size(), QSize(170, 22));
    EXPECT_TRUE(field->GetClearButton()->isHidden());

    QTest::keyClicks(edit, "a");
    EXPECT_EQ(messages.log, "c");
    EXPECT_EQ(field->GetText(), NString("a"));
    EXPECT_FALSE(field->GetClearButton()->isHidden());

    // Return adds an "a" and leaves the text as it is; Escape below empties the edit and is
    // reported as a change.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(messages.log, "ca");
    EXPECT_EQ(field->GetText(), NString("a"));

    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(messages.log, "cac");
    EXPECT_TRUE(edit->IsEmpty());
    EXPECT_EQ(field->GetText(), NString());
    EXPECT_TRUE(field->GetClearButton()->isHidden());

    // The clear button and the magnifier.
    field->SetText(NString("road"));
    EXPECT_EQ(edit->GetText(), NString("road"));
    EXPECT_FALSE(field->GetClearButton()->isHidden());
    QTest::mouseClick(field->GetClearButton(), Qt::LeftButton);
    EXPECT_TRUE(edit->IsEmpty());
    QTest::mouseClick(field->GetSearchButton(), Qt::LeftButton);
    // The log is compared once for three steps. It has grown from "cac" by "cca": a change for
    // SetText, a change for the clear button and the other message for the magnifier.
    EXPECT_EQ(messages.log, "caccca");

    field->SetPlaceholder(NString("Search"));
    EXPECT_EQ(edit->placeholderText(), QStringLiteral("Search"));
    EXPECT_EQ(field->GetPlaceholder(), NString("Search"));
    // messages was declared after created and is destroyed first, so it is taken off the field
    // while both are still alive.
    field->RemoveListener(&messages);
}

TEST(CWinSearchField, GlyphsAreDrawn)
{
    GetTestApplication();
    const QImage magnifier = CWinSearchField::MakeMagnifierImage();
    EXPECT_EQ(magnifier.size(), QSize(14, 14));
    EXPECT_GT(qAlpha(magnifier.pixel(6, 2)), 100);   // the ring
    EXPECT_EQ(qAlpha(magnifier.pixel(6, 6)), 0);     // its hole
    EXPECT_GT(qAlpha(magnifier.pixel(11, 11)), 100); // the handle
    const QImage normal = CWinSearchField::MakeCrossImage(false);
    const QImage pressed = CWinSearchField::MakeCrossImage(true);
    // Pixel (2, 7) lies left of the X. A higher qGray is lighter, so the pressed image has to be
    // the darker one there.
    EXPECT_GT(qGray(normal.pixel(2, 7)), qGray(pressed.pixel(2, 7)));
    EXPECT_EQ(qGray(normal.pixel(7, 7)), 255); // the X crosses at the centre
}
