/*
 * Checks the messages a map annotation sends and how a map view keeps its list of annotations. The
 * view is given plain pointers while the test owns the annotations, so a deleted one has to leave
 * the view's list by itself.
 */
#include "CMapAnnotation.h"
#include "MapViewTestSupport.h"

#include <gtest/gtest.h>

TEST(CMapAnnotation, EverySetterAnnouncesAChangeEvenWhenUnchanged)
{
    CMapAnnotation annotation(3);
    EXPECT_EQ(annotation.GetKind(), 3);
    EXPECT_FALSE(annotation.GetCoordinate().IsSet());
    EXPECT_TRUE(annotation.GetText().IsEmpty());

    MessageRecorder recorder(&annotation);
    annotation.SetText("Start");
    annotation.SetText("Start");
    annotation.SetDetail("Click to begin");
    annotation.SetCoordinate(CCoordinate(51.5, -0.1));
    annotation.SetKind(0);
    // Five setter calls give five messages; the repeated "Start" counts like the others.
    EXPECT_EQ(recorder.Count(kMsgAnnotationModified), 5u);
    for (const MessageRecorder::Entry& entry : recorder.entries)
        EXPECT_EQ(entry.param, &annotation);
    EXPECT_EQ(annotation.GetText(), NString("Start"));
    EXPECT_EQ(annotation.GetDetail(), NString("Click to begin"));
    EXPECT_EQ(annotation.GetCoordinate(), CCoordinate(51.5, -0.1));
    EXPECT_EQ(annotation.GetKind(), 0);
}

TEST(CMapAnnotation, DeletionLeavesTheMapView)
{
    CMapView view;
    auto first = std::make_unique<CMapAnnotation>();
    CMapAnnotation second;
    MessageRecorder annotationRecorder(first.get());
    MessageRecorder viewRecorder(&view);

    view.AddAnnotations({first.get(), &second});
    view.AddAnnotation(first.get());
    EXPECT_EQ(viewRecorder.Messages(),
              (std::vector<NBroadcastMsg>{kMsgMapViewAnnotations, kMsgMapViewAnnotations}));
    // The list keeps duplicates and order: first appears twice. The messages count calls, not
    // annotations, so adding two at once sent only one.
    EXPECT_EQ(view.GetAnnotations(), (std::vector<CMapAnnotation*>{first.get(), &second, first.get()}));

    viewRecorder.Clear();
    // The address is saved to compare with the message's parameter after the deletion; it is never
    // dereferenced.
    CMapAnnotation* gone = first.get();
    first.reset();
    ASSERT_EQ(annotationRecorder.entries.size(), 1u);
    EXPECT_EQ(annotationRecorder.entries[0].message, kMsgAnnotationRemoved);
    EXPECT_EQ(annotationRecorder.entries[0].param, gone);
    // Both entries of the deleted annotation go.
    EXPECT_EQ(view.GetAnnotations(), std::vector<CMapAnnotation*>{&second});
    EXPECT_EQ(viewRecorder.Messages(), std::vector<NBroadcastMsg>{kMsgMapViewAnnotations});

    // One removed by hand no longer reaches the view.
    view.RemoveAnnotation(&second);
    viewRecorder.Clear();
    second.SetText("x");
    EXPECT_TRUE(view.GetAnnotations().empty());
    EXPECT_TRUE(viewRecorder.entries.empty());
}
