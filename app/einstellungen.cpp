/*
 * Keeps three settings in a small JSON file and turns them into Werte and back. lade gets the text
 * through datei::lies and checks it in ausJson; a gameException from either ends in the defaults,
 * which are written back unless fehlt is set. speichere creates the folder, then hands the text of
 * alsJson to datei::schreibeAtomar. On failure meldeSchreibfehler takes its reason from errno.
 */
#include "app/einstellungen.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/datei.h"
#include "logic/exceptions.h"
#include "sound/ton.h"
#include "sprache/grund.h"
#include "sprache/sprache.h"

namespace einstellungen {

namespace {

// The file, version 1: one JSON object, every field optional (a missing one keeps its
// default), unknown fields ignored.
//
//   {"version": 1, "leise": false, "lautstaerke": 8, "schnellSpiel": false}
//
// "leise": the sound is muted (key l); "lautstaerke": its volume in tenths, 0 to 10
// (keys + and -); "schnellSpiel": fast play (key f).
constexpr int version = 1;
const char* const dateiName = "einstellungen.json";
// The message for zuGross below names this limit as 4 KiB, so the two change together.
constexpr std::size_t groessteDatei = 4 * 1024;

const datei::Lesefehler lesefehler = {N_("Die Einstellungsdatei ist keine gewoehnliche Datei."),
                                      N_("Die Einstellungsdatei ist nicht lesbar."),
                                      N_("Die Einstellungsdatei ist groesser als 4 KiB.")};
const char* const falscheArt = N_("Ein Feld der Einstellungen hat die falsche Art.");

std::string ordner() {
    return datei::ordner("XDG_CONFIG_HOME", ".config");
}

// A missing field leaves wert as it was, which is how a default survives; 0, 1 or "true" in quotes
// throws instead of being converted.
void wahrheitswert(const nlohmann::json& dok, const char* name, bool& wert) {
    const auto it = dok.find(name);
    if (it == dok.end()) return;
    if (!it->is_boolean()) throw gameException(falscheArt);
    wert = it->get<bool>();
}

void meldeSchreibfehler(const std::string& dir) {
    static bool gemeldet = false;
    if (gemeldet) return;
    gemeldet = true;
    using sprache::uebersetzt;
    const std::string grund =
        errno != 0 ? sprache::grund(errno) : uebersetzt("kein Ordner fuer die Einstellungen");
    std::cerr << sprache::fuelle(
                     uebersetzt("Einstellungen koennen nicht gespeichert werden in %s: %s."),
                     {dir.empty() ? uebersetzt("(kein Ordner)") : dir, grund})
              << std::endl;
}

}  // namespace

bool operator==(const Werte& a, const Werte& b) {
    return a.leise == b.leise && a.lautstaerke == b.lautstaerke && a.schnellSpiel == b.schnellSpiel;
}

std::string alsJson(const Werte& werte) {
    // ordered_json writes the fields in the order given here, where plain json would sort them by
    // name.
    const nlohmann::ordered_json dok = {{"version", version},
                                        {"leise", werte.leise},
                                        {"lautstaerke", werte.lautstaerke},
                                        {"schnellSpiel", werte.schnellSpiel}};
    return dok.dump(2) + "\n";
}

Werte ausJson(const std::string& text) {
    nlohmann::json dok;
    try {
        dok = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception&) {
        throw gameException(N_("Die Einstellungen sind kein JSON."));
    }
    if (!dok.is_object()) throw gameException(N_("Die Einstellungen sind kein JSON-Objekt."));
    const auto v = dok.find("version");
    // A file without a version is accepted; 1.0 is refused, since it is not an integer.
    if (v != dok.end() && (!v->is_number_integer() || v->get<std::int64_t>() != version))
        throw gameException(N_("Die Einstellungen haben eine unbekannte Version."));
    Werte werte;
    wahrheitswert(dok, "leise", werte.leise);
    wahrheitswert(dok, "schnellSpiel", werte.schnellSpiel);
    const auto l = dok.find("lautstaerke");
    if (l != dok.end()) {
        if (!l->is_number_integer()) throw gameException(falscheArt);
        // Read as 64 bits so that the range is checked before narrowing: 4294967304 is refused
        // here, while a 32-bit int would typically turn it into 8.
        const std::int64_t stufe = l->get<std::int64_t>();
        if (stufe < 0 || stufe > ton::lautesteStufe)
            throw gameException(
                N_("Die Lautstaerke der Einstellungen liegt nicht zwischen 0 und 10."));
        werte.lautstaerke = static_cast<int>(stufe);
    }
    return werte;
}

std::string pfad() {
    const std::string dir = ordner();
    return dir.empty() ? "" : dir + "/" + dateiName;
}

Werte lade() {
    const std::string dir = ordner();
    if (dir.empty()) return {};
    const std::string datei = dir + "/" + dateiName;
    bool fehlt = false;
    try {
        return ausJson(datei::lies(datei, fehlt, groessteDatei, lesefehler));
    } catch (const gameException& e) {
        // A first run has no file, so it stays silent and writes nothing; errors from ausJson
        // arrive with fehlt still false.
        if (fehlt) return {};
        std::cerr << sprache::fuelle(
                         sprache::uebersetzt("Einstellungen %s sind unbrauchbar: %s Sie "
                                             "werden durch die Vorgaben ersetzt."),
                         {datei, sprache::uebersetzt(e.getMessage())})
                  << std::endl;
    }
    // The rename replaces the name itself, so a link refused by lies gives way to a regular file
    // and its target stays untouched. If writing fails, the defaults are returned all the same.
    speichere({});
    return {};
}

bool speichere(const Werte& werte) {
    const std::string dir = ordner();
    // With an empty dir no call below runs, so errno stays 0 and meldeSchreibfehler names the
    // missing folder instead of an older error.
    errno = 0;
    if (!dir.empty() && datei::legeOrdnerAn(dir).empty() && datei::schreibeAtomar(dir, dateiName, alsJson(werte)))
        return true;
    meldeSchreibfehler(dir);
    return false;
}

}  // namespace einstellungen
