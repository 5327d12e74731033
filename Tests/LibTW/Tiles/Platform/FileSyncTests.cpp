/*
 * Syncing succeeds for a written file and returns kNErrNotFound both for a missing file and for a
 * missing folder.
 */
#include "FileSync.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

TEST(FileSync, SyncsAFileAndItsFolderOrSaysWhyNot)
{
    TempFolder folder;
    folder.Write("a.sq3", "rows");
    EXPECT_EQ(FileSync::Sync(folder.File("a.sq3")), kNoErr);
    EXPECT_EQ(FileSync::Sync(folder.File("missing.sq3")), kNErrNotFound);
    EXPECT_EQ(FileSync::Sync(NFile((folder / "missing/a.sq3").c_str())), kNErrNotFound);
}
