#!/bin/sh
# Makes the fixture databases from their scripts with the sqlite3 tool; the
# results are committed, so this runs only when a script changes.
set -e
cd "$(dirname "$0")"
for name in Schema3 Schema4 Foreign; do
    rm -f "$name.db3"
    sqlite3 "$name.db3" < "$name.sql"
done
