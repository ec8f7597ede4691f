#include "tags/id3v2.h"

#include "tags/id3v2_frames.h"

#include <utility>

using namespace tags;

namespace {

// ID3v2.2 frames and the ID3v2.3 frames that take their place; "CRM" (an
// encrypted frame of 2.2's own scheme) has none.
constexpr std::pair<const char *, const char *> kIds22To23[] = {
    {"BUF", "RBUF"}, {"CNT", "PCNT"}, {"COM", "COMM"}, {"CRA", "AENC"}, {"ETC", "ETCO"},
    {"EQU", "EQUA"}, {"GEO", "GEOB"}, {"IPL", "IPLS"}, {"LNK", "LINK"}, {"MCI", "MCDI"},
    {"MLL", "MLLT"}, {"PIC", "APIC"}, {"POP", "POPM"}, {"REV", "RVRB"}, {"RVA", "RVAD"},
    {"SLT", "SYLT"}, {"STC", "SYTC"}, {"TAL", "TALB"}, {"TBP", "TBPM"}, {"TCM", "TCOM"},
    {"TCO", "TCON"}, {"TCR", "TCOP"}, {"TDA", "TDAT"}, {"TDY", "TDLY"}, {"TEN", "TENC"},
    {"TFT", "TFLT"}, {"TIM", "TIME"}, {"TKE", "TKEY"}, {"TLA", "TLAN"}, {"TLE", "TLEN"},
    {"TMT", "TMED"}, {"TOA", "TOPE"}, {"TOF", "TOFN"}, {"TOL", "TOLY"}, {"TOR", "TORY"},
    {"TOT", "TOAL"}, {"TP1", "TPE1"}, {"TP2", "TPE2"}, {"TP3", "TPE3"}, {"TP4", "TPE4"},
    {"TPA", "TPOS"}, {"TPB", "TPUB"}, {"TRC", "TSRC"}, {"TRD", "TRDA"}, {"TRK", "TRCK"},
    {"TSI", "TSIZ"}, {"TSS", "TSSE"}, {"TT1", "TIT1"}, {"TT2", "TIT2"}, {"TT3", "TIT3"},
    {"TXT", "TEXT"}, {"TXX", "TXXX"}, {"TYE", "TYER"}, {"UFI", "UFID"}, {"ULT", "USLT"},
    {"WAF", "WOAF"}, {"WAR", "WOAR"}, {"WAS", "WOAS"}, {"WCM", "WCOM"}, {"WCP", "WCOP"},
    {"WPB", "WPUB"}, {"WXX", "WXXX"}};

// ID3v2.4 frames that ID3v2.3 has no frame for.
constexpr const char *kOnly24[] = {"ASPI", "EQU2", "RVA2", "SEEK", "SIGN", "TDEN", "TDRL", "TDTG",
                                   "TMCL", "TMOO", "TPRO", "TSOA", "TSOP", "TSOT", "TSST"};

QByteArrayView id23Of22(QByteArrayView id)
{
    for (const auto &[from, to] : kIds22To23) {
        if (id == QByteArrayView(from))
            return to;
    }
    return {};
}

// Where a frame's texts lie, for re-encoding texts that ID3v2.3 cannot hold
// in their ID3v2.4 encoding (UTF-8, UTF-16 without byte-order mark).
struct TextLayout {
    int lead = 0;              // bytes between the encoding byte and the texts (a language)
    bool latin1Field = false;  // a NUL-ended ISO-8859-1 field first (a MIME type)
    int afterLatin1 = 0;       // bytes after it (a picture type)
    int strings = -1;          // NUL-ended texts, then bytes; -1: texts to the end
};

std::optional<TextLayout> textLayout(QByteArrayView id)
{
    if (id.startsWith("T") || id == QByteArrayView("IPLS"))
        return TextLayout{};
    if (id == QByteArrayView("COMM") || id == QByteArrayView("USLT") || id == QByteArrayView("USER"))
        return TextLayout{3, false, 0, -1};
    if (id == QByteArrayView("WXXX"))
        return TextLayout{0, false, 0, 1};
    if (id == QByteArrayView("APIC"))
        return TextLayout{0, true, 1, 1};
    if (id == QByteArrayView("GEOB"))
        return TextLayout{0, true, 0, 2};
    return std::nullopt;
}

// Text frames whose strings are several values of one field; a user-defined
// text frame's two strings are its description and its value.
bool isListFrame(QByteArrayView id)
{
    return id.startsWith("T") && id != QByteArrayView("TXXX");
}

// Frames with an encoding byte whose texts are not re-encoded here.
bool hasOtherEncodedText(QByteArrayView id)
{
    return id == QByteArrayView("SYLT") || id == QByteArrayView("OWNE") || id == QByteArrayView("COMR");
}

// `data` with its texts in an encoding ID3v2.3 knows; nullopt when they
// cannot be found.
std::optional<QByteArray> reencoded(const QByteArray &data, const TextLayout &layout)
{
    if (data.isEmpty())
        return data;
    const auto encoding = static_cast<quint8>(data[0]);
    if (encoding != kUtf16BE && encoding != kUtf8)
        return data;
    const QByteArrayView view(data);
    qsizetype pos = 1 + layout.lead;
    if (pos > data.size())
        return std::nullopt;
    if (layout.latin1Field) {
        const qsizetype nul = data.indexOf('\0', pos);
        if (nul < 0 || nul + 1 + layout.afterLatin1 > data.size())
            return std::nullopt;
        pos = nul + 1 + layout.afterLatin1;
    }
    const QByteArrayView prefix = view.sliced(1, pos - 1);
    QString texts;
    QByteArrayView rest;
    bool terminated = false;
    if (layout.strings < 0) {
        texts = decodeText(encoding, view.sliced(pos));
    } else {
        for (int i = 0; i < layout.strings; ++i) {
            const Terminator t = findTerminator(encoding, view, pos);
            if (t.pos < 0)
                return std::nullopt;
            if (i > 0)
                texts.append(QChar(u'\0'));
            texts.append(decodeText(encoding, view.sliced(pos, t.pos - pos)));
            pos = t.pos + t.size;
        }
        rest = view.sliced(pos);
        terminated = true;
    }
    const EncodedText text = encodeText(texts);
    QByteArray out;
    out.append(static_cast<char>(text.encoding));
    out.append(prefix);
    out.append(text.bytes);
    if (terminated)
        out.append(terminatorBytes(text.encoding));
    out.append(rest);
    return out;
}

void appendFrame(QByteArray &out, QByteArrayView id, quint8 status, quint8 format, const QByteArray &data)
{
    out.append(id);
    out.append(EncodeSize(data.size(), 256).value_or(QByteArray(4, '\0')));
    out.append(static_cast<char>(status));
    out.append(static_cast<char>(format));
    out.append(data);
}

void convert22(QByteArray &out, const FrameBody &body, const ID3v2Frame &frame)
{
    const QByteArrayView id = id23Of22(frame.id);
    if (id.isEmpty())
        return;
    QByteArray data = QByteArrayView(body.list).sliced(frame.pos + frame.headerSize, frame.dataSize).toByteArray();
    if (id == QByteArrayView("APIC")) {
        // A 2.2 picture names its image format in three letters where 2.3
        // has a MIME type.
        if (data.size() < 5)
            return;
        const QByteArray format = data.mid(1, 3).toUpper();
        QByteArray mime = format == "JPG" ? QByteArray("image/jpeg")
                                          : "image/" + data.mid(1, 3).toLower().replace('\0', "");
        data = data.left(1) + mime + '\0' + data.mid(4);
    } else if (id == QByteArrayView("LINK")) {
        if (data.size() < 3)
            return;
        const QByteArrayView linked = id23Of22(QByteArrayView(data).first(3));
        if (linked.isEmpty())
            return;
        data = linked.toByteArray() + data.mid(3);
    }
    appendFrame(out, id, 0, 0, data);
}

void convert24(QByteArray &out, const FrameBody &body, const ID3v2Frame &frame)
{
    if (isCompressedOrEncrypted(frame, 4))
        return;
    for (const char *only : kOnly24) {
        if (frame.id == QByteArrayView(only))
            return;
    }
    QByteArrayView id = frame.id;
    const bool yearOnly = id == QByteArrayView("TDRC") || id == QByteArrayView("TDOR");
    if (id == QByteArrayView("TDRC"))
        id = "TYER";
    else if (id == QByteArrayView("TDOR"))
        id = "TORY";
    else if (id == QByteArrayView("TIPL"))
        id = "IPLS";

    QByteArray data = QByteArrayView(body.list).sliced(frame.pos + frame.headerSize, frame.dataSize).toByteArray();
    if ((frame.format & 0x02) || body.unsyncFrames)
        data = undoUnsynchronisation(data);
    QByteArray group;
    if (frame.format & 0x40) {
        if (data.isEmpty())
            return;
        group = data.left(1);
        data.remove(0, 1);
    }
    if (frame.format & 0x01) {
        if (data.size() < 4)
            return;
        data.remove(0, 4);
    }

    // Only text frames are decoded: a picture's bytes are no text.
    const QString text = data.isEmpty() || !id.startsWith("T")
                             ? QString()
                             : decodeText(static_cast<quint8>(data[0]), QByteArrayView(data).sliced(1));
    if (yearOnly) {
        // ID3v2.3 keeps the year alone: "2004-05-01" becomes "2004".
        if (data.isEmpty())
            return;
        const EncodedText year = encodeText(text.left(4));
        data = static_cast<char>(year.encoding) + year.bytes;
    } else if (isListFrame(id) && text.contains(QChar(u'\0'))) {
        // Several values in ID3v2.3's own form, as the reader gives them.
        const EncodedText joined = encodeText(joinedStrings(text));
        data = static_cast<char>(joined.encoding) + joined.bytes;
    } else if (const std::optional<TextLayout> layout = textLayout(id)) {
        const std::optional<QByteArray> converted = reencoded(data, *layout);
        if (!converted)
            return;
        data = *converted;
    } else if (hasOtherEncodedText(id) && !data.isEmpty()
               && (static_cast<quint8>(data[0]) == kUtf16BE || static_cast<quint8>(data[0]) == kUtf8)) {
        return;
    }
    // Status flags move up one bit; grouping is the one format flag left.
    const quint8 status = (frame.status << 1) & 0xE0;
    appendFrame(out, id, status, group.isEmpty() ? 0 : 0x20, group + data);
}

bool allZero(QByteArrayView bytes)
{
    for (char c : bytes) {
        if (c != '\0')
            return false;
    }
    return true;
}

} // namespace

QByteArray ConvertToID3v23(const QByteArray &body, quint8 major, quint8 flags)
{
    const FrameBody prepared = prepareBody(body, major, flags);
    const FrameList list = walkFrames(prepared.list, major);
    const QByteArrayView padding = QByteArrayView(prepared.list).sliced(list.end);
    const bool cut = !list.frames.isEmpty() && list.frames.back().truncated;
    if (major == 3 && !(flags & 0xC0) && !cut && allZero(padding))
        return body;

    QByteArray out;
    out.reserve(prepared.list.size() + 4 * list.frames.size());
    for (const ID3v2Frame &frame : list.frames) {
        if (frame.truncated)
            break;
        if (major == 3)
            out.append(QByteArrayView(prepared.list).sliced(frame.pos, frame.end() - frame.pos));
        else if (major == 2)
            convert22(out, prepared, frame);
        else
            convert24(out, prepared, frame);
    }
    out.append(padding.size(), '\0');
    return out;
}
