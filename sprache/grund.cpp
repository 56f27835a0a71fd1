/*
 * Turns an error code into a short reason in the active language. The code's category is first
 * reduced to a source, then source and value together are looked up in a fixed table of German
 * texts, and the match is translated only when it is returned. A code without a row falls back to
 * a sentence with its number, so a caller gets words for every code. The errno overload wraps its
 * value and takes the same path.
 */
#include "sprache/grund.h"

#include <netdb.h>

#include <cerrno>
#include <cstring>

#include "sprache/sprache.h"

namespace sprache {

namespace {

// Where a code comes from: the system, with errno's values, or the network's name lookup,
// with the values of netdb.h. The network library reports both in categories of its own;
// they are known here by their names, so that the language needs no network library.
enum class Quelle { system, namen, andere };

Quelle quelleVon(const std::error_code& fehler) {
    const std::error_category& k = fehler.category();
    // name() returns a C string, so strcmp compares the letters; == would compare pointers.
    const auto heisst = [&k](const char* name) { return std::strcmp(k.name(), name) == 0; };
    // Categories compare equal only when they are the same object, so another library's category
    // with errno values has to match by name.
    if (k == std::system_category() || k == std::generic_category() || heisst("system") ||
        heisst("generic") || heisst("asio.system"))
        return Quelle::system;
    return heisst("asio.netdb") ? Quelle::namen : Quelle::andere;
}

// Several codes may share their words.
struct Grund {
    Quelle quelle;
    int wert;
    const char* text;
};
// A row's text is also its catalogue key: reworded here alone, it finds no translation and appears
// in German.
const Grund gruende[] = {
    {Quelle::system, EACCES, N_("keine Berechtigung")},
    {Quelle::system, EPERM, N_("keine Berechtigung")},
    {Quelle::system, EEXIST, N_("ein Teil des Pfads ist eine Datei, kein Ordner")},
    {Quelle::system, ENOTDIR, N_("ein Teil des Pfads ist eine Datei, kein Ordner")},
    {Quelle::system, ENOSPC, N_("kein Platz mehr auf dem Datentraeger")},
    {Quelle::system, EDQUOT, N_("kein Platz mehr auf dem Datentraeger")},
    {Quelle::system, EROFS, N_("der Datentraeger ist nur lesbar")},
    {Quelle::system, ENAMETOOLONG, N_("der Pfad ist zu lang")},
    {Quelle::system, ENOENT, N_("ein Ordner des Pfads fehlt")},
    {Quelle::system, EADDRINUSE, N_("der Port ist schon belegt")},
    {Quelle::system, EADDRNOTAVAIL, N_("diese Adresse hat der Rechner nicht")},
    {Quelle::system, EAFNOSUPPORT, N_("diese Art Adresse kennt der Rechner nicht")},
    {Quelle::system, ECONNREFUSED, N_("die Verbindung wird abgewiesen")},
    {Quelle::system, ETIMEDOUT, N_("keine Antwort in der Zeit")},
    {Quelle::system, ENETUNREACH, N_("das Netz ist nicht erreichbar")},
    {Quelle::system, ENETDOWN, N_("das Netz ist nicht erreichbar")},
    {Quelle::system, EHOSTUNREACH, N_("der Rechner ist nicht erreichbar")},
    {Quelle::system, ECONNRESET, N_("die Verbindung ist abgebrochen")},
    {Quelle::system, ECONNABORTED, N_("die Verbindung ist abgebrochen")},
    {Quelle::system, EPIPE, N_("die Verbindung ist abgebrochen")},
    {Quelle::system, EMFILE, N_("zu viele offene Dateien")},
    {Quelle::system, ENFILE, N_("zu viele offene Dateien")},
    {Quelle::system, ENOMEM, N_("nicht genug Speicher")},
    {Quelle::system, ENOBUFS, N_("nicht genug Speicher")},
    {Quelle::namen, HOST_NOT_FOUND, N_("der Name ist unbekannt")},
    {Quelle::namen, TRY_AGAIN, N_("der Namensdienst antwortet nicht")},
    {Quelle::namen, NO_RECOVERY, N_("der Namensdienst hat einen Fehler")},
    {Quelle::namen, NO_DATA, N_("der Name hat keine Adresse")},
};

const char* text(const std::error_code& fehler) {
    const Quelle q = quelleVon(fehler);
    // The value alone is ambiguous: on Linux 1 is both EPERM and HOST_NOT_FOUND, so the source
    // must match too. No row has the source andere, so such codes end at nullptr.
    for (const Grund& g : gruende)
        if (g.quelle == q && g.wert == fehler.value()) return g.text;
    return nullptr;
}

}  // namespace

std::string grund(const std::error_code& fehler) {
    if (const char* t = text(fehler)) return uebersetzt(t);
    // On Linux EIO, value 5, has no row and gives "Systemfehler 5" in German.
    return fuelle(uebersetzt("Systemfehler %s"), {std::to_string(fehler.value())});
}

std::string grund(int errnoWert) {
    // quelleVon counts the generic category as system, so the errno rows apply.
    return grund(std::error_code(errnoWert, std::generic_category()));
}

}  // namespace sprache
