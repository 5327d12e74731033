#include "NDBHandle.h"

#include "NArray.h"
#include "NDictionary.h"
#include "NMathUtilities.h"
#include "NNumber.h"
#include "NThread.h"
#include "NTimeUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sqlite3.h>
#include <string>
#include <typeinfo>

namespace
{
constexpr double kRetryPause = 0.05;
constexpr int kProgressSteps = 1000;
constexpr int kBackupPages = 100;
constexpr int kLockedAttempts = 10;

// Prepared statements kept per handle, most recently used first. Callers
// alternate a few texts (a select and an insert, say), so a handful saves
// nearly every re-preparation.
constexpr size_t kCachedStatements = 16;

bool IsForever(double timeout) { return std::fabs(timeout - kNDBWaitForever) < 1e-9; }

bool TimedOut(double start, double timeout)
{
    return !IsForever(timeout) && NTimeUtilities::GetUpTime() >= start + timeout;
}

std::string UTF8(const NString& text)
{
    size_t size = 0;
    const char* bytes = text.GetUTF8(&size);
    return std::string(bytes, size);
}

int FindParameter(sqlite3_stmt* statement, const NString& key)
{
    size_t size = 0;
    const char* text = key.GetUTF8(&size);
    char name[256];
    if (size + 2 > sizeof(name))
        return 0; // no statement has a parameter name that long
    name[0] = ':';
    memcpy(name + 1, text, size);
    name[size + 1] = 0;
    return sqlite3_bind_parameter_index(statement, name);
}
} // namespace

NDBHandle::~NDBHandle()
{
    if (IsOpen())
        Close();
}

NStatus NDBHandle::Open(const NFile& file, uint32_t flags, const NString& vfs)
{
    if (IsOpen())
        return kNErrParam;

    std::string path = UTF8(file.GetPath());
    std::string vfsName = UTF8(vfs);
    int openFlags =
        (flags & kNDBReadOnly) != 0 ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if ((flags & kNDBOneThreadAtATime) != 0)
        openFlags |= SQLITE_OPEN_NOMUTEX;

    sqlite3* connection = nullptr;
    int result =
        sqlite3_open_v2(path.c_str(), &connection, openFlags, vfsName.empty() ? nullptr : vfsName.c_str());
    if (result != SQLITE_OK)
    {
        // SQLite hands back a connection even on failure; it must go.
        sqlite3_close(connection);
        return GetStatus(result);
    }

    mFile = file;
    mFlags = flags;
    mConnection = connection;
    mPrepareCount = 0;
    return kNoErr;
}

void NDBHandle::Close()
{
    for (Statement& s : mStatements)
        sqlite3_finalize(s.statement);
    mStatements.clear();
    if (mConnection != nullptr)
        sqlite3_close(mConnection);
    mConnection = nullptr;
    mFile = NFile();
    mFlags = 0;
}

void NDBHandle::Interrupt()
{
    if (mConnection != nullptr)
        sqlite3_interrupt(mConnection);
}

int NDBHandle::ProgressHandler(void* handle)
{
    // A non-zero answer of the progress function ends the statement with
    // SQLITE_INTERRUPT.
    return static_cast<NDBHandle*>(handle)->UpdateProgress(-1.0f) != 0 ? 4 : 0;
}

bool NDBHandle::BeginExecute()
{
    // With no progress function there is nobody to report to or to cancel,
    // so the handler is left off.
    if (!GetProgressFunction())
        return false;
    sqlite3_progress_handler(mConnection, kProgressSteps, ProgressHandler, this);
    BeginProgress(-1.0f);
    return true;
}

void NDBHandle::EndExecute(bool reporting)
{
    if (!reporting)
        return;
    sqlite3_progress_handler(mConnection, 0, nullptr, nullptr);
    EndProgress(1.0f);
}

int NDBHandle::PrepareStatement(const std::string& text, double timeout, sqlite3_stmt** statement,
                                size_t* used)
{
    // A writer holding the schema lock makes preparation busy; it waits
    // like a step does, up to the time-out.
    double start = NTimeUtilities::GetUpTime();
    while (true)
    {
        const char* end = nullptr;
        *statement = nullptr;
        int result = sqlite3_prepare_v2(mConnection, text.c_str(), int(text.size()), statement, &end);
        if (result == SQLITE_OK)
        {
            if (*statement != nullptr)
                mPrepareCount++;
            if (used != nullptr)
                *used = end != nullptr ? size_t(end - text.c_str()) : text.size();
            return result;
        }
        if (result != SQLITE_BUSY || TimedOut(start, timeout))
            return result;
        NThread::Sleep(kRetryPause);
    }
}

NDBHandle::Statement* NDBHandle::GetStatement(const NString& sql, double timeout, int* result)
{
    for (auto it = mStatements.begin(); it != mStatements.end(); ++it)
    {
        if (!it->running && it->sql == sql)
        {
            // Statements are reset when their run ends, so it is ready.
            if (it != mStatements.begin())
                mStatements.splice(mStatements.begin(), mStatements, it);
            *result = SQLITE_OK;
            return &mStatements.front();
        }
    }

    sqlite3_stmt* statement = nullptr;
    *result = PrepareStatement(UTF8(sql), timeout, &statement, nullptr);
    if (*result != SQLITE_OK || statement == nullptr)
    {
        sqlite3_finalize(statement);
        if (*result == SQLITE_OK)
            *result = SQLITE_INTERNAL; // an empty text or only a comment
        return nullptr;
    }

    // Evict the least recently used statement that is not running.
    if (mStatements.size() >= kCachedStatements)
    {
        for (auto it = mStatements.end(); it != mStatements.begin();)
        {
            --it;
            if (!it->running)
            {
                sqlite3_finalize(it->statement);
                mStatements.erase(it);
                break;
            }
        }
    }
    Statement& added = mStatements.emplace_front();
    added.sql = sql;
    added.statement = statement;
    added.parameterCount = sqlite3_bind_parameter_count(statement);
    added.stamps.assign(size_t(added.parameterCount) + 1, 0u);
    return &added;
}

// True when the value was bound; a kind with no SQL form leaves it unbound.
bool NDBHandle::Statement::BindVariant(int index, const NVariant& value)
{
    // The kinds callers bind nearly always are tested first, on the held
    // type alone (by identity of the type object, which needs no name
    // comparison, then by equality); the rest go through NNumber.
    const std::type_info& type = value.GetType();
    const NString* text = nullptr;
    int result;
    if (&type == &typeid(int64_t))
        result = sqlite3_bind_int64(statement, index, *value.GetValue<int64_t>());
    else if (&type == &typeid(double))
        result = sqlite3_bind_double(statement, index, *value.GetValue<double>());
    else if (&type == &typeid(int32_t))
        result = sqlite3_bind_int64(statement, index, *value.GetValue<int32_t>());
    else if (&type == &typeid(NString) && (text = value.GetValue<NString>()) != nullptr)
        result = BindText(index, *text);
    else if (type == typeid(int64_t))
        result = sqlite3_bind_int64(statement, index, *value.GetValue<int64_t>());
    else if (type == typeid(double))
        result = sqlite3_bind_double(statement, index, *value.GetValue<double>());
    else if (type == typeid(int32_t))
        result = sqlite3_bind_int64(statement, index, *value.GetValue<int32_t>());
    else if (type == typeid(NString))
        result = BindText(index, *value.GetValue<NString>());
    else if (value.IsNumber())
    {
        NNumber number(value);
        if (number.IsInteger())
            result = sqlite3_bind_int64(statement, index, number.GetInt64());
        else
            result = sqlite3_bind_double(statement, index, number.GetFloat64());
    }
    else if (type == typeid(bool))
        result = sqlite3_bind_int(statement, index, *value.GetValue<bool>() ? 1 : 0);
    else if (type == typeid(NData))
        result = BindBlob(index, *value.GetValue<NData>());
    else
        return false; // a date, a colour, a list: the parameter stays NULL
    return result == SQLITE_OK;
}

int NDBHandle::Statement::BindText(int index, const NString& text)
{
    if (texts.size() <= size_t(index))
        texts.resize(size_t(parameterCount) + 1);
    NString& held = texts[size_t(index)];
    held = text;
    size_t size = 0;
    const char* bytes = held.GetUTF8(&size);
    return sqlite3_bind_text(statement, index, bytes, int(size), SQLITE_STATIC);
}

int NDBHandle::Statement::BindBlob(int index, const NData& data)
{
    // Empty data binds an empty blob, not NULL.
    static const uint8_t kEmpty = 0;
    if (data.IsEmpty())
        return sqlite3_bind_blob(statement, index, &kEmpty, 0, SQLITE_STATIC);
    if (blobs.size() <= size_t(index))
        blobs.resize(size_t(parameterCount) + 1);
    NData& held = blobs[size_t(index)];
    held = data;
    return sqlite3_bind_blob(statement, index, held.GetBytes(0), held.GetSize(), SQLITE_STATIC);
}

void NDBHandle::BindArguments(Statement& cached, const NDBQuery& query)
{
    sqlite3_stmt* statement = cached.statement;
    if (++cached.round == 0)
    {
        // The round counter wrapped: start again from all NULL.
        sqlite3_clear_bindings(statement);
        std::fill(cached.stamps.begin(), cached.stamps.end(), 0u);
        cached.round = 1;
    }

    // The arguments hold their body for the length of the call, so it is
    // read in place. Dictionary entries are visited slot by slot: keys are
    // distinct, so the order does not matter.
    const NVariant& arguments = query.GetArguments();
    const std::type_info& type = arguments.GetType();
    if (type == typeid(NDictionary))
    {
        const NDictionaryBody& body = arguments.GetValue<NDictionary>()->Get();
        const uint32_t count = uint32_t(body.size());
        for (uint32_t slot = 0; slot < count; slot++)
        {
            const auto& [key, value] = body.GetEntry(slot);
            int index = cached.GetSlotParameter(slot, key);
            if (index > 0 && cached.BindVariant(index, value))
                cached.Mark(index);
        }
    }
    else if (type == typeid(NArray))
    {
        int position = 1;
        for (const NVariant& value : arguments.GetValue<NArray>()->Get())
        {
            if (position > cached.parameterCount)
                break; // SQLite refuses those anyway
            if (cached.BindVariant(position, value))
                cached.Mark(position);
            position++;
        }
    }

    const std::vector<NDBQuery::Value>& values = query.GetValues();
    for (size_t i = 0; i < values.size(); i++)
    {
        const NDBQuery::Value& value = values[i];
        const int index = value.name.empty() ? value.position : cached.GetValueParameter(i, value.name);
        if (index <= 0 || index > cached.parameterCount)
            continue;
        int result = SQLITE_OK;
        switch (value.kind)
        {
        case NDBQuery::ValueKind::Null:
            sqlite3_bind_null(statement, index);
            cached.stamps[size_t(index)] = 0;
            continue;
        case NDBQuery::ValueKind::Integer:
            result = sqlite3_bind_int64(statement, index, value.integer);
            break;
        case NDBQuery::ValueKind::Real:
            result = sqlite3_bind_double(statement, index, value.real);
            break;
        case NDBQuery::ValueKind::Text:
            result = cached.BindText(index, value.text);
            break;
        case NDBQuery::ValueKind::Blob:
            result = cached.BindBlob(index, value.data);
            break;
        }
        if (result == SQLITE_OK)
            cached.Mark(index);
    }

    // What an earlier round bound and this one did not goes back to NULL.
    for (int index = 1; index <= cached.parameterCount; index++)
    {
        uint32_t& stamp = cached.stamps[size_t(index)];
        if (stamp != 0 && stamp != cached.round)
        {
            sqlite3_bind_null(statement, index);
            stamp = 0;
        }
    }
}

int NDBHandle::Statement::GetParameter(const NString& key)
{
    // Callers run one text with the same few keys over and over, so the
    // index of each key is looked up once per statement.
    for (const auto& [name, index] : parameters)
    {
        if (name == key)
            return index;
    }
    int index = FindParameter(statement, key);
    parameters.emplace_back(key, index);
    return index;
}

int NDBHandle::Statement::GetSlotParameter(uint32_t slot, const NString& key)
{
    // A dictionary filled the same way each time holds each key in the same
    // slot, and usually the very same key string.
    if (slot < slots.size() && slots[slot].first == key)
        return slots[slot].second;
    int index = GetParameter(key);
    if (slot >= slots.size())
        slots.resize(size_t(slot) + 1);
    slots[slot] = {key, index};
    return index;
}

int NDBHandle::Statement::GetValueParameter(size_t position, const std::string& name)
{
    if (position < values.size() && values[position].first == name)
        return values[position].second;
    int index = sqlite3_bind_parameter_index(statement, name.c_str());
    if (position >= values.size())
        values.resize(position + 1);
    values[position] = {name, index};
    return index;
}

int NDBHandle::RunStatement(Statement& cached, const NDBQuery& query, const NDBResultFunctor& callback,
                            double timeout, bool* delivered)
{
    sqlite3_stmt* statement = cached.statement;
    BindArguments(cached, query);

    // The wait is timed from the first busy answer, so the clock is read
    // only when there is something to wait for.
    double start = -1.0;
    int result;
    while (true)
    {
        result = sqlite3_step(statement);
        if (result == SQLITE_BUSY)
        {
            if (start < 0.0)
                start = NTimeUtilities::GetUpTime();
            if (TimedOut(start, timeout))
                break;
            NThread::Sleep(kRetryPause);
        }
        else if (result == SQLITE_ROW)
        {
            *delivered = true;
            if (callback)
                callback(NDBResult(statement));
        }
        else
            break;
    }

    // Reset at once so that a statement that stopped early holds no read
    // transaction while it sits in the cache.
    sqlite3_reset(statement);
    return result;
}

NStatus NDBHandle::Execute(const NDBQuery& query, const NDBResultFunctor& callback, double timeout)
{
    if (!IsOpen())
        return kNErrParam;

    bool reporting = BeginExecute();
    int result = SQLITE_OK;
    for (int attempt = 0; attempt < kLockedAttempts; attempt++)
    {
        Statement* cached = GetStatement(query.GetSQL(), timeout, &result);
        if (cached == nullptr)
            break;

        bool delivered = false;
        cached->running = true;
        sqlite3_stmt* statement = cached->statement;
        result = RunStatement(*cached, query, callback, timeout, &delivered);
        // The callback may have run other statements; find ours again
        // (nearly always still in front).
        if (!mStatements.empty() && mStatements.front().statement == statement)
            mStatements.front().running = false;
        else
        {
            for (Statement& s : mStatements)
            {
                if (s.statement == statement)
                    s.running = false;
            }
        }

        // Retrying after rows were delivered would deliver them twice.
        if (result != SQLITE_LOCKED || delivered)
            break;
        NThread::Sleep(kRetryPause);
    }
    EndExecute(reporting);
    return GetStatus(result);
}

NStatus NDBHandle::ExecuteStatements(const NDBQuery& query, const NDBResultFunctor& callback, double timeout)
{
    if (!IsOpen())
        return kNErrParam;

    // Each statement is found only after the one before it ran, since it
    // may depend on it (a table created, then filled).
    std::string text = UTF8(query.GetSQL());
    size_t offset = 0;
    while (offset < text.size())
    {
        std::string rest = text.substr(offset);
        sqlite3_stmt* statement = nullptr;
        size_t used = 0;
        int result = PrepareStatement(rest, timeout, &statement, &used);
        if (result != SQLITE_OK)
            return GetStatus(result);
        bool empty = statement == nullptr;
        sqlite3_finalize(statement);
        if (used == 0)
            break;
        if (!empty)
        {
            NDBQuery piece(query);
            piece.SetSQL(NString(rest.data(), NIndex(used), kNStringEncodingUTF8));
            NStatus status = Execute(piece, callback, timeout);
            if (status != kNoErr)
                return status;
        }
        offset += used;
    }
    return kNoErr;
}

int32_t NDBHandle::ExecuteInt32(const NDBQuery& query)
{
    return ExecuteScalarQuery<int32_t>(*this, query, 0);
}

int64_t NDBHandle::ExecuteInt64(const NDBQuery& query)
{
    return ExecuteScalarQuery<int64_t>(*this, query, 0);
}

float NDBHandle::ExecuteFloat32(const NDBQuery& query)
{
    return ExecuteScalarQuery<float>(*this, query, 0.0f);
}

double NDBHandle::ExecuteFloat64(const NDBQuery& query)
{
    return ExecuteScalarQuery<double>(*this, query, 0.0);
}

NString NDBHandle::ExecuteString(const NDBQuery& query)
{
    return ExecuteScalarQuery<NString>(*this, query, NString());
}

NData NDBHandle::ExecuteData(const NDBQuery& query)
{
    return ExecuteScalarQuery<NData>(*this, query, NData());
}

int64_t NDBHandle::GetLastInsertRowID() const
{
    return mConnection != nullptr ? sqlite3_last_insert_rowid(mConnection) : 0;
}

bool NDBHandle::HasTable(const NString& name)
{
    NArray arguments;
    arguments.AppendValue(name);
    NDBQuery query("SELECT count() FROM sqlite_master WHERE name=?1;", arguments);
    return ExecuteInt32(query) != 0;
}

NStatus NDBHandle::CopyTo(const NFile& destination)
{
    if (!IsOpen())
        return kNErrParam;

    std::string path = UTF8(destination.GetPath());
    sqlite3* target = nullptr;
    int result = sqlite3_open_v2(path.c_str(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (result != SQLITE_OK)
    {
        sqlite3_close(target);
        return GetStatus(result);
    }

    sqlite3_backup* backup = sqlite3_backup_init(target, "main", mConnection, "main");
    if (backup == nullptr)
    {
        result = sqlite3_errcode(target);
        sqlite3_close(target);
        return GetStatus(result == SQLITE_OK ? SQLITE_ERROR : result);
    }

    BeginProgress(0.0f);
    int step;
    do
    {
        step = sqlite3_backup_step(backup, kBackupPages);
        int total = sqlite3_backup_pagecount(backup);
        if (total > 0 && UpdateProgress(total - sqlite3_backup_remaining(backup), total) != 0)
        {
            step = SQLITE_INTERRUPT;
            break;
        }
        if (step == SQLITE_BUSY || step == SQLITE_LOCKED)
            NThread::Sleep(kRetryPause);
    } while (step == SQLITE_OK || step == SQLITE_BUSY || step == SQLITE_LOCKED);
    int finish = sqlite3_backup_finish(backup);
    EndProgress(1.0f);
    int closed = sqlite3_close(target);

    if (step != SQLITE_DONE)
        return GetStatus(step == SQLITE_OK ? SQLITE_ERROR : step);
    if (finish != SQLITE_OK)
        return GetStatus(finish);
    return GetStatus(closed);
}

NStatus NDBHandle::GetStatus(int32_t sqliteResult)
{
    switch (sqliteResult)
    {
    case SQLITE_OK:
    case SQLITE_DONE:
        return kNoErr;
    case SQLITE_ERROR:
    case SQLITE_INTERNAL:
        return kNErrParam;
    case SQLITE_PERM:
    case SQLITE_READONLY:
        return kNErrPermission;
    case SQLITE_ABORT:
    case SQLITE_INTERRUPT:
        return kNErrCancelled;
    case SQLITE_BUSY:
        return kNErrBusy;
    case SQLITE_LOCKED:
        return kNErrLocked;
    case SQLITE_NOMEM:
        return kNErrMemory;
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
        return kNErrMalformed;
    case SQLITE_NOTFOUND:
    case SQLITE_CANTOPEN:
        return kNErrNotFound;
    default:
        return kNErrInternal;
    }
}
