# Generates the property-list fixtures with Python's plistlib (run once; the
# outputs are committed).
import datetime
import plistlib

value = {
    "String": "plain",
    "Unicode": "Grüße \u2014 \u65e5\u672c",
    "Empty": "",
    "Int1": 200,
    "Int2": 40000,
    "Int4": 3000000000,
    "Int8": 1 << 40,
    "Negative": -5,
    "Real": 0.5,
    "True": True,
    "False": False,
    "Data": b"\x00\x01\x02hello",
    "Date": datetime.datetime(2012, 3, 4, 5, 6, 7),
    "Array": ["a", 1, [2.25, {"inner": "x"}]],
    "Dict": {"nested": {"deep": True}},
    "Long": "x" * 20,
}
with open("AllTypes.xml.plist", "wb") as f:
    plistlib.dump(value, f, fmt=plistlib.FMT_XML, sort_keys=True)
with open("AllTypes.binary.plist", "wb") as f:
    plistlib.dump(value, f, fmt=plistlib.FMT_BINARY, sort_keys=True)
