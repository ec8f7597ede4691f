#pragma once
// The tag writer as the editing windows use it: the program's catalogue and
// the writer's setup as the settings stand at the moment of writing, and the
// one outcome the writer leaves to its caller to tell.
#include <QString>
#include <functional>

#include "tags/tag_writer.h"

class TagWriting {
public:
    using SetupSource = std::function<TagWriterSetup()>;

    // `ADO` must outlive every window that writes through this.
    TagWriting(ADOclass &ADO, SetupSource setup);

    // WriteTags with the setup of this moment. The writer tells its own
    // failures; a catalogue update that failed after the file was written is
    // told here, since the file changed and the catalogue did not.
    WriteResult Write(ID3v1Info &V1, ID3v2Info &V2, const ID3v2Info &OldV2, const TagRead &Read,
                      const QString &Target, bool WriteV1, bool WriteV2) const;

private:
    ADOclass *ADO_;
    SetupSource setup_;
};
