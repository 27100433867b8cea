#pragma once

#include "Env.h"
#include "TagStack.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class AtomicFileWriter;

// TSHPConverter turns a help file into one HTML page: the page frame, then
// one block per line of the help file (an anchor named after the topic, the
// topic's markup translated into HTML, a separator). One converter serves
// one conversion.
//
// All text is Windows-1252 bytes. The output goes to the target file during
// Convert; the other operations, called on their own (as the tests do),
// collect it for TakeOutput. The HTML elements are kept properly nested with
// two tag stacks: the elements whose opening text is written (OpenTags) and
// the style elements switched on but not yet written (PendingTags).
class TSHPConverter
{
public:
    TSHPConverter();
    ~TSHPConverter();
    TSHPConverter(const TSHPConverter &) = delete;
    TSHPConverter &operator=(const TSHPConverter &) = delete;

    // --- Document writer ---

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
        Env &env = Env::Default());

    // Lines of the help file converted so far.
    uint64_t TopicCount() const { return m_topicCount; }

    // --- Topic translation ---

    // One line of the help file: anchor line, translated text, separator.
    // Closes every element still open at its end and drops pending styles.
    // Throws UserError for a table whose digits are no integer.
    void ConvertTopic(std::string_view line);

    // One segment of topic text: the text up to and including its "\\".
    void ConvertText(std::string_view segment);

    // Writes the start of a link to target (anchor name; "parser.html#" in
    // front in an assembler help file unless target begins with "ASM_").
    void StartLink(std::string_view target);

    // A colour command ('0' to '9', '<', '>', '.'): closes the colour in
    // force and makes the new one pending ('.' makes none pending).
    void SetColour(char command);

    // The anchor name of a topic name or link target ("mov.b" -> "MOV_B").
    static std::string AnchorName(std::string_view name);

    // --- Nesting writer ---

    // Appends bytes unchanged.
    void WriteRaw(std::string_view text);

    // Writes the pending styles (unless text is empty or one space), then
    // text with the page's character translation.
    void WriteText(std::string_view text);

    // The opening or closing text of an element code; nothing for others.
    void WriteOpenTag(uint8_t code);
    void WriteCloseTag(uint8_t code);

    // Closes one element: a pending one is dropped silently; an open one is
    // closed with everything inside it, and those inner elements come back
    // (styles at the next text, structural elements at once).
    void CloseElement(uint8_t code);

    // Writes all pending styles, the one switched on first outermost.
    void FlushPending();

    // Open a structural element inside the nearest fitting parent: closes
    // what stands in between and opens it again inside the new element.
    void OpenIndentTable();
    void OpenRow();
    void OpenCell();
    void OpenCentredCell();
    void OpenGridTable(bool frame, bool rules);

    // --- State ---

    TTagStack &OpenTags() { return m_openTags; }
    TTagStack &PendingTags() { return m_pendingTags; }
    bool IndentActive() const { return m_indentActive; }
    bool AssemblerFile() const { return m_assemblerFile; }
    // Selects the link rule of assembler help files (Convert sets it from
    // the source's file name).
    void SetAssemblerFile(bool on) { m_assemblerFile = on; }

    // The output written since the last call that has not gone to a target
    // file; clears it.
    std::string TakeOutput();

private:
    class Scanner;

    void ConvertPart(std::string_view part, bool endIndentFirst);
    void OpenStructural(
        uint8_t code, std::string_view openingText, uint8_t stop1, uint8_t stop2, uint8_t stop3);
    void WriteTopics(ReadableFile &sourceFile, const std::string &source);
    void Drain();

    AtomicFileWriter *m_output = nullptr; // the target file during Convert
    std::string m_out; // bytes not yet handed to m_output
    TTagStack m_openTags; // elements whose opening text is written
    TTagStack m_pendingTags; // styles switched on, not yet written
    bool m_indentActive = false; // an indentation table is in use
    bool m_assemblerFile = false; // the assembler link rule holds
    bool m_flushing = false; // FlushPending is running
    uint64_t m_topicCount = 0;
    std::vector<uint8_t> m_closeScratch; // CloseElement's temporary stack
    std::vector<uint8_t> m_openScratch; // the openers' temporary stack
    std::string m_scratch; // anchor names and link starts
};
