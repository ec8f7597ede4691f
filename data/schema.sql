-- The catalogue database. Text columns are declared NOCASE, which every
-- SQLite tool knows, so the catalogue can be queried, sorted, exported and
-- added to with the tools of the ecosystem; the programs' own connections
-- replace NOCASE by a comparison without regard to case over all of Unicode,
-- in dictionary order. Since the two orders differ outside ASCII, no text
-- column that compares without regard to case carries an index. File paths
-- compare exactly, letter case included (BINARY), as the file system names
-- files. MP3s, Lists and [Lists To Print] are filled by statements that give
-- values by position: their columns stay in this order.

CREATE TABLE MP3s (
    Title      TEXT COLLATE NOCASE,
    Artist     TEXT COLLATE NOCASE,
    Album      TEXT COLLATE NOCASE,
    Year       TEXT COLLATE NOCASE,
    Comment    TEXT COLLATE NOCASE,
    Genre      TEXT COLLATE NOCASE,
    Lyrics     TEXT COLLATE NOCASE,
    Path       TEXT COLLATE BINARY,
    Disk_Label INTEGER
);
-- Path is looked up for every file a scan meets; it is not unique (duplicated
-- entries share their file's path). It is the only index: each one more would
-- be written by every row a scan adds, and the groupings read the whole table.
CREATE INDEX MP3s_Path ON MP3s (Path);

CREATE TABLE CDs (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    CDLabel       TEXT COLLATE NOCASE,
    CDDescription TEXT COLLATE NOCASE
);

CREATE TABLE Lists (
    List_Name TEXT COLLATE NOCASE,
    List_Path TEXT COLLATE BINARY
);

CREATE TABLE [Lists To Print] (
    Title      TEXT COLLATE NOCASE,
    Artist     TEXT COLLATE NOCASE,
    Album      TEXT COLLATE NOCASE,
    Year       TEXT COLLATE NOCASE,
    Comment    TEXT COLLATE NOCASE,
    Genre      TEXT COLLATE NOCASE,
    Lyrics     TEXT COLLATE NOCASE,
    Path       TEXT COLLATE BINARY,
    Disk_Label INTEGER
);

CREATE TABLE Validations (
    Version        TEXT COLLATE NOCASE,
    URL2Check      TEXT COLLATE NOCASE,
    VersionCheck   TEXT COLLATE NOCASE,
    DBCheck        TEXT COLLATE NOCASE,
    UpgradeVersion TEXT COLLATE NOCASE
);
INSERT INTO Validations (Version, URL2Check, VersionCheck, DBCheck, UpgradeVersion)
VALUES ('1.6.31', 'https://tunekit.example.org/', 'versions.txt', 'dbversions.txt', '1.6.31');

-- Saved queries: a stored-procedure command finds its SQL here by name
-- (without regard to case: a handful of rows, read once per name) and binds
-- the caller's values in order (?1 is the first).
CREATE TABLE SavedQueries (
    Name TEXT NOT NULL COLLATE NOCASE,
    SQL  TEXT NOT NULL
);

-- Title .. Path, the Disk_Label value, a duplicate flag. The table has no
-- column for the flag: a duplicated entry is a row like any other.
INSERT INTO SavedQueries (Name, SQL) VALUES ('AddMP3',
'INSERT INTO MP3s (Title, Artist, Album, Year, Comment, Genre, Lyrics, Path, Disk_Label)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, NULLIF(?9, ''<NULL>''))');

-- Title .. Lyrics, Path: every row of exactly that path, letter case
-- included (duplicated entries too).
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

-- Include pattern, exclude pattern, both with "\" as escape character,
-- matched with letter case: a folder listing or an existence test names
-- files. A pattern without wildcards (a scan asking for one file) is looked up
-- through the Path index; only a real pattern reads the whole table.
INSERT INTO SavedQueries (Name, SQL) VALUES ('SEL_ByPath',
'SELECT * FROM MP3s
WHERE Path = like_literal(?1, ''\'') AND NOT like_with_case(?2, Path, ''\'')
UNION ALL
SELECT * FROM MP3s
WHERE like_literal(?1, ''\'') IS NULL AND like_with_case(?1, Path, ''\'') AND NOT like_with_case(?2, Path, ''\'')');
