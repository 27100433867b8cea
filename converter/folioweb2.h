#pragma once

#include "Env.h"
#include "NestingWriter.h"
#include "TopicTranslator.h"

#include <cstdint>
#include <string>

namespace folioweb {

// Said once after a conversion whose page links into "parser.html".
inline constexpr const char *kParserPageNote
    = "Assembler-Hilfedatei: Verweise zeigen auf parser.html";

// TSHPConverter turns a help file into one HTML page: the page frame, then
// one block per line of the help file (an anchor named after the topic, the
// topic's markup translated into HTML, a separator). One converter serves
// one conversion. It composes a nesting writer, which owns the page's output
// and its tag stacks, and a topic translator that writes through it.
class TSHPConverter
{
public:
    TSHPConverter();
    ~TSHPConverter();
    TSHPConverter(const TSHPConverter &) = delete;
    TSHPConverter &operator=(const TSHPConverter &) = delete;

    // Converts the help file at path source (read in binary, line ends CR LF,
    // lone CR or lone LF) into a new page at path target with the page title
    // title. The page replaces target only after its last byte is written:
    // on any failure an existing target stays as it was. Throws UserError:
    // "Quelldatei und Zieldatei sind dieselbe Datei." (nothing written),
    // "Datei %s kann nicht erstellt werden" (target), "Datei nicht gefunden",
    // "Datei %s kann nicht geöffnet werden" or "Datei %s kann nicht gelesen
    // werden" (source), "'%s' ist kein gültiger Integerwert" (table digits),
    // "Stream-Write-Fehler" (writing failed, e.g. a full disk). Both files
    // are reached through env.
    void Convert(const std::string &source, const std::string &target, const std::string &title,
        shp::Env &env);

    // Lines of the help file converted so far.
    uint64_t TopicCount() const { return m_translator.TopicCount(); }

    // After Convert threw "'%s' ist kein gültiger Integerwert": the line and
    // column (both from 1) of the "\T" whose digits stopped it; a column of
    // 0 when the conversion did not stop at a table.
    uint64_t RefusedTableLine() const { return TopicCount() + 1; }
    size_t RefusedTableColumn() const { return m_translator.RefusedTableColumn(); }

    // Whether the page holds links into "parser.html": the help file is an
    // assembler help file (its name holds "ASS") and links to topics whose
    // names do not begin with "ASM_".
    bool LinksToParserPage() const { return m_translator.ParserPageLinks() > 0; }

private:
    void WriteTopics(shp::ReadableFile &sourceFile, const std::string &source);

    TNestingWriter m_writer; // the page's output and tag stacks
    TTopicTranslator m_translator { m_writer }; // one help file line at a time
};

} // namespace folioweb
