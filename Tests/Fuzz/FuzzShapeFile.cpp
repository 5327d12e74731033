// Reads every record of a shapefile made of the input, with the input's tail
// as its index file when the first byte is odd.
#include "CShapeFile.h"
#include "FuzzFolder.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <filesystem>
#include <unistd.h>

// Splits one input into a main file and, for some inputs, an index file, then has CShapeFile read
// them from disk. Each of the first 64 records is fetched as the file's own type and as null,
// polygon and multipatch, so most fetches ask for a type the file does not declare. A view that
// comes back is walked and released before the next fetch.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFolder made("shape");
    const std::string& folder = made.path;
    if (folder.empty() || size == 0)
        return 0;
    std::string shp = folder + "/f.shp";
    std::string shx = folder + "/f.shx";
    size_t mainSize = size;
    // The folder is static and outlives the run, so an index left by an earlier input would
    // otherwise be read with this one.
    unlink(shx.c_str());
    // The flag byte stays part of the main file. An odd first byte and 300 bytes give 150 to each
    // file.
    if ((data[0] & 1) != 0 && size > 200)
    {
        mainSize = size / 2;
        FuzzFolder::WriteFile(shx, data + mainSize, size - mainSize);
    }
    FuzzFolder::WriteFile(shp, data, mainSize);

    CShapeFile file;
    file.SetKey("fuzzkey0fuzzkey1fuzzkey2");
    file.SetFile(NFile(shp.c_str()));
    uint32_t count = file.GetCount();
    int32_t type = file.GetShapeType();
    file.GetBounds(true);
    for (uint32_t i = 0; i < count && i < 64; i++)
    {
        file.GetRecordBounds(i);
        for (int32_t t : {type, int32_t(kShapeNull), int32_t(kShapePolygon), int32_t(kShapeMultiPatch)})
        {
            const ShapeRecordView* view = nullptr;
            switch (t)
            {
            case kShapePolygon:
                view = file.GetPolygon(i);
                break;
            case kShapeMultiPatch:
                view = file.GetMultiPatch(i);
                break;
            case kShapeNull:
                view = file.GetNull(i);
                break;
            default:
                view = file.GetPolyLineZ(i);
                if (view == nullptr)
                    view = file.GetPointM(i);
                if (view == nullptr)
                    view = file.GetMultiPointZ(i);
                break;
            }
            if (view != nullptr)
            {
                // A part start outside the points, negative ones included after the cast, makes
                // at() throw and ends the run.
                for (int32_t start : view->parts)
                    (void)view->points.at(size_t(start));
                file.ReleaseRecord(view);
            }
        }
    }
    file.Close();
    return 0;
}
