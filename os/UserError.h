#pragma once

#include <stdexcept>
#include <string>

namespace shp {

// The one error type of the kit. It carries the message the user sees, in
// German and UTF-8, ready for the standard error box or stderr. Cores throw
// it where a user action fails; windows let it reach the place where the
// action started: a window's handler runs its work through RunHandler
// (ErrorBoundary.h), which shows the message in the standard error box.
class UserError : public std::runtime_error
{
public:
    explicit UserError(const std::string &message)
        : std::runtime_error(message)
    {
    }
};

// Builds a message from a pattern holding one "%s" or "%d" and the value to
// put in its place. The pattern is UTF-8; the value is inserted as given.
std::string MessageWith(const std::string &pattern, const std::string &value);

// The German message for an exception that ended a user's action: a
// UserError's own text, "Nicht genügend Arbeitsspeicher" for bad_alloc, and
// for any other exception a sentence that says an unexpected fault stopped
// the action, with the exception's text.
std::string MessageFor(const std::exception &error);

// The cause of a failed system call (an errno value) in German, as the
// user reads it after the file's name: "kein Platz auf dem Gerät".
std::string ReasonFor(int error);

// The messages of the kit, exactly as the user reads them.
namespace Msg {
inline constexpr const char *CannotOpen = "Datei %s kann nicht geöffnet werden";
inline constexpr const char *CannotCreate = "Datei %s kann nicht erstellt werden";
inline constexpr const char *StreamWrite = "Stream-Write-Fehler";
inline constexpr const char *IndexOutOfRange = "Der Index der Liste überschreitet das Maximum (%d)";
inline constexpr const char *NotAnInteger = "'%s' ist kein gültiger Integerwert";
inline constexpr const char *CannotWriteTo = "nach %s kann nicht geschrieben werden";
inline constexpr const char *FileNotFound = "Datei nicht gefunden";
inline constexpr const char *CannotRead = "Datei %s kann nicht gelesen werden";
inline constexpr const char *SameSourceAndTarget = "Quelldatei und Zieldatei sind dieselbe Datei.";
inline constexpr const char *OldContentsKept
    = "Stream-Write-Fehler; der bisherige Inhalt der Datei ist in %s gesichert";
inline constexpr const char *OutOfMemory = "Nicht genügend Arbeitsspeicher";
inline constexpr const char *UnexpectedFault = "Unerwarteter Fehler: %s";
inline constexpr const char *FileBusy
    = "Datei %s wird gerade von einem anderen Programm geschrieben";
inline constexpr const char *InterruptedSave
    = "Die letzte Speicherung von %s wurde unterbrochen. Den vorherigen Stand wiederherstellen?";
inline constexpr const char *InterruptedRestored
    = "Die letzte Speicherung von %s wurde unterbrochen; der vorherige Stand ist wiederhergestellt";
inline constexpr const char *EmptyPipe
    = "Datei %s kann nicht gelesen werden (die Pipe lieferte keine Daten)";
} // namespace Msg

} // namespace shp
