#include "net/gast.h"

#include "net/leitung.h"
#include "net/partie.h"
#include "sprache/grund.h"
#include "sprache/sprache.h"

namespace net {

using nlohmann::json;
using Uhr = std::chrono::steady_clock;

namespace {

std::string alteVersion() {
    return sprache::uebersetzt("Der Gastgeber hat eine aeltere Version von brettspiel");
}

}  // namespace

bool trenneAdresse(const std::string& text, std::string& host, unsigned short& port) {
    const std::size_t doppelpunkt = text.rfind(':');
    if (doppelpunkt == std::string::npos || doppelpunkt == 0) return false;
    const std::string zahl = text.substr(doppelpunkt + 1);
    if (zahl.empty() || zahl.size() > 5 ||
        zahl.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const long wert = std::stol(zahl);
    if (wert < 1 || wert > 65535) return false;
    host = text.substr(0, doppelpunkt);
    // An IPv6 address comes in brackets, as in a URL.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    port = static_cast<unsigned short>(wert);
    return !host.empty();
}

struct Gast::Innen {
    asio::io_context io;
    asio::ip::tcp::resolver aufloeser{io};
    asio::steady_timer wecker{io};
    std::shared_ptr<Leitung> leitung;
    std::string host, dienst, code, platzZeichen, grund;
    Wiederholung wiederholung;
    GastZustand zustand = GastZustand::verbindet;
    int maschine = keineMaschine;
    bool zuschauen = false;
    bool warSchonDa = false;  // welcomed once: a lost connection is tried again
    // Start of the present outage; failed retries do not move it.
    Uhr::time_point verlorenSeit;
    std::deque<json> ankunft;

    ~Innen() {
        zustand = GastZustand::aufgegeben;  // no new try from the closing below
        schliesse();
    }
    // The callbacks of the connection let it go; a copy keeps it alive while it closes.
    void schliesse() {
        const auto l = leitung;
        if (l) l->schliesse();
    }
    void verbinde();
    void verbunden(asio::ip::tcp::socket socket);
    void empfange(Lesestand stand, const json& nachricht);
    void verloren(const std::string& warum);
    void gibAuf(const std::string& warum);
};

// The state must be set before closing: schliesse calls back into verloren, which would otherwise
// plan a new try or overwrite the reason.
void Gast::Innen::gibAuf(const std::string& warum) {
    zustand = GastZustand::aufgegeben;
    grund = warum;
    schliesse();
}

void Gast::Innen::verloren(const std::string& warum) {
    leitung.reset();
    if (zustand == GastZustand::aufgegeben) return;
    if (!warSchonDa) return gibAuf(warum);
    if (zustand == GastZustand::verbunden) verlorenSeit = Uhr::now();
    zustand = GastZustand::getrennt;
    if (Uhr::now() - verlorenSeit >= wiederholung.aufgebenNach)
        return gibAuf(sprache::uebersetzt("Die Verbindung zum Gastgeber ist verloren"));
    wecker.expires_after(wiederholung.abstand);
    wecker.async_wait([this](const boost::system::error_code& f) {
        if (!f) verbinde();
    });
}

// The name is looked up at once, not in the background: Asio would look it up on a thread
// of its own. An address in digits needs no lookup at all.
void Gast::Innen::verbinde() {
    boost::system::error_code fehler;
    const auto wo = aufloeser.resolve(host, dienst, fehler);
    if (fehler)
        return verloren(sprache::fuelle(sprache::uebersetzt("Rechner %s nicht gefunden (%s)"),
                                        {host, sprache::grund(fehler)}));
    auto socket = std::make_shared<asio::ip::tcp::socket>(io);
    asio::async_connect(
        *socket, wo,
        [this, socket](const boost::system::error_code& f, const asio::ip::tcp::endpoint&) {
            if (f)
                return verloren(sprache::fuelle(sprache::uebersetzt("Kein Netzspiel unter %s (%s)"),
                                                {host + ":" + dienst, sprache::grund(f)}));
            verbunden(std::move(*socket));
        });
}

void Gast::Innen::verbunden(asio::ip::tcp::socket socket) {
    leitung = std::make_shared<Leitung>(std::move(socket), Zugang{code, platzZeichen, {}, nullptr},
                                        groessteNachricht);
    leitung->beginne(
        [this](Lesestand stand, const json& n) { empfange(stand, n); },
        [this]() {
            // A host of the older protocol closes at the opening without a word.
            if (zustand != GastZustand::aufgegeben && leitung && !leitung->versiegelt() &&
                !warSchonDa)
                return gibAuf(alteVersion());
            verloren(leitung && leitung->verstummt()
                         ? sprache::uebersetzt("Der Gastgeber antwortet nicht mehr")
                         : sprache::uebersetzt("Der Gastgeber hat die Verbindung beendet"));
        });
    json gruss = {{"art", "hallo"}, {"code", code}};
    if (!platzZeichen.empty()) gruss["platz"] = platzZeichen;
    if (zuschauen) gruss["zuschauen"] = true;
    leitung->sende(gruss);
    // Watched from the first byte: a host that takes the greeting and then says nothing is
    // as gone as one that closes.
    leitung->halteWach(wiederholung.puls);
}

void Gast::Innen::empfange(Lesestand stand, const json& nachricht) {
    if (stand == Lesestand::alteVersion) return gibAuf(alteVersion());
    if (stand == Lesestand::falscherCode)
        return gibAuf(sprache::fuelle(sprache::uebersetzt("Netzspiel abgelehnt: %s"),
                                      {sprache::uebersetzt("Falscher Code")}));
    if (stand == Lesestand::siegelBruch) return;  // the connection ends and is tried again
    if (stand != Lesestand::nachricht || !nachricht.is_object()) {
        return gibAuf(sprache::uebersetzt("Der Gastgeber sendet Unverstaendliches"));
    }
    const json art = nachricht.value("art", json());
    if (art == "willkommen") {
        const auto m = nachricht.find("maschine");
        const auto p = nachricht.find("platz");
        if (m == nachricht.end() || !m->is_number_unsigned() || p == nachricht.end() ||
            !p->is_string() || p->get_ref<const std::string&>().size() > 64)
            return gibAuf(sprache::uebersetzt("Der Gastgeber sendet Unverstaendliches"));
        maschine = static_cast<int>(std::min<std::uint64_t>(m->get<std::uint64_t>(), 1000000));
        platzZeichen = p->get<std::string>();
        zustand = GastZustand::verbunden;
        warSchonDa = true;
    } else if (art == "abgelehnt" && zustand != GastZustand::verbunden) {
        // Refused at the door: the reason is the host's, the line ours.
        const auto g = nachricht.find("grund");
        const bool text =
            g != nachricht.end() && g->is_string() && g->get_ref<const std::string&>().size() < 200;
        const std::string grund = text ? g->get<std::string>() : std::string(N_("ohne Grund"));
        return gibAuf(sprache::fuelle(sprache::uebersetzt("Netzspiel abgelehnt: %s"),
                                      {sprache::uebersetzt(grund.c_str())}));
    }
    ankunft.push_back(nachricht);
}

Gast::Gast(const std::string& host, unsigned short port, const std::string& code,
           const std::string& platz, Wiederholung wiederholung, bool zuschauen)
    : innen(std::make_unique<Innen>()) {
    innen->zuschauen = zuschauen;
    innen->host = host;
    innen->dienst = std::to_string(port);
    innen->code = code;
    innen->platzZeichen = platz;
    innen->wiederholung = wiederholung;
    // A seat token comes from an earlier game: the host may be on its way back.
    innen->warSchonDa = !platz.empty();
    innen->verlorenSeit = Uhr::now();
    innen->verbinde();
}

// Defined here because unique_ptr needs the complete Innen to delete it.
Gast::~Gast() = default;

void Gast::takt() {
    innen->io.poll();
    // poll stops the context when it runs out of work; without the restart later polls would do
    // nothing.
    innen->io.restart();
}

void Gast::erneuere() {
    if (innen->zustand == GastZustand::verbunden) innen->schliesse();
}

void Gast::sende(const json& anfrage) {
    if (innen->zustand == GastZustand::verbunden && innen->leitung) innen->leitung->sende(anfrage);
}

GastZustand Gast::zustand() const {
    return innen->zustand;
}
const std::string& Gast::grund() const {
    return innen->grund;
}
int Gast::maschine() const {
    return innen->maschine;
}
const std::string& Gast::platz() const {
    return innen->platzZeichen;
}
// Hands out the queue itself. Nothing in this class removes messages, so the reader has to take
// them out.
std::deque<json>& Gast::ankunft() {
    return innen->ankunft;
}

}  // namespace net
