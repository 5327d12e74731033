/*
 * Parses GeoJSON text in one forward walk and hands each finished feature to a callback, without
 * building a tree of the document. Parser is a recursive descent reader over one string: its
 * methods share a byte position, return false on failure and leave the first error message behind.
 * ReadCollection calls ReadFeature for each element, which calls ReadGeometry and ReadScalar for
 * the members it wants and SkipValue for the rest. Only ReadGeometry moves the position backwards,
 * to read coordinates once the type is known. ReadGeoJSON wraps one Parser per text, and
 * ReadGeoJSONFile loads a whole file into memory first.
 */
#include "GeoJSONReader.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <locale.h>
#include <sstream>

namespace
{
// One instance parses one text. A false result leaves the position wherever the failure happened,
// so callers pass it straight up rather than trying another reading.
class Parser
{
public:
    explicit Parser(const std::string& text) : mText(text) {}

    // Records the message only if none is held yet, so the innermost failure, which is met first,
    // is the one reported with its byte offset. Returning false lets callers write "return
    // Fail(...)".
    bool Fail(const char* message)
    {
        if (mError.empty())
            mError = std::string(message) + " at byte " + std::to_string(mPosition);
        return false;
    }
    const std::string& GetError() const { return mError; }

    void SkipSpace()
    {
        while (mPosition < mText.size() && (mText[mPosition] == ' ' || mText[mPosition] == '\n' ||
                                            mText[mPosition] == '\r' || mText[mPosition] == '\t'))
            mPosition++;
    }
    // Skips white space even when the answer is false. After a true answer the position is exactly
    // on c, which is why callers may step over it with a plain mPosition++.
    bool Peek(char c)
    {
        SkipSpace();
        return mPosition < mText.size() && mText[mPosition] == c;
    }
    bool Expect(char c)
    {
        if (!Peek(c))
            return Fail("unexpected character");
        mPosition++;
        return true;
    }

    // White space before the opening quote is skipped, but from there on every byte counts. Bytes
    // outside escapes are copied unchanged, so UTF-8 in the source stays UTF-8 in the result.
    bool ReadString(std::string& out)
    {
        out.clear();
        if (!Expect('"'))
            return false;
        while (mPosition < mText.size())
        {
            char c = mText[mPosition++];
            if (c == '"')
                return true;
            if (c != '\\')
            {
                out.push_back(c);
                continue;
            }
            // A backslash as the very last byte leaves the loop and ends as an unterminated
            // string.
            if (mPosition >= mText.size())
                break;
            c = mText[mPosition++];
            switch (c)
            {
            case 'n':
                out.push_back('\n');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'u':
            {
                uint32_t code = 0;
                if (!ReadHex(code))
                    return false;
                // Characters above U+FFFF are written as two escapes, a high and a low surrogate.
                // For D83D DE00 the high half gives 0x3D << 10 = 0xF400 and the low half 0x200, so
                // the code is 0x10000 + 0xF400 + 0x200 = 0x1F600.
                if (code >= 0xD800 && code < 0xDC00 && mText.compare(mPosition, 2, "\\u") == 0)
                {
                    mPosition += 2;
                    uint32_t low = 0;
                    if (!ReadHex(low))
                        return false;
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                AppendUTF8(out, code);
                break;
            }
            // Covers the escaped quote, backslash and slash, which stand for themselves.
            default:
                out.push_back(c);
                break;
            }
        }
        return Fail("unterminated string");
    }

    bool ReadNumber(double& value)
    {
        // The "C" locale is made once and passed to strtod_l, so that "51.5" is read with a point
        // as its decimal mark whatever locale the process runs in.
        static locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
        SkipSpace();
        const char* start = mText.c_str() + mPosition;
        char* end = nullptr;
        value = strtod_l(start, &end, cLocale);
        // No character consumed means there was no number here. The scan cannot run past the text,
        // since c_str() ends in a null byte.
        if (end == start)
            return Fail("number expected");
        mPosition += size_t(end - start);
        return true;
    }

    bool ReadLiteral(const char* word)
    {
        SkipSpace();
        const size_t size = strlen(word);
        // When fewer bytes than the word remain, compare sees a shorter piece and reports a
        // difference, so a cut-off "tru" fails here too.
        if (mText.compare(mPosition, size, word) != 0)
            return Fail("unknown literal");
        mPosition += size;
        return true;
    }

    // A scalar value; nested values are skipped and read as null.
    bool ReadScalar(GeoJSONValue& value)
    {
        // Clears what the value held before. A property name that occurs twice therefore keeps
        // only its last value, with no text or number left from the first.
        value = GeoJSONValue();
        SkipSpace();
        if (mPosition >= mText.size())
            return Fail("value expected");
        const char c = mText[mPosition];
        if (c == '"')
        {
            value.kind = GeoJSONValue::Text;
            return ReadString(value.text);
        }
        // The kind is still Null at this point, and SkipValue only moves the position past the
        // nested value.
        if (c == '{' || c == '[')
            return SkipValue();
        if (c == 't' || c == 'f')
        {
            value.kind = GeoJSONValue::Boolean;
            value.number = c == 't' ? 1.0 : 0.0;
            return ReadLiteral(c == 't' ? "true" : "false");
        }
        if (c == 'n')
            return ReadLiteral("null");
        value.kind = GeoJSONValue::Number;
        return ReadNumber(value.number);
    }

    // Moves past one value of any kind. It calls itself through ReadObject and ReadArray, so the
    // call depth follows the nesting of the input. It goes to ReadScalar only for values that are
    // not nested, while ReadScalar comes here only for nested ones, so the two cannot call each
    // other without end.
    bool SkipValue()
    {
        SkipSpace();
        if (mPosition >= mText.size())
            return Fail("value expected");
        const char c = mText[mPosition];
        if (c == '{')
            return ReadObject([this](const std::string&) { return SkipValue(); });
        if (c == '[')
            return ReadArray([this] { return SkipValue(); });
        GeoJSONValue ignored;
        return ReadScalar(ignored);
    }

    // Calls member with each key once the colon is consumed. The callback must consume exactly one
    // value, because the next thing expected is a comma or the closing brace. A comma must be
    // followed by another key: ReadString fails on a brace there.
    bool ReadObject(const std::function<bool(const std::string&)>& member)
    {
        if (!Expect('{'))
            return false;
        if (Peek('}'))
            return Expect('}');
        std::string key;
        for (;;)
        {
            if (!ReadString(key) || !Expect(':') || !member(key))
                return false;
            if (Peek(','))
            {
                mPosition++;
                continue;
            }
            return Expect('}');
        }
    }

    // Works like ReadObject without the keys: element must consume exactly one value each time,
    // and an empty array never calls it.
    bool ReadArray(const std::function<bool()>& element)
    {
        if (!Expect('['))
            return false;
        if (Peek(']'))
            return Expect(']');
        for (;;)
        {
            if (!element())
                return false;
            if (Peek(','))
            {
                mPosition++;
                continue;
            }
            return Expect(']');
        }
    }

    // [x, y, ...]
    bool ReadPosition(GeometryParts& geometry)
    {
        std::vector<double> values;
        if (!ReadArray(
                [&]
                {
                    double v = 0.0;
                    if (!ReadNumber(v))
                        return false;
                    values.push_back(v);
                    return true;
                }))
            return false;
        // Two numbers are the minimum; a third, such as a height, is read but dropped. The first
        // becomes x (longitude) and the second y (latitude).
        if (values.size() < 2)
            return Fail("position needs two numbers");
        geometry.points.push_back(NPoint64(values[0], values[1]));
        return true;
    }

    // Coordinates nested depth levels below a list of positions: 0 a position,
    // 1 a line, 2 a polygon, 3 a multi-polygon. Each line or ring is a part.
    bool ReadCoordinates(int depth, GeometryParts& geometry)
    {
        if (depth == 0)
        {
            // A lone point still needs a part to belong to, starting at index 0.
            if (geometry.parts.empty())
                geometry.parts.push_back(0);
            return ReadPosition(geometry);
        }
        if (depth == 1)
        {
            // A part is stored as the index of its first point, so it must be noted before the
            // points are read. A polygon with rings of 5 and 4 points gives parts 0 and 5 and 9
            // points in all.
            geometry.parts.push_back(int32_t(geometry.points.size()));
            return ReadArray([&] { return ReadPosition(geometry); });
        }
        return ReadArray([&] { return ReadCoordinates(depth - 1, geometry); });
    }

    // Works in two passes. The first goes through the object, notes the type and the offset of the
    // coordinates and skips over them; the second returns to that offset, when the type has
    // settled how deeply the arrays nest. A null geometry leaves the feature's type and points
    // empty.
    bool ReadGeometry(GeoJSONFeature& feature)
    {
        if (Peek('n'))
            return ReadLiteral("null");
        std::string type;
        size_t coordinates = std::string::npos;
        // The type may follow the coordinates: remember where they are.
        if (!ReadObject(
                [&](const std::string& key)
                {
                    if (key == "type")
                        return ReadString(type);
                    if (key == "coordinates")
                    {
                        SkipSpace();
                        coordinates = mPosition;
                    }
                    return SkipValue();
                }))
            return false;
        feature.geometryType = type;
        // With no coordinates member the feature keeps its type but gets no points, and that
        // counts as success.
        if (coordinates == std::string::npos)
            return true;
        const size_t resume = mPosition;
        mPosition = coordinates;
        // A type not listed here keeps -1, so its coordinates are left unread and the feature is
        // passed on without points.
        int depth = -1;
        if (type == "Point")
            depth = 0;
        else if (type == "LineString" || type == "MultiPoint")
            depth = 1;
        else if (type == "Polygon" || type == "MultiLineString")
            depth = 2;
        else if (type == "MultiPolygon")
            depth = 3;
        bool ok = depth < 0 || ReadCoordinates(depth, feature.geometry);
        if (ok && type == "MultiPoint")
            feature.geometry.parts.assign(1, 0);
        // Goes back to the end of the geometry object, where ReadObject in ReadFeature expects a
        // comma or a closing brace.
        mPosition = resume;
        return ok;
    }

    // The callback runs only after the whole object has been read, so members may come in any
    // order. It gets a reference to a local object that is dropped afterwards, which lets the
    // callee move the contents out.
    bool ReadFeature(const std::function<void(GeoJSONFeature&)>& callback)
    {
        GeoJSONFeature feature;
        bool ok = ReadObject(
            [&](const std::string& key)
            {
                if (key == "geometry")
                    return ReadGeometry(feature);
                if (key == "id")
                {
                    GeoJSONValue id;
                    if (!ReadScalar(id))
                        return false;
                    // Only a numeric id counts. A text id leaves hasID false and the id 0, and a
                    // fraction is cut off: 7.9 becomes 7.
                    feature.hasID = id.kind == GeoJSONValue::Number;
                    feature.id = int64_t(id.number);
                    return true;
                }
                if (key == "properties")
                {
                    if (Peek('n'))
                        return ReadLiteral("null");
                    return ReadObject([&](const std::string& name)
                                      { return ReadScalar(feature.properties[name]); });
                }
                return SkipValue();
            });
        if (ok)
            callback(feature);
        return ok;
    }

    // Features reach the callback while parsing is still going on, so a false result can come
    // after some have already been delivered. Members other than "features" are skipped unread.
    bool ReadCollection(const std::function<void(GeoJSONFeature&)>& callback)
    {
        bool ok = ReadObject(
            [&](const std::string& key)
            {
                if (key == "features")
                    return ReadArray([&] { return ReadFeature(callback); });
                return SkipValue();
            });
        SkipSpace();
        // White space may follow the closing brace; anything else turns success into failure.
        return ok && (mPosition == mText.size() || Fail("text after the collection"));
    }

private:
    // Takes four characters as one base 16 number and leaves the position just after them.
    bool ReadHex(uint32_t& code)
    {
        if (mPosition + 4 > mText.size())
            return Fail("short escape");
        code = uint32_t(strtoul(mText.substr(mPosition, 4).c_str(), nullptr, 16));
        mPosition += 4;
        return true;
    }
    // Picks the length from the size of the code: one byte below 0x80, two below 0x800, three
    // below 0x10000, otherwise four. The lead byte holds the top bits and each further byte six
    // more, so 0xE9 becomes C3 A9 and 0x20AC becomes E2 82 AC.
    static void AppendUTF8(std::string& out, uint32_t code)
    {
        if (code < 0x80)
            out.push_back(char(code));
        else if (code < 0x800)
        {
            out.push_back(char(0xC0 | (code >> 6)));
            out.push_back(char(0x80 | (code & 0x3F)));
        }
        else if (code < 0x10000)
        {
            out.push_back(char(0xE0 | (code >> 12)));
            out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(char(0x80 | (code & 0x3F)));
        }
        else
        {
            out.push_back(char(0xF0 | (code >> 18)));
            out.push_back(char(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(char(0x80 | (code & 0x3F)));
        }
    }

    // A reference, not a copy: the text must outlive the parser.
    const std::string& mText;
    size_t mPosition = 0;
    std::string mError;
};
} // namespace

bool ReadGeoJSON(const std::string& text, const std::function<void(GeoJSONFeature&)>& feature,
                 std::string& error)
{
    Parser parser(text);
    if (parser.ReadCollection(feature))
        return true;
    // The caller's error string is written only on failure and keeps its old content on success.
    error = parser.GetError();
    return false;
}

bool ReadGeoJSONFile(const std::string& path, const std::function<void(GeoJSONFeature&)>& feature,
                     std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // The temporary string lives until ReadGeoJSON returns, which is as long as the parser's
    // reference to it is needed.
    return ReadGeoJSON(buffer.str(), feature, error);
}
