#pragma once

#include "Env.h"

#include <string>
#include <string_view>

namespace folioweb {

// A small settings file in the INI format: "[SECTION]" lines, each followed
// by "KEY=value" lines. Section and key names match ignoring ASCII case (and
// spaces around them); a value runs verbatim from the first "=" to the end
// of its line. Lines may end in CR LF, CR or LF; the file is written with
// CR LF. Only the first section of a name and its first key of a name
// count. Values are byte strings (the folioweb window stores UTF-8).
class TIniFile
{
public:
    // The file is reached through env, which must outlive this object.
    explicit TIniFile(std::string path, shp::Env &env)
        : m_path(std::move(path))
        , m_env(&env)
    {
    }

    // The value of key in section; fallback when the file cannot be read or
    // the section or key is absent.
    std::string ReadString(
        std::string_view section, std::string_view key, std::string_view fallback = {}) const;

    // Sets key in section to value, creating the folder, the file, the
    // section and the key as needed; every other line is kept. The file is
    // replaced atomically. Throws UserError "nach %s kann nicht geschrieben
    // werden" (with the path) when value holds CR or LF, or when the file
    // cannot be read or written; the file then stays as it was.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);

    const std::string &Path() const { return m_path; }

private:
    std::string m_path;
    shp::Env *m_env;
};

} // namespace folioweb
