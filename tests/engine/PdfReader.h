#pragma once

// Reads a PDF back for tests: text through pdftotext, destinations through
// pdfinfo (poppler-utils), and the page tree, link annotations and outline
// from the file's own (uncompressed) object dictionaries.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace pdfread {

// The standard output of a shell command; empty when it cannot run.
inline std::string Run(const std::string &command)
{
    std::string out;
    FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

inline std::string Quoted(const std::string &path)
{
    return "'" + path + "'";
}

// The text of one page (from 1), or of all pages for 0, as pdftotext reads it.
inline std::string Text(const std::string &pdf, int page = 0)
{
    std::string range
        = page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
    return Run("pdftotext -enc UTF-8" + range + " " + Quoted(pdf) + " - 2>/dev/null");
}

// The words of a text, separated by single spaces.
inline std::string Words(const std::string &text)
{
    std::string out;
    bool space = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\f' || c == '\r') {
            space = !out.empty();
            continue;
        }
        if (space)
            out += ' ';
        space = false;
        out += c;
    }
    return out;
}

// What pdfinfo says: "Pages", "Page size", ...
inline std::string Info(const std::string &pdf, const std::string &key)
{
    const std::string out = Run("pdfinfo " + Quoted(pdf) + " 2>/dev/null");
    std::smatch m;
    if (std::regex_search(out, m, std::regex(key + ":\\s*([^\\n]*)")))
        return m[1];
    return {};
}

struct Facts
{
    int Pages = 0;
    std::map<std::string, int> DestPage; // named destination -> page (from 1)
    // Per page: the destinations of its links, in order (a name, or "#N" for
    // a place on page N).
    std::vector<std::vector<std::string>> PageLinks;
    std::map<std::string, std::string> Outline; // destination (as PageLinks') -> title (UTF-8)
    std::vector<std::string> OutlineOrder; // destinations of the outline entries, in file order
};

// A PDF string as UTF-8: literal (...) with escapes, or <FEFF...> UTF-16.
inline std::string DecodeString(const std::string &s)
{
    std::string out;
    if (!s.empty() && s.front() == '<') {
        std::vector<unsigned> units;
        for (std::size_t i = 1; i + 4 <= s.size() - 1; i += 4)
            units.push_back(std::stoul(s.substr(i, 4), nullptr, 16));
        for (std::size_t i = 1; i < units.size(); ++i) { // after the byte-order mark
            unsigned c = units[i];
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size())
                c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (c < 0x800) {
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                out += static_cast<char>(0xE0 | (c >> 12));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                out += static_cast<char>(0xF0 | (c >> 18));
                out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return out;
    }
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
        if (s[i] == '\\' && i + 2 < s.size())
            ++i;
        out += s[i];
    }
    return out;
}

inline Facts Read(const std::string &pdf)
{
    Facts facts;
    std::ifstream in(pdf, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    // Objects by number: the text between "N 0 obj" and "endobj".
    std::map<int, std::string> objects;
    const std::regex objStart("(\\d+) 0 obj\\b");
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), objStart);
         it != std::sregex_iterator(); ++it) {
        const std::size_t from = it->position() + it->length();
        const std::size_t end = bytes.find("endobj", from);
        objects[std::stoi((*it)[1])] = bytes.substr(from, end - from);
    }
    auto refs = [](const std::string &list) {
        std::vector<int> out;
        const std::regex ref("(\\d+) 0 R");
        for (auto it = std::sregex_iterator(list.begin(), list.end(), ref);
             it != std::sregex_iterator(); ++it)
            out.push_back(std::stoi((*it)[1]));
        return out;
    };
    // The pages in order, for destinations that name their page.
    std::map<int, int> pageIndex; // page object -> page (from 1)
    std::smatch m;
    for (const auto &[number, body] : objects)
        if (body.substr(0, 400).find("/Type /Pages") != std::string::npos
            && std::regex_search(body, m, std::regex("/Kids \\[([^\\]]*)\\]")))
            for (int page : refs(m[1]))
                pageIndex.emplace(page, static_cast<int>(pageIndex.size()) + 1);
    // A destination: its name, or "#N" for an array (direct, or an object of
    // its own) on page N.
    auto destOf = [&](const std::string &body) -> std::string {
        std::smatch d;
        if (std::regex_search(body, d, std::regex("/Dest \\(([^)]*)\\)")))
            return d[1];
        std::string array;
        if (std::regex_search(body, d, std::regex("/Dest (\\d+) 0 R"))
            && objects.count(std::stoi(d[1])))
            array = objects.at(std::stoi(d[1]));
        else if (std::regex_search(body, d, std::regex("/Dest (\\[[^\\]]*\\])")))
            array = d[1];
        if (std::regex_search(array, d, std::regex("\\[\\s*(\\d+) 0 R"))
            && pageIndex.count(std::stoi(d[1])))
            return "#" + std::to_string(pageIndex.at(std::stoi(d[1])));
        return {};
    };
    for (const auto &[number, body] : objects) {
        const std::string head = body.substr(0, 400);
        if (head.find("/Type /Pages") != std::string::npos
            && std::regex_search(body, m, std::regex("/Kids \\[([^\\]]*)\\]"))) {
            for (int page : refs(m[1])) {
                std::vector<std::string> links;
                const std::string &pageBody = objects[page];
                std::smatch a;
                if (std::regex_search(pageBody, a, std::regex("/Annots \\[([^\\]]*)\\]")))
                    for (int annot : refs(a[1])) {
                        const std::string &annotBody = objects[annot];
                        const std::string dest = destOf(annotBody);
                        if (annotBody.find("/Subtype /Link") != std::string::npos && !dest.empty())
                            links.push_back(dest);
                    }
                facts.PageLinks.push_back(links);
            }
        }
        std::smatch t;
        if (body.find("/Title") != std::string::npos && body.find("/Parent") != std::string::npos
            && std::regex_search(
                body, t, std::regex("/Title (\\((?:[^)\\\\]|\\\\.)*\\)|<[0-9A-Fa-f]*>)"))) {
            const std::string dest = destOf(body);
            if (!dest.empty()) {
                facts.Outline[dest] = DecodeString(t[1]);
                facts.OutlineOrder.push_back(dest);
            }
        }
    }
    facts.Pages = static_cast<int>(facts.PageLinks.size());

    const std::string dests = Run("pdfinfo -dests " + Quoted(pdf) + " 2>/dev/null");
    const std::regex destLine("\\n\\s*(\\d+) \\[[^\\]]*\\] \"([^\"]*)\"");
    for (auto it = std::sregex_iterator(dests.begin(), dests.end(), destLine);
         it != std::sregex_iterator(); ++it)
        facts.DestPage[(*it)[2]] = std::stoi((*it)[1]);
    return facts;
}

} // namespace pdfread
