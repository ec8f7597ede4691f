#pragma once
// An ID3v2.3 tag as a file carries it after other programs have been at it:
// the frames the suite writes beside comments and lyrics in other
// languages, a described comment, timed lyrics, pictures, a user-defined
// text, a private frame and a frame no version of the format defines. The
// tests of every tag writer hold a file with it against what they wrote:
// each frame the user did not change must come out byte for byte.
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <gtest/gtest.h>

namespace testing_support {

struct RichTag {
    QByteArray tag;       // the whole tag, header and padding included
    QStringList names;    // a name for each frame ("COMM spa", "APIC front", ...), in the tag's order
    QList<QByteArray> frames; // each frame, header included

    // The frames but those named in `changed`.
    QList<QByteArray> framesBut(const QStringList &changed) const;
};

// The suite's own frames hold what the suite itself writes for them, byte
// for byte: title "Title", artist "Artist", album "Album", year "2001",
// genre "(17)Rock", track "4", the English comment "English note" and the
// lyrics "Our words" (empty language and descriptor). Beside them: the
// comment "Nota en espanol" and the lyrics "Palabras", both in Spanish with
// empty descriptors. With `spanishFirst` these two come before all others.
RichTag richTag(bool spanishFirst = false);

// Whether `file` begins with an ID3v2.3 tag that holds each of `kept`
// exactly once, byte for byte, and whether `audio` follows the tag.
testing::AssertionResult keptByteForByte(const QByteArray &file, const QList<QByteArray> &kept,
                                         const QByteArray &audio);

} // namespace testing_support
