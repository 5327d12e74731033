#include "NDBHandle.h"
#include "NListener.h"
#include "NPreferences.h"
#include "NRegistry.h"
#include "NSystemUtilities.h"
#include "NWinPreferences.h"
#include "Platform/NRegistryStore.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
// Points the process's store at a file of a fresh folder for one test.
class NRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override { NRegistryStore::Get().SetFile(mFolder.File("config/Registry.sq3")); }
    void TearDown() override { NRegistryStore::Get().SetFile(NFile()); }

    // Forgets the cache and the open file, as a new process would.
    void Restart() { NRegistryStore::Get().SetFile(mFolder.File("config/Registry.sq3")); }

    // The row of a value as the file holds it, read with sqlite3 directly.
    std::pair<int, std::string> ReadRow(const char* name)
    {
        sqlite3* db = nullptr;
        std::pair<int, std::string> row{-1, ""};
        if (sqlite3_open_v2((mFolder / "config/Registry.sq3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK)
        {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(db, "SELECT type, data FROM RegistryValues WHERE name = ?1", -1, &statement,
                               nullptr);
            sqlite3_bind_text(statement, 1, name, -1, SQLITE_STATIC);
            if (sqlite3_step(statement) == SQLITE_ROW)
                row = {sqlite3_column_int(statement, 0),
                       std::string(static_cast<const char*>(sqlite3_column_blob(statement, 1)),
                                   size_t(sqlite3_column_bytes(statement, 1)))};
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return row;
    }

    TempFolder mFolder;
};

struct PrefListener : NListener
{
    std::vector<std::string> keys;
    void DoMessage(NBroadcastMsg message, void* param) override
    {
        if (message == kNMsgPreferenceValueChanged)
            keys.push_back(static_cast<const NString*>(param)->GetUTF8());
    }
};
} // namespace

TEST_F(NRegistryTest, StoredFormsRoundTrip)
{
    NRegistry key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, "Software\\Test", true), kNoErr);

    EXPECT_EQ(key.SetValue("Int", int32_t(5)), kNoErr);
    EXPECT_EQ(key.SetValue("Short", int16_t(-3)), kNoErr);
    EXPECT_EQ(key.SetValue("Big", int64_t(1) << 40), kNoErr);
    EXPECT_EQ(key.SetValue("Text", NString("Grüße")), kNoErr);
    EXPECT_EQ(key.SetValue("Yes", true), kNoErr);
    EXPECT_EQ(key.SetValue("No", false), kNoErr);
    EXPECT_EQ(key.SetValue("Bytes", NData(3, "a\0b")), kNoErr);
    EXPECT_EQ(key.SetValue("Half", 0.5), kNoErr);
    NDictionary dictionary;
    dictionary.SetValue("x", NString("y"));
    EXPECT_EQ(key.SetValue("Dictionary", dictionary), kNoErr);
    EXPECT_EQ(key.SetValue("Empty", NVariant()), kNErrParam);

    Restart();
    NRegistry reopened;
    ASSERT_EQ(reopened.Open(HKEY_CURRENT_USER, "software\\TEST"), kNoErr);
    ASSERT_TRUE(reopened.GetValue("Int").IsType<int32_t>());
    EXPECT_EQ(*reopened.GetValue("Int").GetValue<int32_t>(), 5);
    EXPECT_EQ(*reopened.GetValue("Short").GetValue<int32_t>(), -3);
    ASSERT_TRUE(reopened.GetValue("big").IsType<int64_t>());
    EXPECT_EQ(*reopened.GetValue("BIG").GetValue<int64_t>(), int64_t(1) << 40);
    EXPECT_EQ(reopened.GetValueString("Text"), NString("Grüße"));
    EXPECT_EQ(*reopened.GetValue("Yes").GetValue<bool>(), true);
    EXPECT_EQ(*reopened.GetValue("No").GetValue<bool>(), false);
    EXPECT_EQ(reopened.GetValueData("Bytes"), NData(3, "a\0b"));
    ASSERT_TRUE(reopened.GetValue("Half").IsNumber());
    EXPECT_EQ(reopened.GetValueFloat64("Half"), 0.5);
    EXPECT_EQ(reopened.GetValueDictionary("Dictionary").GetString("x"), NString("y"));
    EXPECT_FALSE(reopened.HasValue("Empty"));
    EXPECT_EQ(reopened.QueryValue("Int"), 4u);
    EXPECT_EQ(reopened.QueryValue("Text"), 12u); // five characters and the zero, in UTF-16
    EXPECT_EQ(reopened.QueryValue("Missing"), 0u);
    EXPECT_FALSE(reopened.HasValue("Missing"));

    // The bytes in the file, exactly as the registry holds them.
    EXPECT_EQ(ReadRow("Int"), std::make_pair(4, std::string("\x05\0\0\0", 4)));
    EXPECT_EQ(ReadRow("Big"), std::make_pair(11, std::string("\0\0\0\0\0\x01\0\0", 8)));
    EXPECT_EQ(ReadRow("Yes"), std::make_pair(3, std::string("bool:T")));
    EXPECT_EQ(ReadRow("Bytes"), std::make_pair(3, std::string("data:a\0b", 8)));
    EXPECT_EQ(ReadRow("Half").second.substr(0, 13), std::string("nenc:NeNc0001"));
    EXPECT_EQ(ReadRow("Text"), std::make_pair(1, std::string("G\0r\0\xFC\0\xDF\0"
                                                             "e\0\0\0",
                                                             12)));
}

TEST(NRegistry, DecodesOddStoredForms)
{
    // "bool:" with two payload bytes is no bool: it falls back to the bytes.
    NVariant twoBytes = NRegistry::DecodeValue(REG_BINARY, NData(7, "bool:TT"));
    ASSERT_TRUE(twoBytes.IsType<NData>());
    EXPECT_EQ(*twoBytes.GetValue<NData>(), NData(7, "bool:TT"));
    EXPECT_FALSE(NRegistry::DecodeValue(REG_DWORD, NData(3, "abc")).IsValid());
    EXPECT_FALSE(NRegistry::DecodeValue(REG_QWORD, NData(4, "abcd")).IsValid());
    EXPECT_FALSE(NRegistry::DecodeValue(7, NData(4, "abcd")).IsValid());
    EXPECT_EQ(*NRegistry::DecodeValue(REG_BINARY, NData(5, "data:")).GetValue<NData>(), NData());
    EXPECT_EQ(*NRegistry::DecodeValue(REG_BINARY, NData(3, "xyz")).GetValue<NData>(), NData(3, "xyz"));
    EXPECT_EQ(*NRegistry::DecodeValue(REG_SZ, NData(5, "a\0b\0c")).GetValue<NString>(), NString("ab"));
    EXPECT_EQ(*NRegistry::DecodeValue(REG_DWORD, NData(4, "\xFF\xFF\xFF\xFF")).GetValue<int32_t>(), -1);

    // An archive without its prefix is still read as the archive.
    uint32_t type = 0;
    NData stored;
    NRegistry::EncodeValue(0.25, type, stored);
    EXPECT_EQ(type, REG_BINARY);
    NVariant bare = NRegistry::DecodeValue(REG_BINARY, stored.GetSubData(NRange(5, stored.GetSize() - 5)));
    EXPECT_EQ(NSystemUtilities::GetFloat64(bare), 0.25);
}

TEST_F(NRegistryTest, KeysAndAccess)
{
    NRegistry key;
    EXPECT_EQ(key.Open(HKEY_CURRENT_USER, "Software\\Missing"), kNErrNotFound);
    EXPECT_FALSE(key.IsOpen());
    EXPECT_FALSE(mFolder.File("config/Registry.sq3").Exists()); // reading creates nothing

    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, "Software\\A\\B", true), kNoErr);
    EXPECT_TRUE(key.IsOpen());
    NRegistry parent;
    EXPECT_EQ(parent.Open(HKEY_CURRENT_USER, "software\\a"), kNoErr); // keys above are created too
    EXPECT_EQ(key.SetValue("v", int32_t(1)), kNoErr);

    NRegistry readOnly;
    ASSERT_EQ(readOnly.Open(HKEY_CURRENT_USER, "Software\\A\\B", false, true), kNoErr);
    EXPECT_EQ(readOnly.GetValueInt32("V"), 1);
    EXPECT_EQ(readOnly.SetValue("v", int32_t(2)), kNErrPermission);
    EXPECT_EQ(readOnly.RemoveValue("v"), kNErrPermission);
    EXPECT_EQ(key.RemoveValue("V"), kNoErr);
    EXPECT_FALSE(readOnly.HasValue("v"));
    EXPECT_EQ(key.RemoveValue("v"), kNErrNotFound);
    key.Close();
    EXPECT_FALSE(key.IsOpen());
    EXPECT_EQ(key.SetValue("v", int32_t(2)), kNErrPermission);
    EXPECT_EQ(readOnly.Flush(), kNoErr);

    // The local machine is read-only and served from the system.
    NRegistry machine;
    EXPECT_EQ(machine.Open(HKEY_LOCAL_MACHINE, "Software\\Anything", true), kNErrPermission);
    ASSERT_EQ(
        machine.Open(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", false, true),
        kNoErr);
    EXPECT_EQ(machine.QueryValue("~MHz"), 4u);
    EXPECT_EQ(machine.GetValueInt64("~MHz"), NSystemUtilities::GetCPUSpeed());
    EXPECT_EQ(machine.SetValue("~MHz", int32_t(1)), kNErrPermission);
    ASSERT_EQ(
        machine.Open(HKEY_LOCAL_MACHINE,
                     "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones\\Pacific Standard Time",
                     false, true),
        kNoErr);
    NData tzi = machine.GetValueData("TZI");
    ASSERT_EQ(tzi.GetSize(), 44);
    EXPECT_EQ(tzi.GetBytes()[0], 0xE0); // a bias of 480 minutes
    EXPECT_EQ(machine.Open(HKEY_LOCAL_MACHINE,
                           "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones\\No Such Zone", false,
                           true),
              kNErrNotFound);
}

TEST_F(NRegistryTest, FailedWriteReportsAndKeepsStoredValues)
{
    ASSERT_EQ(NWinPreferences::SetValue("Kept", NString("one")), kNoErr);

    // Another process holds the write lock: the write gives up with a status
    // and the cache does not pretend it succeeded.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((mFolder / "config/Registry.sq3").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    NRegistryStore::Get().SetTimeout(0.05);
    NStatus status = NWinPreferences::SetValue("Kept", NString("two"));
    NRegistryStore::Get().SetTimeout(10.0);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_NE(status, kNoErr);
    EXPECT_EQ(NSystemUtilities::GetString(NWinPreferences::GetValue("Kept")), NString("one"));

    Restart();
    EXPECT_EQ(NSystemUtilities::GetString(NWinPreferences::GetValue("Kept")), NString("one"));
}

TEST_F(NRegistryTest, TwoThreadsWriteAtOnce)
{
    auto writer = [](const char* prefix)
    {
        for (int n = 0; n < 20; n++)
            ASSERT_EQ(NWinPreferences::SetValue(NString((std::string(prefix) + std::to_string(n)).c_str()),
                                                int32_t(n)),
                      kNoErr);
    };
    std::thread a(writer, "a"), b(writer, "b");
    a.join();
    b.join();

    Restart();
    for (int n = 0; n < 20; n++)
    {
        EXPECT_EQ(
            NSystemUtilities::GetInt32(NWinPreferences::GetValue(NString(("a" + std::to_string(n)).c_str()))),
            n);
        EXPECT_EQ(
            NSystemUtilities::GetInt32(NWinPreferences::GetValue(NString(("B" + std::to_string(n)).c_str()))),
            n);
    }
}

TEST_F(NRegistryTest, PreferencesDefaultsAndMessages)
{
    NPreferences* prefs = NPreferences::Get();
    PrefListener listener;
    prefs->AddListener(&listener);

    NDictionary defaults;
    defaults.SetValue("Zoom", int32_t(7));
    prefs->SetDefaults(defaults);
    EXPECT_EQ(listener.keys, std::vector<std::string>{"*"});

    EXPECT_FALSE(prefs->HasValue("Zoom", false));
    EXPECT_TRUE(prefs->HasValue("Zoom"));
    EXPECT_EQ(prefs->GetValueInt32("Zoom"), 7);

    EXPECT_EQ(prefs->StoreValue("Zoom", int32_t(12)), kNoErr);
    EXPECT_EQ(listener.keys, (std::vector<std::string>{"*", "Zoom"}));
    EXPECT_TRUE(prefs->HasValue("Zoom", false));
    EXPECT_EQ(prefs->GetValueInt32("Zoom"), 12);

    // Stored, so a new process reads it back.
    Restart();
    EXPECT_EQ(prefs->GetValueInt32("Zoom"), 12);
    EXPECT_EQ(NWinPreferences::GetKeyPath(), NString("Software\\VelaTests"));

    listener.keys.clear();
    prefs->RemoveValue("Zoom");
    EXPECT_TRUE(listener.keys.empty());
    EXPECT_EQ(prefs->GetValueInt32("Zoom"), 7);
    EXPECT_EQ(prefs->Flush(), kNoErr);

    prefs->RemoveListener(&listener);
    prefs->SetDefaults(NDictionary());
}
