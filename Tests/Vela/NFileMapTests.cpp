/*
 * Maps real files from a temporary folder through NFileMap and compares the views with the bytes
 * on disk. The first test covers view ranges, refused requests, unmapping and reopening, the
 * second tells private writes from shared ones, and the third goes through opens that must fail.
 * An NFileMap is opened before views are taken, and a view is given back by the pointer MapView
 * returned.
 */
#include "NFileMap.h"
#include "NWinFile.h"
#include "TempFolder.h"

#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{
// Letters step by 7 modulo 26, giving a, h, o, v, c and so on. 4096 is no multiple of 26, so a
// view shifted by one such page shows different text.
std::string Pattern(size_t size)
{
    std::string text(size, 0);
    for (size_t i = 0; i < size; i++)
        text[i] = char('a' + (i * 7) % 26);
    return text;
}
} // namespace

TEST(NFileMap, ViewsAtAnyOffset)
{
    TempFolder tmp;
    int64_t page = NWinFile::GetAllocationGranularity();
    std::string text = Pattern(size_t(page) * 3 + 100);
    tmp.Write("data", text);
    NFileMap map;
    ASSERT_EQ(map.Open(tmp.File("data")), kNoErr);
    EXPECT_TRUE(map.IsOpen());

    // With 4096-byte pages, page - 1 covers bytes 4095 to 4104 and so crosses a page border. The
    // last offset ends exactly at the end of the file.
    for (int64_t offset : {int64_t(0), int64_t(1), page - 1, page + 13, int64_t(text.size()) - 10})
    {
        auto* view = static_cast<const char*>(map.MapView(offset, 10));
        ASSERT_NE(view, nullptr) << offset;
        EXPECT_EQ(std::string(view, 10), text.substr(size_t(offset), 10));
        map.UnmapView(const_cast<char*>(view));
    }

    // Length 0 at offset 0 gives the whole file.
    auto* whole = static_cast<const char*>(map.MapView(0, 0));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(std::string(whole, text.size()), text);

    // Past the end: null, never a view whose pages would fault.
    EXPECT_EQ(map.MapView(1, 0), nullptr);
    EXPECT_EQ(map.MapView(int64_t(text.size()) - 5, 10), nullptr);
    EXPECT_EQ(map.MapView(page * 8, 1), nullptr);
    EXPECT_EQ(map.MapView(-1, 1), nullptr);
    EXPECT_EQ(map.MapView(0, 1, 7), nullptr);
    // A read-only map cannot hand out writable shared views.
    EXPECT_EQ(map.MapView(0, 1, kNFileMapReadWrite), nullptr);

    void* first = map.MapView(5, 20);
    void* second = map.MapView(5, 20);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    EXPECT_NE(first, second);
    map.UnmapView(first);
    // Unmapping the same pointer twice must leave the second view of that range readable.
    map.UnmapView(first);
    EXPECT_EQ(memcmp(second, text.data() + 5, 20), 0);
    map.UnmapView(nullptr);

    // Close releases the views still open; the map opens again.
    map.Close();
    EXPECT_FALSE(map.IsOpen());
    ASSERT_EQ(map.Open(tmp.File("data")), kNoErr);
    EXPECT_NE(map.MapView(0, 1), nullptr);
}

TEST(NFileMap, WritesReachTheFileOnlyInSharedViews)
{
    TempFolder tmp;
    tmp.Write("data", "0123456789");
    {
        NFileMap map;
        ASSERT_EQ(map.Open(tmp.File("data"), kNFileMapCopyOnWrite), kNoErr);
        auto* view = static_cast<char*>(map.MapView(2, 3));
        ASSERT_NE(view, nullptr);
        memcpy(view, "abc", 3);
        map.UnmapView(view);
    }
    EXPECT_EQ(tmp.Read("data"), "0123456789");
    {
        NFileMap map;
        ASSERT_EQ(map.Open(tmp.File("data"), kNFileMapReadWrite), kNoErr);
        // A writer keeps the file to itself.
        NFileMap reader;
        EXPECT_EQ(reader.Open(tmp.File("data")), kNErrPermission);
        // 7 + 3 is exactly the file size of 10, the furthest a view may reach.
        auto* view = static_cast<char*>(map.MapView(7, 3));
        ASSERT_NE(view, nullptr);
        memcpy(view, "XYZ", 3);
        map.UnmapView(view);
        EXPECT_EQ(tmp.Read("data"), "0123456XYZ");
    }
}

TEST(NFileMap, OpenFailures)
{
    TempFolder tmp;
    tmp.Write("empty", "");
    tmp.Write("held", "x");
    NFileMap map;
    EXPECT_EQ(map.Open(tmp.File(), kNFileMapRead), kNErrNotFound);
    EXPECT_EQ(map.Open(tmp.File("missing")), kNErrNotFound);
    // An empty file has no bytes to map, and mmap rejects a zero length.
    EXPECT_EQ(map.Open(tmp.File("empty")), kNErrPermission);
    EXPECT_FALSE(map.IsOpen());
    EXPECT_EQ(map.MapView(0, 1), nullptr);

    NFile holder = tmp.File("held");
    ASSERT_EQ(holder.Open(kNFilePermissionWrite), kNoErr);
    EXPECT_EQ(map.Open(tmp.File("held")), kNErrPermission);
    // A reader shares the file with a read-only map.
    holder.Close();
    ASSERT_EQ(holder.Open(kNFilePermissionRead), kNoErr);
    EXPECT_EQ(map.Open(tmp.File("held")), kNoErr);
}
