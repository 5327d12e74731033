/*
 * Tests the eject gadget first as pixels and then as a click target. The first test renders each
 * state, on plain and selected rows, into an offscreen image and samples three points. The second
 * adds a device to a server through a service, attaches the gadget to a source list row as item
 * data and clicks it. The click runs the gadget's action, which asks the device manager to eject,
 * and the device leaves the server's list.
 */
#include "CCanvasQt.h"
#include "CDeviceManager.h"
#include "CDeviceMonitor.h"
#include "CGadgetDeviceEject.h"
#include "CLocationDevice.h"
#include "CLocationServer.h"
#include "CLocationService.h"
#include "CSourceList.h"
#include "CSourceListDelegate.h"
#include "CStandardItemModel.h"
#include "QtTestApplication.h"

#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

namespace
{
// Makes a plain device of every arrival.
class PlainService : public CLocationService
{
public:
    using CLocationService::CLocationService;
    CLocationDevice* CreateDevice(const NDictionary& properties) override
    {
        return new CLocationDevice(this, properties);
    }
};

// Counts the 'duej' of a manager.
class Recorder : public NListener
{
public:
    void DoMessage(NBroadcastMsg message, void*) override { heard += message == kMsgDeviceUnejected ? 1 : 0; }
    int heard = 0;
};

// The gadget drawn at (4, 4) on a 24 x 24 transparent image.
QImage DrawGadget(CSourceListGadget& gadget, bool rowSelected)
{
    // Starting from full transparency means that an alpha of 0 shows that a pixel was not painted.
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    CCanvasQt canvas(&painter, false);
    // The 16 x 16 gadget leaves a margin of 4 on each side (4 + 16 + 4 = 24), so drawing outside
    // its rectangle can be noticed.
    gadget.Draw(canvas, NRectangle(4, 4, 16, 16), rowSelected);
    // The painter must let go of the image before the image is returned.
    painter.end();
    return image;
}
} // namespace

TEST(CGadgetDeviceEject, DrawsTheImageOfItsStateAndRow)
{
    GetTestApplication();
    // The bar of the eject sign and a point of the button's round face.
    const QPoint sign(4 + 8, 4 + 11), face(4 + 2, 4 + 8), outside(1, 1);
    // In the normal state there is no face, just the sign, grey on a plain row and white on a
    // selected one. The other two named states look alike on both rows at these points. The states
    // 7 and -1 are none of the three and draw nothing.
    struct Case
    {
        int state;
        bool selected;
        QRgb sign; // 0: nothing drawn
        int faceAlpha;
    } cases[] = {
        {kCGadgetNormal, false, qRgb(112, 112, 112), 0},
        {kCGadgetNormal, true, qRgb(255, 255, 255), 0},
        {kCGadgetMouseOver, false, qRgb(255, 255, 255), 255},
        {kCGadgetMouseOver, true, qRgb(255, 255, 255), 255},
        {kCGadgetPressed, false, qRgb(255, 255, 255), 255},
        {kCGadgetPressed, true, qRgb(255, 255, 255), 255},
        {7, false, 0, 0},
        {-1, true, 0, 0},
    };
    CGadgetDeviceEject gadget;
    CGadgetDeviceEject other;
    // Normal cases are stored in pressedFace too, but the pressed cases come later in the table
    // and overwrite them before the final comparison.
    QRgb hoverFace = 0, pressedFace = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " selected " << c.selected);
        gadget.SetState(c.state);
        const QImage image = DrawGadget(gadget, c.selected);
        // Zero can serve as the marker because qRgb sets the alpha to 255, so no colour in the
        // table equals it.
        if (c.sign == 0)
        {
            EXPECT_EQ(qAlpha(image.pixel(sign)), 0);
            continue;
        }
        EXPECT_EQ(qAlpha(image.pixel(sign)), 255);
        EXPECT_EQ(image.pixel(sign) & 0xffffff, c.sign & 0xffffff);
        EXPECT_EQ(qAlpha(image.pixel(face)), c.faceAlpha);
        EXPECT_EQ(qAlpha(image.pixel(outside)), 0);
        (c.state == kCGadgetMouseOver ? hoverFace : pressedFace) = image.pixel(face);
        // Every gadget draws the same shared image.
        other.SetState(c.state);
        EXPECT_EQ(DrawGadget(other, c.selected), image);
    }
    // Pressing darkens the face.
    EXPECT_LT(qGray(pressedFace), qGray(hoverFace));
}

TEST(CGadgetDeviceEject, AClickInTheSourceListEjectsTheDevice)
{
    GetTestApplication();
    CDeviceMonitor monitor;
    CLocationServer server(&monitor, false);
    PlainService service(&server);
    CDeviceManager manager(&server);
    Recorder recorder;
    manager.AddListener(&recorder);
    NDictionary properties;
    properties.SetValue(kDevicePathKey, NString("/media/unit"));
    properties.SetValue(kDeviceNameKey, NString("Unit"));
    service.AddDevice(properties);
    // Stops here when the device did not arrive, since front() needs a list that is not empty.
    ASSERT_EQ(server.GetDevices().size(), 1u);
    CLocationDevice* device = server.GetDevices().front();

    CGadgetDeviceEject gadget;
    gadget.SetAction([&] { manager.EjectDevice(device); });
    QStandardItemModel model;
    auto* group = new QStandardItem("Devices");
    group->setData(QString("library.devices"), kCItemKeyRole);
    group->setFlags(Qt::ItemIsEnabled);
    auto* row = new QStandardItem("Unit");
    row->setData(QString("device.1"), kCItemKeyRole);
    // The variant remembers the static type of the pointer, so the cast stores it as the base
    // type. It holds no ownership; the gadget is declared before the model and outlives it.
    row->setData(QVariant::fromValue(static_cast<CSourceListGadget*>(&gadget)), kCSourceListGadgetRole);
    group->appendRow(row);
    model.appendRow(group);
    CSourceList list;
    list.setModel(&model);
    list.resize(220, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // The device is a child row, and visualRect is empty for a row inside a collapsed group.
    list.expandAll();

    // Drawn in the row with the normal image while the mouse is away.
    const QRect rect = CSourceListDelegate::GetGadgetRect(list.visualRect(row->index()));
    const QImage shown = list.viewport()->grab().toImage();
    // 0x70 is 112, the grey that the first test expects on a plain row, and (8, 11) is the same
    // point of the sign's bar, measured from the gadget's corner.
    EXPECT_EQ(shown.pixel(rect.topLeft() + QPoint(8, 11)) & 0xffffff, 0x707070u);

    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    EXPECT_TRUE(server.GetDevices().empty());
    // An eject that succeeds must not send the message that the recorder counts.
    EXPECT_EQ(recorder.heard, 0);
}
