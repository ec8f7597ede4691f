-- The catalogue database. Every program opens it through the database layer,
-- which registers the UNICODE_NOCASE collation: text columns compare, sort and
-- match without regard to case, in dictionary order. MP3s, Lists and
-- [Lists To Print] are filled by statements that give values by position:
-- their columns stay in this order.

CREATE TABLE MP3s (
    Title      TEXT COLLATE UNICODE_NOCASE,
    Artist     TEXT COLLATE UNICODE_NOCASE,
    Album      TEXT COLLATE UNICODE_NOCASE,
    Year       TEXT COLLATE UNICODE_NOCASE,
    Comment    TEXT COLLATE UNICODE_NOCASE,
    Genre      TEXT COLLATE UNICODE_NOCASE,
    Lyrics     TEXT COLLATE UNICODE_NOCASE,
    Path       TEXT COLLATE UNICODE_NOCASE,
    Disk_Label INTEGER
);
-- Path is looked up for every file a scan meets; it is not unique (duplicated
-- entries share their file's path). It is the only index: each one more would
-- be written by every row a scan adds, and the groupings read the whole table.
CREATE INDEX MP3s_Path ON MP3s (Path);

CREATE TABLE CDs (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    CDLabel       TEXT COLLATE UNICODE_NOCASE,
    CDDescription TEXT COLLATE UNICODE_NOCASE
);
CREATE INDEX CDs_CDLabel ON CDs (CDLabel);

CREATE TABLE Lists (
    List_Name TEXT COLLATE UNICODE_NOCASE,
    List_Path TEXT COLLATE UNICODE_NOCASE
);

CREATE TABLE [Lists To Print] (
    Title      TEXT COLLATE UNICODE_NOCASE,
    Artist     TEXT COLLATE UNICODE_NOCASE,
    Album      TEXT COLLATE UNICODE_NOCASE,
    Year       TEXT COLLATE UNICODE_NOCASE,
    Comment    TEXT COLLATE UNICODE_NOCASE,
    Genre      TEXT COLLATE UNICODE_NOCASE,
    Lyrics     TEXT COLLATE UNICODE_NOCASE,
    Path       TEXT COLLATE UNICODE_NOCASE,
    Disk_Label INTEGER
);

CREATE TABLE Validations (
    Version        TEXT COLLATE UNICODE_NOCASE,
    URL2Check      TEXT COLLATE UNICODE_NOCASE,
    VersionCheck   TEXT COLLATE UNICODE_NOCASE,
    DBCheck        TEXT COLLATE UNICODE_NOCASE,
    UpgradeVersion TEXT COLLATE UNICODE_NOCASE
);
INSERT INTO Validations (Version, URL2Check, VersionCheck, DBCheck, UpgradeVersion)
VALUES ('1.6.31', 'https://tunekit.example.org/', 'versions.txt', 'dbversions.txt', '1.6.31');

-- Saved queries: a stored-procedure command finds its SQL here by name and
-- binds the caller's values in order (?1 is the first).
CREATE TABLE SavedQueries (
    Name TEXT PRIMARY KEY COLLATE UNICODE_NOCASE,
    SQL  TEXT NOT NULL
);

-- Title .. Path, the Disk_Label value, a duplicate flag. The table has no
-- column for the flag: a duplicated entry is a row like any other.
INSERT INTO SavedQueries (Name, SQL) VALUES ('AddMP3',
'INSERT INTO MP3s (Title, Artist, Album, Year, Comment, Genre, Lyrics, Path, Disk_Label)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, NULLIF(?9, ''<NULL>''))');

-- Title .. Lyrics, Path: every row of that path (duplicated entries too).
INSERT INTO SavedQueries (Name, SQL) VALUES ('EditMP3',
'UPDATE MP3s SET Title = ?1, Artist = ?2, Album = ?3, Year = ?4, Comment = ?5, Genre = ?6, Lyrics = ?7
WHERE Path = ?8');
INSERT INTO SavedQueries (Name, SQL) VALUES ('Edit1',
'UPDATE MP3s SET Title = ?1, Artist = ?2, Album = ?3, Year = ?4, Comment = ?5, Genre = ?6, Lyrics = ?7
WHERE Path = ?8');
-- Title, Album, Year, Comment, Genre, Lyrics, Path: Artist stays.
INSERT INTO SavedQueries (Name, SQL) VALUES ('Edit2',
'UPDATE MP3s SET Title = ?1, Album = ?2, Year = ?3, Comment = ?4, Genre = ?5, Lyrics = ?6
WHERE Path = ?7');

-- Include pattern, exclude pattern, both with "\" as escape character. A
-- pattern without wildcards (a scan asking for one file) is looked up through
-- the Path index; only a real pattern reads the whole table.
INSERT INTO SavedQueries (Name, SQL) VALUES ('SEL_ByPath',
'SELECT * FROM MP3s
WHERE Path = like_literal(?1, ''\'') AND Path NOT LIKE ?2 ESCAPE ''\''
UNION ALL
SELECT * FROM MP3s
WHERE like_literal(?1, ''\'') IS NULL AND Path LIKE ?1 ESCAPE ''\'' AND Path NOT LIKE ?2 ESCAPE ''\''');
