/*
 * Fills a small device catalogue and checks how the type model narrows it by kind and by name, and
 * how the browser on top of it sorts and reports the selected type. The model reads the
 * process-wide catalogue, so that is set before the model is built and cleared at the end, because
 * it points to a local.
 */
#include "CModelDeviceTypes.h"

#include "CBrowserDeviceTypes.h"

#include "CDeviceCatalog.h"
#include "CLocationDevice.h"
#include "QtTestApplication.h"

#include <gtest/gtest.h>

namespace
{
TEST(CModelDeviceTypes, KindAndCaseInsensitiveNameFilters)
{
    GetTestApplication();
    CDeviceCatalog catalog(NFile(), nullptr);
    struct Entry
    {
        int32_t type, deviceClass;
        const char* name;
    };
    for (const Entry& e :
         {Entry{10, kDeviceClassSerial, "Garmin eTrex"}, Entry{11, kDeviceClassDisk, "Garmin Nuvi"},
          Entry{12, kDeviceClassSerial, "GlobalSat DG-100"}})
    {
        DeviceCatalogEntry entry;
        entry.type = e.type;
        entry.deviceClass = e.deviceClass;
        entry.description = e.name;
        catalog.SetEntry(entry);
    }
    SetDeviceCatalog(&catalog);
    CModelDeviceTypes model;
    struct Case
    {
        int32_t kind;
        const char* text;
        int rows;
    };
    // Kind 0 and an empty text each mean no filter, and the two filters combine: serial leaves
    // types 10 and 12, "garmin" leaves 10 and 11, and both together leave 10 alone.
    for (const Case& c : {Case{0, "", 3}, Case{kDeviceClassSerial, "", 2}, Case{0, "GARMIN", 2},
                          Case{kDeviceClassSerial, "garmin", 1}, Case{kDeviceClassUSB, "", 0}})
    {
        model.SetKindFilter(c.kind);
        model.SetNameFilter(c.text);
        EXPECT_EQ(model.rowCount(), c.rows) << c.kind << " " << c.text;
    }
    // Both filters are lifted first, since the last case left no rows and type 11 could not be
    // found. An invalid index answers 0, the same as no selection.
    model.SetKindFilter(0);
    model.SetNameFilter("");
    EXPECT_EQ(model.GetDeviceType(model.GetIndexOfType(11)), 11);
    EXPECT_EQ(model.GetDeviceType(QModelIndex()), 0);

    // The browser sorts by name and answers 0 until a row is selected.
    CBrowserDeviceTypes browser;
    browser.SetModel(&model);
    // Checked after the browser has the model, as the sorting comes from the browser.
    EXPECT_EQ(model.index(0, 0).data().toString(), "Garmin eTrex");
    EXPECT_EQ(browser.GetSelectedDeviceType(), 0);
    browser.selectionModel()->select(model.GetIndexOfType(12),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(browser.GetSelectedDeviceType(), 12);
    SetDeviceCatalog(nullptr);
}
} // namespace
