#pragma once

// The subcommands of shptool. Each takes the arguments after its name and
// returns the exit status.
int RenderCommand(int argc, char **argv);
int ViewCommand(int argc, char **argv);
int ConvertCommand(int argc, char **argv);
int PdfCommand(int argc, char **argv);
int CheckCommand(int argc, char **argv);
int FindCommand(int argc, char **argv);
