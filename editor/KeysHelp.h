#pragma once

#include "TopicTable.h"

namespace marquill {

// Marquill's own help: a small help file built into the program (the
// resource ":/marquill/help/MARQUILL.SHP", Windows-1252 like any help
// file), shown in a viewer window of its own. Its topic KeysTopic lists
// every key of every window; CONTENTS leads to it.
inline constexpr const char *KeysTopic = "TASTENK\xDC"
                                         "RZEL";

// The topics of the built-in help file.
shp::TopicTable KitHelpTopics();

} // namespace marquill
