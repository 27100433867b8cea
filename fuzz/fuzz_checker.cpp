// Fuzz target of the help file checker: arbitrary help-file bytes give
// diagnostics sorted by line and column, each inside its line; the table
// sizes it calls refused are exactly those the converter stops at, at its
// column and with the pair of its message; a topic text checked alone gives the same markup
// faults as the whole-file check. No crash, no hang.
#include "FuzzCheck.h"
#include "HelpCheck.h"
#include "NestingWriter.h"
#include "TopicTable.h"
#include "TopicTranslator.h"
#include "UserError.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using namespace shp;

namespace {

// A refused table size names its table first ("Tabelle in Zeile 5,
// Spalte 12: '0x' ist keine Spaltenzahl"); the rest is the same wherever the
// text is checked.
bool IsRefusedTable(const TDiagnostic &d)
{
    return !std::strcmp(d.Code, CheckCode::TableCount) && d.Message.starts_with("Tabelle in ");
}

std::string WithoutPlace(const TDiagnostic &d)
{
    return IsRefusedTable(d) ? d.Message.substr(d.Message.find(": '")) : d.Message;
}

bool IsMarkupCode(const char *code)
{
    for (const char *c : { CheckCode::LinkNotFound, CheckCode::TableCount,
             CheckCode::LinkWithoutBar, CheckCode::TableWithoutEnd, CheckCode::UnknownCommand })
        if (!std::strcmp(code, c))
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 20000)
        return 0; // keep single runs short; long inputs are covered by the tests
    TopicTable table;
    table.LoadBytes(std::string_view(reinterpret_cast<const char *>(data), size));
    const std::vector<TDiagnostic> all = CheckHelpFile(table);

    std::vector<std::vector<const TDiagnostic *>> byLine(
        static_cast<size_t>(table.LineCount()) + 1);
    for (size_t k = 0; k < all.size(); ++k) {
        const TDiagnostic &d = all[k];
        if (k > 0)
            FUZZ_CHECK(all[k - 1].Line < d.Line
                || (all[k - 1].Line == d.Line && all[k - 1].Column <= d.Column));
        FUZZ_CHECK(*d.Code && !d.Message.empty() && d.Length >= 1);
        if (!std::strcmp(d.Code, CheckCode::NoContents)) {
            FUZZ_CHECK(d.Line == 1 && d.Column == 1);
            continue;
        }
        FUZZ_CHECK(d.Line >= 1 && d.Line <= table.LineCount());
        const std::string &line = table.LineAt(d.Line - 1);
        FUZZ_CHECK(d.Column >= 1
            && static_cast<size_t>(d.Column - 1 + d.Length) <= std::max<size_t>(line.size(), 1));
        byLine[static_cast<size_t>(d.Line)].push_back(&d);
    }

    for (int i = 0; i < table.LineCount(); ++i) {
        const std::string &line = table.LineAt(i);
        const auto &found = byLine[static_cast<size_t>(i + 1)];
        const size_t eq = line.find('=');

        // The first table size refused is the one the converter stops at,
        // at the same column, with the same pair.
        // (A line without "=" is all text to the converter; the checker
        // reports it as no topic and reads no further.)
        if (eq != std::string::npos) {
            std::string thrown;
            size_t thrownColumn = 0;
            folioweb::TNestingWriter writer;
            folioweb::TTopicTranslator translator(writer);
            try {
                translator.ConvertTopic(line);
                writer.TakeOutput();
            } catch (const UserError &e) {
                thrown = e.what();
                thrownColumn = translator.RefusedTableColumn();
            }
            std::string firstRefused;
            size_t firstColumn = 0;
            for (const TDiagnostic *d : found)
                if (IsRefusedTable(*d)) {
                    const size_t pair = d->Message.find(": '") + 2;
                    const size_t end = d->Message.rfind("' ist keine ") + 1;
                    firstRefused
                        = d->Message.substr(pair, end - pair) + " ist kein gültiger Integerwert";
                    firstColumn = static_cast<size_t>(d->Column);
                    break;
                }
            FUZZ_CHECK(thrown == firstRefused && thrownColumn == firstColumn);
        }

        // The text alone gives the line's markup faults, shifted by the name.
        if (eq != std::string::npos) {
            const std::vector<TDiagnostic> alone
                = CheckTopicText(table, std::string_view(line).substr(eq + 1));
            std::vector<const TDiagnostic *> markup;
            for (const TDiagnostic *d : found)
                if (IsMarkupCode(d->Code))
                    markup.push_back(d);
            FUZZ_CHECK(alone.size() == markup.size());
            for (size_t k = 0; k < alone.size(); ++k) {
                FUZZ_CHECK(alone[k].Line == 0
                    && alone[k].Column + static_cast<int>(eq) + 1 == markup[k]->Column);
                FUZZ_CHECK(!std::strcmp(alone[k].Code, markup[k]->Code)
                    && WithoutPlace(alone[k]) == WithoutPlace(*markup[k]));
            }
        }
    }
    return 0;
}
