/*
 * Follows the relationships of an Office package from the package itself to its main part and on
 * to the parts that one names, then flattens their XML into plain structs that tests can compare.
 * Both constructors do all the reading at once: the workbook joins cells to styles, fonts, formats
 * and shared strings by index, the document builds run fonts in layers. When a part they insist on
 * is missing or malformed they set error and return with the later fields still at their defaults,
 * so error has to be looked at first. Elements are matched by local name, whatever their
 * namespace.
 */
#include "support/ooxml/office_readback.h"

#include <QRegularExpression>

namespace testing_support {
namespace {

FontLook xlsxFont(const XmlElement &font)
{
    FontLook f;
    if (const XmlElement *e = font.child(QStringLiteral("name")))
        f.name = e->attribute(QStringLiteral("val"));
    if (const XmlElement *e = font.child(QStringLiteral("sz")))
        f.size = e->attribute(QStringLiteral("val")).toDouble();
    // A bare b element has no val, and the empty string differs from "0", so it counts as bold.
    if (const XmlElement *e = font.child(QStringLiteral("b")))
        f.bold = e->attribute(QStringLiteral("val")) != u"0";
    f.underline = font.child(QStringLiteral("u")) != nullptr;
    // The value is alpha, then colour: "FFFF0000" becomes "FF0000". A theme colour has no rgb
    // attribute and leaves the field empty.
    if (const XmlElement *e = font.child(QStringLiteral("color")))
        f.rgb = e->attribute(QStringLiteral("rgb")).right(6);
    return f;
}

// Names a format id that the styles part does not define. Ids other than 0 and 49 come back as a
// tag, 14 as "#14", so that they can still be told apart.
QString builtInFormat(int id)
{
    switch (id) {
    case 0: return QStringLiteral("General");
    case 49: return QStringLiteral("@");
    default: return QStringLiteral("#%1").arg(id);
    }
}

// Plain text sits in a t child, rich text in the t of each r run. Phonetic hints (rPh) are
// neither, so their text stays out.
QString stringItem(const XmlElement &si)
{
    QString text;
    if (const XmlElement *t = si.child(QStringLiteral("t")))
        text = t->text;
    for (const XmlElement *r : si.childrenNamed(QStringLiteral("r")))
        if (const XmlElement *t = r->child(QStringLiteral("t")))
            text += t->text;
    return decodeExcelEscapes(text);
}

// A WordprocessingML run property list applied over `font`.
void applyRunProperties(const XmlElement *rPr, FontLook &font)
{
    // Callers pass the result of child() or of a hash lookup unchecked; null means there is
    // nothing to apply.
    if (!rPr)
        return;
    if (const XmlElement *e = rPr->child(QStringLiteral("rFonts")))
        font.name = e->attribute(QStringLiteral("ascii"));
    // An on/off property without val is on, while "0" or "false" switches off what an earlier
    // layer had set.
    auto flag = [](const XmlElement *e) {
        const QString v = e->attribute(QStringLiteral("val"));
        return v.isEmpty() || v == u"1" || v == u"true" || v == u"on";
    };
    if (const XmlElement *e = rPr->child(QStringLiteral("b")))
        font.bold = flag(e);
    // sz counts half points: 28 is 14 pt.
    if (const XmlElement *e = rPr->child(QStringLiteral("sz")))
        font.size = e->attribute(QStringLiteral("val")).toDouble() / 2;
    if (const XmlElement *e = rPr->child(QStringLiteral("u")))
        font.underline = e->attribute(QStringLiteral("val")) != u"none";
    if (const XmlElement *e = rPr->child(QStringLiteral("color")))
        font.rgb = e->attribute(QStringLiteral("val")) == u"auto" ? QString() : e->attribute(QStringLiteral("val"));
}

} // namespace

// Matches are looked for in the original text and the result is not scanned again, so an escaped
// underscore survives: "_x005F_x0041_" becomes "_x0041_", not "A".
QString decodeExcelEscapes(const QString &text)
{
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    // The end of the last match. For "a_x0041_b" the loop adds "a" and "A" and moves this to 8,
    // and the return adds the remaining "b".
    qsizetype from = 0;
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += text.mid(from, m.capturedStart() - from);
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        from = m.capturedEnd();
    }
    return out + text.mid(from);
}

// An unknown reference gives a default CellLook, whose exists is false; that tells a missing cell
// from an empty one.
CellLook WorkbookReadBack::cell(const QString &ref) const
{
    const auto it = cells.find(ref);
    return it == cells.end() ? CellLook{} : it->second;
}

WorkbookReadBack::WorkbookReadBack(const OoxmlPackage &package)
{
    QString workbookPart;
    // The empty name stands for the package itself, so the workbook is found without assuming a
    // fixed path.
    for (const Relationship &r : package.relationships(QString()))
        if (r.type == u"officeDocument")
            workbookPart = r.target;
    const XmlElement book = package.xml(workbookPart, &error);
    if (!error.isEmpty())
        return;
    QString sheetId;
    // The first sheet listed is the one read. Its "id" is the r:id that names a relationship, not
    // the separate sheetId attribute.
    for (const XmlElement *s : book.descendants(QStringLiteral("sheet"))) {
        sheetNames << s->attribute(QStringLiteral("name"));
        if (sheetId.isEmpty())
            sheetId = s->attribute(QStringLiteral("id"));
    }
    QString sheetPart, stringsPart, stylesPart;
    for (const Relationship &r : package.relationships(workbookPart)) {
        // Worksheets share one relationship type, so the sheet has to be picked by id.
        if (r.id == sheetId)
            sheetPart = r.target;
        else if (r.type == u"sharedStrings")
            stringsPart = r.target;
        else if (r.type == u"styles")
            stylesPart = r.target;
    }
    QStringList strings;
    // No error is asked for, because a workbook may have no shared strings; a missing part gives
    // an empty element and so an empty list.
    const XmlElement stringTable = package.xml(stringsPart);
    for (const XmlElement *si : stringTable.childrenNamed(QStringLiteral("si")))
        strings << stringItem(*si);

    const XmlElement styles = package.xml(stylesPart);
    QHash<int, QString> formats;
    if (const XmlElement *numFmts = styles.child(QStringLiteral("numFmts")))
        for (const XmlElement *f : numFmts->childrenNamed(QStringLiteral("numFmt")))
            formats.insert(f->attribute(QStringLiteral("numFmtId")).toInt(), f->attribute(QStringLiteral("formatCode")));
    // Position is identity: fontId indexes fonts, and a cell's s indexes xfs. Skipping or
    // reordering an entry would shift the looks of all that follow.
    std::vector<FontLook> fonts;
    if (const XmlElement *list = styles.child(QStringLiteral("fonts")))
        for (const XmlElement *f : list->childrenNamed(QStringLiteral("font")))
            fonts.push_back(xlsxFont(*f));
    struct Xf {
        FontLook font;
        QString horizontal, numberFormat;
    };
    std::vector<Xf> xfs;
    if (const XmlElement *list = styles.child(QStringLiteral("cellXfs")))
        for (const XmlElement *x : list->childrenNamed(QStringLiteral("xf"))) {
            Xf xf;
            xf.font = fonts.at(size_t(x->attribute(QStringLiteral("fontId")).toInt()));
            const int id = x->attribute(QStringLiteral("numFmtId")).toInt();
            // A format defined in the file wins over the built-in name of the same id.
            xf.numberFormat = formats.value(id, builtInFormat(id));
            if (const XmlElement *a = x->child(QStringLiteral("alignment")))
                xf.horizontal = a->attribute(QStringLiteral("horizontal"));
            xfs.push_back(xf);
        }
    // A missing style attribute converts to 0 and picks the first xf. An index outside the list
    // throws std::out_of_range.
    auto xfAt = [&](const QString &s) { return xfs.at(size_t(s.toInt())); };

    // A sheet id that no relationship carries leaves sheetPart empty, which ends here as a missing
    // part.
    const XmlElement sheet = package.xml(sheetPart, &error);
    if (!error.isEmpty())
        return;
    for (const XmlElement *c : sheet.descendants(QStringLiteral("col"))) {
        ColumnLook col;
        col.min = c->attribute(QStringLiteral("min")).toInt();
        col.max = c->attribute(QStringLiteral("max")).toInt();
        col.width = c->attribute(QStringLiteral("width")).toDouble();
        const Xf xf = xfAt(c->attribute(QStringLiteral("style")));
        col.numberFormat = xf.numberFormat;
        col.font = xf.font;
        columns.push_back(col);
    }
    for (const XmlElement *row : sheet.descendants(QStringLiteral("row"))) {
        lastRow = std::max(lastRow, row->attribute(QStringLiteral("r")).toInt());
        for (const XmlElement *c : row->childrenNamed(QStringLiteral("c"))) {
            CellLook look;
            look.exists = true;
            look.type = c->attribute(QStringLiteral("t"));
            const Xf xf = xfAt(c->attribute(QStringLiteral("s")));
            look.font = xf.font;
            look.horizontal = xf.horizontal;
            look.numberFormat = xf.numberFormat;
            look.formula = c->child(QStringLiteral("f")) != nullptr;
            const XmlElement *v = c->child(QStringLiteral("v"));
            // For a shared string v is an index: 2 means the third entry, and one outside the list
            // gives empty text. Other types, inline strings apart, keep v as written, so a formula
            // shows its stored result.
            if (look.type == u"s" && v)
                look.text = strings.value(v->text.toInt());
            else if (look.type == u"inlineStr" && c->child(QStringLiteral("is")))
                look.text = stringItem(*c->child(QStringLiteral("is")));
            else if (v)
                look.text = v->text;
            cells[c->attribute(QStringLiteral("r"))] = look;
        }
    }
    for (const XmlElement *m : sheet.descendants(QStringLiteral("mergeCell")))
        merges << m->attribute(QStringLiteral("ref"));
    if (const XmlElement *f = sheet.child(QStringLiteral("autoFilter"))) {
        autoFilter = f->attribute(QStringLiteral("ref"));
        filterHasCriteria = !f->children.empty();
    }
    // A sheet split into panes can have several selections; the last one in the file wins.
    for (const XmlElement *s : sheet.descendants(QStringLiteral("selection")))
        activeCell = s->attribute(QStringLiteral("activeCell"));
}

QString ParagraphLook::text() const
{
    QString out;
    for (const RunLook &r : runs)
        out += r.text;
    return out;
}

DocumentReadBack::DocumentReadBack(const OoxmlPackage &package)
{
    QString documentPart;
    for (const Relationship &r : package.relationships(QString()))
        if (r.type == u"officeDocument")
            documentPart = r.target;
    const XmlElement document = package.xml(documentPart, &error);
    if (!error.isEmpty())
        return;
    QString stylesPart;
    for (const Relationship &r : package.relationships(documentPart))
        if (r.type == u"styles")
            stylesPart = r.target;
    // The styles part is required here, unlike in the workbook: without it reading stops with
    // error set and no paragraphs.
    const XmlElement styles = package.xml(stylesPart, &error);
    if (!error.isEmpty())
        return;
    // Has to be done before the paragraphs are read, since run and mark fonts start as copies of
    // defaults.
    if (const XmlElement *d = styles.child(QStringLiteral("docDefaults")))
        if (const XmlElement *r = d->child(QStringLiteral("rPrDefault")))
            applyRunProperties(r->child(QStringLiteral("rPr")), defaults);
    // The pointers lead into styles, which must outlive this map. A style without rPr and an
    // unknown id both give null, which applyRunProperties ignores.
    QHash<QString, const XmlElement *> characterStyles;
    for (const XmlElement *s : styles.childrenNamed(QStringLiteral("style")))
        characterStyles.insert(s->attribute(QStringLiteral("styleId")), s->child(QStringLiteral("rPr")));

    auto runLook = [&](const XmlElement &r, const QString &anchor) {
        RunLook run;
        run.font = defaults;
        run.linkAnchor = anchor;
        const XmlElement *rPr = r.child(QStringLiteral("rPr"));
        if (rPr)
            if (const XmlElement *style = rPr->child(QStringLiteral("rStyle"))) {
                const QString id = style->attribute(QStringLiteral("val"));
                run.isLinkStyle = id == u"Hyperlink";
                applyRunProperties(characterStyles.value(id), run.font);
            }
        // Comes after the style so that the run's own properties win: defaults of size 11, a style
        // that underlines and an own sz of 28 give underlined text of size 14.
        applyRunProperties(rPr, run.font);
        for (const XmlElement *t : r.childrenNamed(QStringLiteral("t")))
            run.text += t->text;
        for (const XmlElement *blip : r.descendants(QStringLiteral("blip")))
            run.pictureId = blip->attribute(QStringLiteral("embed"));
        // The extent lies some levels down in the drawing. Its sizes are in EMU, 914400 to the
        // inch.
        for (const XmlElement *extent : r.descendants(QStringLiteral("extent"))) {
            run.pictureCx = extent->attribute(QStringLiteral("cx")).toLongLong();
            run.pictureCy = extent->attribute(QStringLiteral("cy")).toLongLong();
        }
        return run;
    };
    const XmlElement *body = document.child(QStringLiteral("body"));
    if (!body) {
        error = QStringLiteral("the document has no body");
        return;
    }
    // Direct children of the body only; paragraphs inside table cells are not collected.
    for (const XmlElement *p : body->childrenNamed(QStringLiteral("p"))) {
        ParagraphLook para;
        para.mark = defaults;
        for (const XmlElement &c : p->children) {
            if (c.name == u"pPr") {
                if (const XmlElement *jc = c.child(QStringLiteral("jc")))
                    para.align = jc->attribute(QStringLiteral("val"));
                applyRunProperties(c.child(QStringLiteral("rPr")), para.mark);
            } else if (c.name == u"bookmarkStart") {
                para.bookmarks << c.attribute(QStringLiteral("name"));
                bookmarkNames << c.attribute(QStringLiteral("name"));
                // Turns false at the first bookmark that follows a run and stays so. A paragraph
                // without bookmarks keeps it true.
                para.bookmarkBeforeText = para.bookmarkBeforeText && para.runs.empty();
            } else if (c.name == u"r") {
                para.runs.push_back(runLook(c, {}));
            } else if (c.name == u"hyperlink") {
                // A link to an outside address has a relationship id in place of an anchor, so its
                // runs get an empty linkAnchor.
                for (const XmlElement *r : c.childrenNamed(QStringLiteral("r")))
                    para.runs.push_back(runLook(*r, c.attribute(QStringLiteral("anchor"))));
            }
        }
        paragraphs.push_back(para);
    }
}

} // namespace testing_support
