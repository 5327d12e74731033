/*
 * Reads and writes waypoints as comma-separated text. Both CanDecode and Decode split the whole
 * text with SplitRows, let GetColumns settle which field means what, and then test rows with
 * ReadPosition, so the probe and the import agree on what a position looks like. Decode goes
 * further through ParseRow, which also checks the range and builds the waypoint. Rows that are not
 * waypoints are skipped without an error. Encode writes no header line, so its output is read back
 * by position and needs the same latitude-first option on both sides.
 */
#include "CEncoderCSV.h"

#include "CFeatureWaypoint.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
// A field's bytes as text: UTF-8, else (bytes that are not UTF-8, as older
// spreadsheet exports write them) Windows Latin-1.
NString FieldText(const std::string& field)
{
    if (field.empty())
        return NString();
    NString text(field.data(), NIndex(field.size()), kNStringEncodingUTF8);
    // An empty result from bytes that were not empty is taken to mean they were not valid UTF-8.
    if (text.IsEmpty())
        text = NString(field.data(), NIndex(field.size()), kNStringEncodingWindowsLatin1);
    return text;
}

// The text between double quotes, inner quotes doubled.
void AppendQuoted(std::string& output, const NString& text)
{
    output += '"';
    for (const char* c = text.GetUTF8(); *c != 0; c++)
    {
        if (*c == '"')
            output += '"';
        output += *c;
    }
    output += '"';
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, strlen(prefix), prefix) == 0;
}
} // namespace

bool CEncoderCSV::CanEncode(const NUTI& type) const { return type.ConformsTo(NUTI("public.csv")); }

// Walks the bytes once with two flags: one for being inside quotes, where commas and line breaks
// are plain text, and one for having just ended a line. Rows are appended as they end, so some may
// already be in the list when the result is false.
bool CEncoderCSV::SplitRows(const uint8_t* bytes, size_t size, std::vector<Row>& rows)
{
    // A byte-order mark that spreadsheet programs put first is not text.
    if (size >= 3 && memcmp(bytes, "\xEF\xBB\xBF", 3) == 0)
    {
        bytes += 3;
        size -= 3;
    }

    std::string field;
    field.reserve(1024);
    Row row;
    bool rowHasText = false;
    bool inQuotes = false;
    bool justEndedLine = false;

    auto endField = [&]()
    {
        // Tracks whether any field of the row held text; a line such as ",," has none and is
        // dropped by endRow like a blank one.
        rowHasText = rowHasText || !field.empty();
        row.push_back(field);
        field.clear();
    };
    auto endRow = [&]()
    {
        if (rowHasText)
            rows.push_back(std::move(row));
        // The row may just have been moved from; clearing it gives a known empty state for the
        // next line.
        row.clear();
        rowHasText = false;
    };

    for (size_t i = 0; i < size; i++)
    {
        const char c = char(bytes[i]);
        if (c == '"')
        {
            // Inside quotes a doubled quote stands for one: "a ""b""" reads as a "b". The extra
            // step skips the second quote.
            if (inQuotes && i + 1 < size && bytes[i + 1] == '"')
            {
                field += '"';
                i++;
            }
            else
            {
                // A quote switches the state anywhere in a field and is not kept, so ab"c,d"e is
                // the single field abc,de.
                inQuotes = !inQuotes;
            }
            justEndedLine = false;
        }
        else if (c == ',' && !inQuotes)
        {
            endField();
            justEndedLine = false;
        }
        else if ((c == '\n' || c == '\r') && !inQuotes)
        {
            // The second half of a CR LF pair, and further breaks in a row, end nothing more.
            if (!justEndedLine)
            {
                endField();
                endRow();
                justEndedLine = true;
            }
        }
        else
        {
            field += c;
            justEndedLine = false;
        }
    }
    // An unclosed quote would have swallowed the following lines into one field, so the text is
    // refused.
    if (inQuotes)
        return false;
    // Closes a last line without a line break. After a final break this yields one empty field,
    // which endRow drops.
    endField();
    endRow();
    return true;
}

CEncoderCSV::Columns CEncoderCSV::GetColumns(const std::vector<Row>& rows) const
{
    Columns columns;
    const bool latitudeFirst = IsSet(kEncoderCSVLatitudeFirst);
    columns.latitude = latitudeFirst ? 0 : 1;
    columns.longitude = latitudeFirst ? 1 : 0;
    if (rows.empty())
        return columns;

    // A first row that names both a latitude and a longitude column is a
    // header: the rows after it are read by its column names.
    struct Name
    {
        const char* name;
        size_t Columns::*column;
    };
    static const Name kNames[] = {
        {"lat", &Columns::latitude},        {"latitude", &Columns::latitude},
        {"lon", &Columns::longitude},       {"long", &Columns::longitude},
        {"lng", &Columns::longitude},       {"longitude", &Columns::longitude},
        {"name", &Columns::name},           {"title", &Columns::name},
        {"desc", &Columns::description},    {"description", &Columns::description},
        {"comment", &Columns::description}, {"notes", &Columns::description},
    };
    Columns named;
    // Clears the positional defaults, so a header without a name or description column leaves it
    // at kNoColumn. That value exceeds any row size, and ParseRow's bounds tests then skip the
    // field.
    named.latitude = named.longitude = named.name = named.description = kNoColumn;
    const Row& header = rows.front();
    for (size_t i = 0; i < header.size(); i++)
    {
        NString field = FieldText(header[i]).GetLower();
        field.TrimWhitespace();
        // The first matching column wins: with both "lat" and "latitude" present, the leftmost is
        // used.
        for (const Name& entry : kNames)
            if (named.*entry.column == kNoColumn && field == entry.name)
                named.*entry.column = i;
    }
    // With only one of the two found, the first row is treated as data and the columns go by
    // position.
    if (named.latitude == kNoColumn || named.longitude == kNoColumn)
        return columns;
    named.header = true;
    return named;
}

bool CEncoderCSV::ReadPosition(const Row& row, const Columns& columns, double& latitude, double& longitude)
{
    if (row.size() < 2 || columns.latitude >= row.size() || columns.longitude >= row.size())
        return false;
    const std::string& first = row[0];
    // The marks are looked for at the very start of the first field, whichever column that is.
    if (StartsWith(first, "http://") || StartsWith(first, ";") || StartsWith(first, "#"))
        return false;
    const std::string& a = row[columns.latitude];
    const std::string& b = row[columns.longitude];
    return ParseAnyNumber(a.data(), a.data() + a.size(), latitude) &&
           ParseAnyNumber(b.data(), b.data() + b.size(), longitude);
}

CFeatureWaypoint* CEncoderCSV::ParseRow(const Row& row, const Columns& columns, int64_t item) const
{
    double latitude = 0.0, longitude = 0.0;
    // The order matters: ReadPosition quietly rejects rows that hold no numbers, so only real
    // number pairs reach AcceptCoordinate and its refusal.
    if (!ReadPosition(row, columns, latitude, longitude) ||
        !AcceptCoordinate("CSV", item, latitude, longitude))
        return nullptr;

    // The caller owns the new waypoint.
    CFeatureWaypoint* waypoint = new CFeatureWaypoint();
    if (columns.name < row.size())
        waypoint->SetName(FieldText(row[columns.name]));
    if (columns.description < row.size())
        waypoint->SetDescription(FieldText(row[columns.description]));
    waypoint->SetCoordinate(CCoordinate(latitude, longitude, 0.0));
    return waypoint;
}

bool CEncoderCSV::CanDecode(const NData& data)
{
    std::vector<Row> rows;
    if (!SplitRows(data.GetBytes(0), size_t(data.GetSize()), rows) || rows.empty())
        return false;
    // Any of the first few rows: a header line or a comment may come first,
    // and the decoder skips those.
    const Columns columns = GetColumns(rows);
    // The header counts among the five, so with one at most four data rows are tried.
    const size_t probed = std::min<size_t>(rows.size(), 5);
    for (size_t i = columns.header ? 1 : 0; i < probed; i++)
    {
        double latitude = 0.0, longitude = 0.0;
        if (ReadPosition(rows[i], columns, latitude, longitude))
            return true;
    }
    return false;
}

NStatus CEncoderCSV::Encode(NData& output, const std::vector<CLibraryObject*>& objects)
{
    const bool latitudeFirst = IsSet(kEncoderCSVLatitudeFirst);
    return EncodeObjects(output, objects,
                         [latitudeFirst](CLibraryObject* object, std::string& text)
                         {
                             // Objects other than waypoints add no line.
                             if (!object->IsClass(kLibraryClassWaypoint))
                                 return;
                             const CFeatureWaypoint* waypoint = static_cast<const CFeatureWaypoint*>(object);
                             const CCoordinate c = waypoint->GetCoordinate();
                             AppendFixed(text, latitudeFirst ? c.GetLatitude() : c.GetLongitude(), 8);
                             text += ',';
                             AppendFixed(text, latitudeFirst ? c.GetLongitude() : c.GetLatitude(), 8);
                             text += ',';
                             AppendQuoted(text, waypoint->GetName());
                             text += ',';
                             AppendQuoted(text, waypoint->GetDescription());
                             text += '\n';
                         });
}

NStatus CEncoderCSV::Decode(const NData& data, std::vector<CFeature*>& features)
{
    std::vector<Row> rows;
    if (!SplitRows(data.GetBytes(0), size_t(data.GetSize()), rows) || rows.empty())
        return kNErrMalformed;

    // Features are handed over only when the whole text was read.
    std::vector<CFeature*> read;
    BeginProgress(0.0f);
    NStatus status = 0;
    const Columns columns = GetColumns(rows);
    const int32_t count = int32_t(rows.size());
    // Items count from 1 over the rows SplitRows kept, the header included, so the first row after
    // a header is item 2. A status other than 0 from UpdateProgress stops the loop.
    for (int32_t i = columns.header ? 1 : 0; i < count && status == 0; i++)
    {
        if (CFeatureWaypoint* waypoint = ParseRow(rows[size_t(i)], columns, i + 1))
            read.push_back(waypoint);
        status = UpdateProgress(i, count);
    }
    EndProgress(1.0f);
    if (status != 0)
    {
        // The waypoints read so far still belong to this call and must be released; the caller's
        // list has not been touched.
        DeleteObjects(read);
        return status;
    }
    // Appends after whatever the list already held; the caller takes over the pointers.
    features.insert(features.end(), read.begin(), read.end());
    return 0;
}
