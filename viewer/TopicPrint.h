#pragma once

#include <string>

class QPrinter;
namespace shp {

class THelpEngine;

// Prints a topic's markup on a printer the way a help PDF is cut: laid out
// by the page engine at the printable width (96 page pixels per inch, as
// on the screen, with look's colours and base size, on white paper), and
// cut into pages between lines (a table between rows). Returns the number
// of pages printed; 0 when the printer cannot be painted on.
int PrintTopic(QPrinter &printer, const THelpEngine &look, const std::string &markup);

} // namespace shp
