#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace folioweb {

class TNestingWriter;
struct TPartEvent;

// One line of the help file to its HTML block: an anchor named after the
// topic, the topic's markup translated command by command, a separator.
// Writes through a nesting writer, which keeps the elements nested.
//
// Within one topic an indentation table, a grid table, a link or a style
// may span several of its paragraphs; between topics nothing carries over.
class TTopicTranslator
{
public:
    // writer must outlive the translator.
    explicit TTopicTranslator(TNestingWriter &writer);
    TTopicTranslator(const TTopicTranslator &) = delete;
    TTopicTranslator &operator=(const TTopicTranslator &) = delete;

    // Selects the link rule of assembler help files: links lead into the
    // page "parser.html" unless their target begins with "ASM_".
    void SetAssemblerFile(bool on) { m_assemblerFile = on; }
    bool AssemblerFile() const { return m_assemblerFile; }

    // One line of the help file: anchor line, translated text, separator.
    // Closes every element still open at its end and drops pending styles.
    // Throws UserError "'%s' ist kein gültiger Integerwert" for a table whose
    // digits are no integer; the writer then holds the block up to there.
    void ConvertTopic(std::string_view line);

    // One paragraph of topic text: the text up to and including its "\\".
    void ConvertText(std::string_view segment);

    // Writes the start of a link to target (its anchor name, with
    // "parser.html#" in front under the assembler link rule).
    void StartLink(std::string_view target);

    // A colour command ('0' to '9', '<', '>', '.'): closes the colour in
    // force and makes the new one pending ('.' makes none pending).
    void SetColour(char command);

    // True while an indentation table is in use after a paragraph that
    // held "\S".
    bool IndentActive() const { return m_indentActive; }

    // Lines of the help file converted so far.
    uint64_t TopicCount() const { return m_topicCount; }

    // After ConvertTopic threw for table digits: the column (from 1) of the
    // "\T" within that line; 0 when no table was refused.
    size_t RefusedTableColumn() const { return m_refusedTableColumn; }

    // Links written so far that lead into "parser.html".
    uint64_t ParserPageLinks() const { return m_parserPageLinks; }

    // The anchor name of a topic name or link target ("mov.b" -> "MOV_B").
    static std::string AnchorName(std::string_view name);

private:
    struct TScan;

    void ConvertPart(std::string_view part);
    void Command(char command, TScan &scan);
    void StyleCommand(char command);
    void TableStart(const TPartEvent &table, TScan &scan);
    void CellEnd(bool lastCell, TScan &scan);
    void IndentCommand(char command);
    void OtherCommand(char command);
    void OpenNextCell(TScan &scan);

    TNestingWriter &m_writer;
    bool m_indentActive = false; // an indentation table is in use
    bool m_assemblerFile = false; // the assembler link rule holds
    uint64_t m_topicCount = 0; // lines converted
    std::string_view m_line; // the line ConvertTopic converts
    size_t m_refusedTableColumn = 0; // see RefusedTableColumn()
    uint64_t m_parserPageLinks = 0; // see ParserPageLinks()
};

} // namespace folioweb
