/*
 * Gathers the setup at the moment of each write, hands it with the catalogue to the shared writer,
 * and tells the user when the file was replaced but its catalogue row was not.
 */
#include "tags/tag_writing.h"

#include "platform/dialogs.h"
#include "shell/translation.h"

TagWriting::TagWriting(ADOclass &ADO, SetupSource setup) : ADO_(&ADO), setup_(std::move(setup)) {}

WriteResult TagWriting::Write(ID3v1Info &V1, ID3v2Info &V2, const ID3v2Info &OldV2, const TagRead &Read,
                              const QString &Target, bool WriteV1, bool WriteV2) const
{
    // The source is asked anew for each write, so a changed setting counts at once; without a
    // source the struct's defaults apply.
    const TagWriterSetup setup = setup_ ? setup_() : TagWriterSetup{};
    const WriteResult result = WriteTags(*ADO_, setup, V1, V2, OldV2, Read, Target, WriteV1, WriteV2);
    // A Reason beside Written can only concern the catalogue.
    if (result.Outcome == WriteOutcome::Written && !result.Reason.isEmpty()) {
        const QString text = GetTranslation(QStringLiteral("Messages"), QStringLiteral("CatalogueNotUpdated"),
                                             QStringLiteral("The tags of '$File$' were written, but the catalogue "
                                                            "could not be updated:%0A$Reason$"));
        platform::MsgBox(ExpandLineBreaks(text).replace(QLatin1String("$File$"), Target)
                             .replace(QLatin1String("$Reason$"), result.Reason),
                         platform::vbExclamation);
    }
    return result;
}
