#pragma once

// The subcommands of shptool. Each takes the arguments after its name and
// returns the exit status.
int RenderCommand(int argc, char **argv);
int ViewCommand(int argc, char **argv);
int ConvertCommand(int argc, char **argv);
int PdfCommand(int argc, char **argv);
int CheckCommand(int argc, char **argv);
int FindCommand(int argc, char **argv);

// How each subcommand is called, after "shptool ".
inline constexpr const char *kRenderUsage
    = "render HELPFILE TOPIC [--width PIXELS] [--height PIXELS] [--zoom FACTOR] [--png FILE] "
      "[--anchors] [--find WORDS [--hits]]";
inline constexpr const char *kViewUsage = "view HELPFILE [TOPIC]";
inline constexpr const char *kFindUsage = "find HELPFILE WORDS... [--max N]";
inline constexpr const char *kConvertUsage = "convert SOURCE TARGET [--title TEXT] [--verbose]";
inline constexpr const char *kPdfUsage
    = "pdf HELPFILE OUTPUT.pdf [--width PIXELS] [--paper a4|letter] [--topic NAME...]";
inline constexpr const char *kCheckUsage = "check HELPFILE [--format text|json]";
