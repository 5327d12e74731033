/*
 * Follows one search query from its default values through its setters to a copy. A listener
 * counts the change messages, which shows that setting values stays silent until NotifyChanged is
 * called.
 */
#include "CSearchQuery.h"

#include "NListener.h"

#include <gtest/gtest.h>

namespace
{
class Counter : public NListener
{
public:
    // Adds 1 for the query's change message and 0 for another one, so unrelated broadcasts leave
    // the count alone.
    void DoMessage(NBroadcastMsg message, void*) override { count += message == kMsgSearchQueryModified; }
    int32_t count = 0;
};
} // namespace

TEST(CSearchQuery, DefaultsCopiesAndAnnouncesOnlyOnRequest)
{
    CSearchQuery query;
    EXPECT_TRUE(query.IsCategory(kSearchCategoryAddress));
    EXPECT_EQ(query.GetCategory(), 'addr');
    EXPECT_TRUE(query.GetText().IsEmpty());
    EXPECT_EQ(query.GetRadius(), 0.0);
    EXPECT_FALSE(query.GetArea().IsSet());

    Counter counter;
    query.AddListener(&counter);
    // North-west corner first, then south-east: latitude falls from 51.6 to 51.4 while longitude
    // rises from -0.2 to 0.0.
    const CCoordinateRect area(CCoordinate(51.6, -0.2, 0), CCoordinate(51.4, 0.0, 0));
    query.SetCategory(kSearchCategoryFood);
    query.SetArea(area);
    query.SetRadius(1500.0);
    query.SetText(NString("Westminster"));
    EXPECT_EQ(counter.count, 0) << "setters do not broadcast";
    query.NotifyChanged();
    EXPECT_EQ(counter.count, 1);

    const CSearchQuery copy(query);
    EXPECT_TRUE(copy.IsCategory('food'));
    EXPECT_FALSE(copy.IsCategory('addr'));
    EXPECT_EQ(copy.GetArea(), area);
    EXPECT_EQ(copy.GetRadius(), 1500.0);
    EXPECT_EQ(copy.GetText(), NString("Westminster"));
    EXPECT_TRUE(copy.HasListeners()) << "the copy keeps its broadcaster part";
}
