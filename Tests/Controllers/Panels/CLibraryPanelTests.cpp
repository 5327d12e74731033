/*
 * Checks the library panel's behaviour through its public calls, without showing a window. A small
 * subclass supplies a map view, so the same commands can be tried with and without a map. Other
 * tests pass an activation record with a status bar through activate and deactivate, or put a
 * selected route on the map. The last one follows a KML text into the file handed to a launcher,
 * which is replaced for the length of the call.
 */
#include "AppTestSupport.h"
#include "CCommandAction.h"
#include "CFeatureGroup.h"
#include "CFeatureRoute.h"
#include "CLabel.h"
#include "CLibraryPanel.h"
#include "CMapView.h"
#include "CStatusBar.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace
{
class MapPanel : public CLibraryPanel
{
public:
    CMapView* GetMapView() override { return &view; }
    CMapView view;
};

// The action is a throwaway that carries only the command number; the panel's answer, converted to
// bool, tells whether the command is available.
bool Enabled(CLibraryPanel& panel, int32_t command)
{
    CCommandAction action(command, nullptr);
    return bool(panel.GetCommandAction(&action));
}
} // namespace

TEST(CLibraryPanel, MapCommandsFollowTheMapView)
{
    AppTestFolder test;
    CLibraryPanel bare;
    for (int32_t command : {1102, 1205, 1206, 1207, 1208, 1400, 1999})
        EXPECT_FALSE(Enabled(bare, command)) << command;

    MapPanel panel;
    panel.view.SetZoom(10);
    EXPECT_TRUE(Enabled(panel, 1207));
    EXPECT_TRUE(Enabled(panel, 1208));
    EXPECT_TRUE(Enabled(panel, 1102));
    // Zoom 18 takes away 1207 but leaves 1208, whereas both were available at 10.
    panel.view.SetZoom(18);
    EXPECT_FALSE(Enabled(panel, 1207));
    EXPECT_TRUE(Enabled(panel, 1208));
    // An open editor takes the view commands away.
    panel.SetEditorOpen(true);
    EXPECT_FALSE(Enabled(panel, 1102));
    EXPECT_FALSE(Enabled(panel, 1206));
}

TEST(CLibraryPanel, HoverLabelTakesOnlyAnEmptyPlaceAndLeavesAForeignOne)
{
    AppTestFolder test;
    CStatusBar bar;
    MapPanel panel;
    LibraryPanelActivation activation{&bar, 10, CCoordinate()};
    panel.PanelActivated(&activation);
    EXPECT_TRUE(panel.IsActive());
    ASSERT_NE(panel.GetHoverLabel(), nullptr);
    EXPECT_EQ(bar.GetRightWidget(), panel.GetHoverLabel());
    panel.PanelDeactivated();
    EXPECT_EQ(bar.GetRightWidget(), nullptr);

    // This label is in place before activation, so the panel must neither replace it on the way in
    // nor clear it on the way out.
    auto* foreign = new CLabel(&bar);
    bar.SetRightWidget(foreign);
    panel.PanelActivated(&activation);
    panel.PanelDeactivated();
    EXPECT_EQ(bar.GetRightWidget(), foreign);
    EXPECT_FALSE(panel.IsActive());
}

TEST(CLibraryPanel, NoNavigationTargetWithoutALivePosition)
{
    AppTestFolder test;
    CFeatureRoute route;
    CFeatureGroup group;
    MapPanel panel;
    group.SetFeatures({&route});
    group.SetSelected(&route, true);
    // Makes sure that the null result below does not simply come from an empty selection.
    ASSERT_TRUE(group.HasSelection());
    panel.view.SetFeatureGroup(&group);
    EXPECT_EQ(panel.GetSelectedFeatures(), nullptr);
    panel.view.SetFeatureGroup(nullptr);
}

TEST(CLibraryPanel, GlobeViewerGetsAPrivateKMLFile)
{
    AppTestFolder test;
    EXPECT_EQ(CLibraryPanel::GetGlobeRange(0), 49000000);
    // Each zoom level halves the range: zoom 10 gives 47851 after the shift, and zoom 4 below
    // gives 49000000 / 16 = 3062500.
    EXPECT_EQ(CLibraryPanel::GetGlobeRange(10), 49000000 >> 10);
    const NString kml = CLibraryPanel::MakeGlobeKML(CCoordinate(51.5, -1.25), 4);
    EXPECT_NE(Text(kml).find("<latitude>51.5"), std::string::npos) << Text(kml);
    EXPECT_NE(Text(kml).find("<longitude>-1.25"), std::string::npos);
    EXPECT_NE(Text(kml).find("<range>3062500</range>"), std::string::npos);

    QString program, path, contents;
    QFile::Permissions permissions;
    // The file is inspected inside the call, so the test does not depend on it staying on disk
    // afterwards. The lambda holds references to locals, so the launcher must be reset before they
    // go out of scope.
    CLibraryPanel::SetLauncher(
        [&](const QString& name, const QStringList& arguments)
        {
            program = name;
            path = arguments.value(0);
            QFile file(path);
            permissions = file.permissions();
            if (file.open(QIODevice::ReadOnly))
                contents = QString::fromUtf8(file.readAll());
            return true;
        });
    MapPanel panel;
    EXPECT_TRUE(panel.OpenInGlobeViewer(kml));
    CLibraryPanel::SetLauncher({});
    EXPECT_EQ(program, "xdg-open");
    EXPECT_TRUE(path.endsWith(".kml"));
    EXPECT_FALSE(path.endsWith("/Tarnwick.kml"));
    EXPECT_EQ(contents.toStdString(), Text(kml));
    EXPECT_FALSE(permissions & (QFile::ReadOther | QFile::ReadGroup | QFile::WriteOther));
}
