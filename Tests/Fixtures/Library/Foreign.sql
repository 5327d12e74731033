-- An SQLite file of some other program: it has tables but no config table.
PRAGMA page_size=1024;
CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT);
INSERT INTO notes(text) VALUES ('not a library');
