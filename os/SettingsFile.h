#pragma once

#include "Env.h"

#include <string>
#include <vector>

namespace shp {

// The kit's one folder for what its programs remember between runs:
// "marquill" in the user's folder of settings (Env::ConfigHome), so
// $XDG_CONFIG_HOME/marquill or ~/.config/marquill. Empty when the user has
// no folder of settings.
std::string ConfigFolder(Env &env);

// The path of the settings file name in ConfigFolder. A file that an older
// version of the kit kept elsewhere (formerNames: paths relative to the
// user's folder of settings, the first one found counts) is moved there
// once: when the file in ConfigFolder does not exist yet and a former one
// does. An existing file in ConfigFolder is never replaced (the former one
// then stays where it is, unread). When the move fails (a folder that
// cannot be made, another file system), the former file's path is given,
// so the settings still load and the next start tries again. Empty when
// the user has no folder of settings.
std::string SettingsFile(
    Env &env, const std::string &name, const std::vector<std::string> &formerNames);

} // namespace shp
