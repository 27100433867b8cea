/*
 * Turns failures into the German text a user reads. MessageFor chooses by the exception's type and
 * fills a pattern through MessageWith; ReasonFor maps errno values on its own and shares no state
 * with them.
 */
#include "UserError.h"

#include <cerrno>
#include <new>

namespace shp {

std::string MessageWith(const std::string &pattern, const std::string &value)
{
    // "%d" is looked for only when there is no "%s". One placeholder is replaced, and a "%s"
    // inside the value stays as it is.
    std::string::size_type at = pattern.find("%s");
    if (at == std::string::npos)
        at = pattern.find("%d");
    if (at == std::string::npos)
        return pattern;
    // Both placeholders are two characters long. In "'%s' ist kein gültiger Integerwert" at is 1,
    // so the text goes on from index 3.
    return pattern.substr(0, at) + value + pattern.substr(at + 2);
}

std::string ReasonFor(int error)
{
    switch (error) {
    case ENOSPC:
        return "kein Platz auf dem Gerät";
    case EDQUOT:
        return "Kontingent überschritten";
    case EACCES:
        return "Keine Berechtigung";
    case EPERM:
        return "Die Operation ist nicht erlaubt";
    case EROFS:
        return "Dateisystem nur lesbar";
    case ENOENT:
        return "Datei oder Verzeichnis nicht gefunden";
    case ENOTDIR:
        return "Ist kein Verzeichnis";
    case EISDIR:
        return "Ist ein Verzeichnis";
    case ELOOP:
        return "Zu viele Ebenen aus symbolischen Links";
    case ENAMETOOLONG:
        return "Dateiname zu lang";
    case EIO:
        return "Eingabe-/Ausgabefehler";
    case EFBIG:
        return "Datei zu groß";
    case ENOMEM:
        return "Nicht genügend Arbeitsspeicher";
    case EWOULDBLOCK:
        return "von einem anderen Programm gesperrt";
    case EINTR:
        return "durch ein Signal unterbrochen";
    case EBADF:
        return "ungültiger Dateideskriptor";
    case ETXTBSY:
        return "Textdatei ist belegt";
    case EMFILE:
    case ENFILE:
        return "zu viele offene Dateien";
    // An unlisted value keeps its number: 0 gives "Systemfehler 0".
    default:
        return "Systemfehler " + std::to_string(error);
    }
}

std::string MessageFor(const std::exception &error)
{
    // The casts also match derived classes. What neither cast matches, std::system_error for one,
    // goes into the pattern below.
    if (dynamic_cast<const UserError *>(&error))
        return error.what();
    if (dynamic_cast<const std::bad_alloc *>(&error))
        return Msg::OutOfMemory;
    return MessageWith(Msg::UnexpectedFault, error.what());
}

} // namespace shp
