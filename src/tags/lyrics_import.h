#pragma once
// Lyrics from a plain text file: the text becomes the ID3v2 lyrics of the
// catalogued MP3 file whose name matches the text file's, wherever the text
// file lies. Batch mode imports the ".TXT" files of its command line this way.
#include <QString>

class ADOclass;
struct TagWriterSetup;

// Imports the text file `Path` (UTF-8 when it is valid UTF-8, else
// Windows-1252) as the lyrics of the first catalogued file whose path ends
// with the text file's name less its last four characters, followed by
// ".mp3". The file is rewritten by WriteTags with `setup`, whose progress
// line also shows the import's steps. The outcome is told in a message box.
void AddLyricsFromTxt(ADOclass &ADO, const TagWriterSetup &setup, const QString &Path);
