#include "sprache/grund.h"

#include <netdb.h>

#include <cerrno>
#include <cstring>

#include "sprache/sprache.h"

namespace sprache {

namespace {

// The system's errors by their portable condition; several may share their words.
struct Grund {
    std::error_condition bedingung;
    const char* text;
};
const Grund gruende[] = {
    {std::errc::permission_denied, N_("keine Berechtigung")},
    {std::errc::operation_not_permitted, N_("keine Berechtigung")},
    {std::errc::file_exists, N_("ein Teil des Pfads ist eine Datei, kein Ordner")},
    {std::errc::not_a_directory, N_("ein Teil des Pfads ist eine Datei, kein Ordner")},
    {std::errc::no_space_on_device, N_("kein Platz mehr auf dem Datentraeger")},
    {std::error_condition(EDQUOT, std::generic_category()), N_("kein Platz mehr auf dem Datentraeger")},
    {std::errc::read_only_file_system, N_("der Datentraeger ist nur lesbar")},
    {std::errc::filename_too_long, N_("der Pfad ist zu lang")},
    {std::errc::no_such_file_or_directory, N_("ein Ordner des Pfads fehlt")},
    {std::errc::address_in_use, N_("der Port ist schon belegt")},
    {std::errc::address_not_available, N_("diese Adresse hat der Rechner nicht")},
    {std::errc::address_family_not_supported, N_("diese Art Adresse kennt der Rechner nicht")},
    {std::errc::connection_refused, N_("die Verbindung wird abgewiesen")},
    {std::errc::timed_out, N_("keine Antwort in der Zeit")},
    {std::errc::network_unreachable, N_("das Netz ist nicht erreichbar")},
    {std::errc::network_down, N_("das Netz ist nicht erreichbar")},
    {std::errc::host_unreachable, N_("der Rechner ist nicht erreichbar")},
    {std::errc::connection_reset, N_("die Verbindung ist abgebrochen")},
    {std::errc::connection_aborted, N_("die Verbindung ist abgebrochen")},
    {std::errc::broken_pipe, N_("die Verbindung ist abgebrochen")},
    {std::errc::too_many_files_open, N_("zu viele offene Dateien")},
    {std::errc::too_many_files_open_in_system, N_("zu viele offene Dateien")},
    {std::errc::not_enough_memory, N_("nicht genug Speicher")},
    {std::errc::no_buffer_space, N_("nicht genug Speicher")},
};

// The network's name lookup reports in a category of Asio's own, with the values of
// netdb.h; it is known here by its name, so that the language needs no network library.
const char* const namensKategorie = "asio.netdb";
struct NamensGrund {
    int wert;
    const char* text;
};
const NamensGrund namensGruende[] = {
    {HOST_NOT_FOUND, N_("der Name ist unbekannt")},
    {TRY_AGAIN, N_("der Namensdienst antwortet nicht")},
    {NO_RECOVERY, N_("der Namensdienst hat einen Fehler")},
    {NO_DATA, N_("der Name hat keine Adresse")},
};

const char* text(const std::error_code& fehler) {
    if (std::strcmp(fehler.category().name(), namensKategorie) == 0) {
        for (const NamensGrund& g : namensGruende)
            if (g.wert == fehler.value()) return g.text;
        return nullptr;
    }
    for (const Grund& g : gruende)
        if (fehler == g.bedingung) return g.text;
    return nullptr;
}

}  // namespace

std::string grund(const std::error_code& fehler) {
    if (const char* t = text(fehler)) return uebersetzt(t);
    return fuelle(uebersetzt("Systemfehler %s"), {std::to_string(fehler.value())});
}

std::string grund(int errnoWert) {
    return grund(std::error_code(errnoWert, std::generic_category()));
}

}  // namespace sprache
