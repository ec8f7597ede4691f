// Mail links: whatever the subject and the body hold, the shell is handed one
// link whose parts decode back to exactly what was given.
#include <QUrlQuery>
#include <gtest/gtest.h>

#include "shell/web_links.h"
#include "support/printers.h"
#include "support/recording_shell.h"

using namespace Qt::StringLiterals;

namespace {

// Compares the encoded link byte for byte and then decodes it again, so both a character left bare
// and one escaped twice would show.
TEST(MailToLink, EveryCharacterOfTheBodyStaysText)
{
    struct Case {
        const char *name;
        QString body;
        QByteArray encodedBody;
        QString decodedBody;
    };
    // A lone CR, a lone LF and a CR LF pair each become one %0D%0A, so the decoded body can differ
    // from the given one in its line ends. The characters & and # must be escaped, or they would
    // end the body early; + becomes %2B, since some readers take a bare one for a space.
    const Case cases[] = {
        {"plain", u"Hello"_s, "Hello", u"Hello"_s},
        {"link syntax", u"a & b # c ? d = e % f + g"_s, "a%20%26%20b%20%23%20c%20%3F%20d%20%3D%20e%20%25%20f%20%2B%20g",
         u"a & b # c ? d = e % f + g"_s},
        {"lone CR line ends", u"one\rtwo\r"_s, "one%0D%0Atwo%0D%0A", u"one\r\ntwo\r\n"_s},
        {"CR LF and LF line ends", u"one\r\ntwo\nthree"_s, "one%0D%0Atwo%0D%0Athree", u"one\r\ntwo\r\nthree"_s},
        {"a name with a line feed", u"'/m/Directory: A\nB.mp3'"_s, "%27%2Fm%2FDirectory%3A%20A%0D%0AB.mp3%27",
         u"'/m/Directory: A\r\nB.mp3'"_s},
        {"letters beyond ASCII", u"Canci\u00F3n"_s, "Canci%C3%B3n", u"Canci\u00F3n"_s},
    };
    testing_support::RecordingShell shell;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QUrl link = MailToLink(u"help@tunekit.example.org"_s, u"Bug@Tunedeck"_s, c.body);
        ASSERT_TRUE(link.isValid());
        EXPECT_EQ(link.toEncoded(),
                  "mailto:help@tunekit.example.org?Subject=Bug@Tunedeck&Body=" + c.encodedBody);
        EXPECT_EQ(QUrlQuery(link).queryItemValue(u"Body"_s, QUrl::FullyDecoded), c.decodedBody);
        EXPECT_TRUE(OpenMailTo(u"help@tunekit.example.org"_s, u"Bug@Tunedeck"_s, c.body));
        // The recording shell is shared by the cases and keeps its earlier calls, so only the last
        // one belongs to this case.
        EXPECT_EQ(shell.calls().back().url, link);
    }
}

} // namespace
