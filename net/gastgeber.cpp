/*
 * Accepts connections for a network game and carries messages between them and tisch. nimm wraps
 * each socket in a Leitung, held by an Anschluss, whose two callbacks lead to empfange and
 * getrennt. A connection without a machine number goes through begruesse; later messages go to
 * tisch.bearbeite, and verteile hands out what tisch has left. Handlers run only inside the poll
 * in takt, so the state in Innen has no locks. Closing a Leitung calls getrennt at once, which
 * merely marks the Anschluss tot; takt removes it after the poll, so loops over anschluesse stay
 * valid.
 */
#include "net/gastgeber.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "net/leitung.h"
#include "sprache/grund.h"
#include "sprache/sprache.h"

namespace net {

using nlohmann::json;
using Uhr = std::chrono::steady_clock;

namespace {

// One accepted connection: unknown until its greeting names a machine.
struct Anschluss {
    std::shared_ptr<Leitung> leitung;
    // Runs from acceptance until begruesse has given a machine number, or until the connection
    // ends.
    asio::steady_timer frist;
    int maschine = keineMaschine;
    bool tot = false;         // closed; removed after the poll that closed it
    bool abgewiesen = false;  // its refusal is on the way: nothing more is read

    Anschluss(std::shared_ptr<Leitung> l, asio::io_context& io)
        : leitung(std::move(l)), frist(io) {}
};

}  // namespace

struct Gastgeber::Innen {
    // Declared first and so destroyed last: the acceptor and the connections' timers and sockets
    // refer to it.
    asio::io_context io;
    asio::ip::tcp::acceptor annahme{io};
    Tisch tisch;
    Grenzen grenzen;
    std::vector<std::shared_ptr<Anschluss>> anschluesse;
    std::map<std::string, std::deque<Uhr::time_point>> falscheCodes;  // by address
    std::deque<json> eigene;
    std::shared_ptr<const Seite> seite;
    std::function<void(const Tisch&)> sichere;
    std::uint64_t gesichert = 0;     // the Tisch's running number at the last save
    std::size_t meisteWartende = 0;  // of the connections gone

    Innen(const std::string& code, std::uint32_t saat, Grenzen g) : tisch(code, saat), grenzen(g) {}
    ~Innen() {
        // schliesse calls back into getrennt, which may use tisch and run verteile. That works
        // here because the members still live in the destructor's body.
        for (auto& a : anschluesse) a->leitung->schliesse();
    }

    void nimmAn();
    void nimm(asio::ip::tcp::socket socket);
    void empfange(Anschluss& a, Lesestand stand, const json& nachricht);
    void begruesse(Anschluss& a, Lesestand stand, const json& gruss);
    void getrennt(Anschluss& a);
    void verteile();
    bool gesperrt(const std::string& adresse);
    void merkeFalschenCode(const std::string& adresse);
    void machePlatz(const asio::ip::address& adresse);
    void lehneAb(Anschluss& a, const std::string& grund);
    Einlass einlass(const siegel::Eroeffnung& e, const std::string& adresse);
    int offene() const;
    int zaehle(const std::function<bool(const Anschluss&)>& welche) const;
};

int Gastgeber::Innen::zaehle(const std::function<bool(const Anschluss&)>& welche) const {
    // Connections marked tot stay in the list until takt clears it, so they are left out of the
    // count.
    return static_cast<int>(std::count_if(anschluesse.begin(), anschluesse.end(),
                                          [&](const auto& a) { return !a->tot && welche(*a); }));
}

int Gastgeber::Innen::offene() const {
    return zaehle([](const Anschluss&) { return true; });
}

// Room for one more greeting from adresse: the oldest greeting beyond a limit goes.
void Gastgeber::Innen::machePlatz(const asio::ip::address& adresse) {
    // Refused connections and browsers waiting for a file have no machine number either, so they
    // count as greetings too.
    const auto gruesst = [](const Anschluss& a) { return a.maschine == keineMaschine; };
    const auto vonDort = [&](const Anschluss& a) {
        return gruesst(a) && a.leitung->adresse() == adresse;
    };
    // The address's own limit comes first, since what it closes also lowers the overall count.
    // With gruesseJeAdresse at 4 and four greetings open from one address, 4 >= 4 closes the
    // oldest; three remain and the new one makes four.
    const std::pair<std::function<bool(const Anschluss&)>, int> grenzenDerGruesse[] = {
        {vonDort, grenzen.gruesseJeAdresse}, {gruesst, grenzen.gruesse}};
    for (const auto& [welche, hoechstens] : grenzenDerGruesse) {
        // Closing one marks it tot at once; the bound keeps a limit of 0 from looping.
        for (std::size_t i = 0; i < anschluesse.size() && zaehle(welche) >= std::max(hoechstens, 1);
             ++i) {
            // New connections are appended, so the lowest index is the oldest.
            Anschluss& alt = *anschluesse[i];
            if (!alt.tot && welche(alt)) alt.leitung->schliesse();
        }
    }
}

// Forgets wrong codes older than the window; an address with too many in it is shut out.
bool Gastgeber::Innen::gesperrt(const std::string& adresse) {
    const Uhr::time_point grenze = Uhr::now() - grenzen.codeFenster;
    // Sweeps the whole map, not just adresse, so that addresses that have gone quiet do not pile
    // up. Times are appended in order, so the front is the oldest. With a limit of 3 in 60 s and
    // wrong codes at 0, 20 and 50 s, the address is shut out at 55 s; at 61 s the first has been
    // dropped, two are left, and it may try again.
    for (auto it = falscheCodes.begin(); it != falscheCodes.end();) {
        auto& zeiten = it->second;
        while (!zeiten.empty() && zeiten.front() < grenze) zeiten.pop_front();
        it = zeiten.empty() ? falscheCodes.erase(it) : std::next(it);
    }
    const auto it = falscheCodes.find(adresse);
    return it != falscheCodes.end() && static_cast<int>(it->second.size()) >= grenzen.falscheCodes;
}

// Keeps just the newest falscheCodes times, which is enough for gesperrt to decide and bounds the
// memory for one address.
void Gastgeber::Innen::merkeFalschenCode(const std::string& adresse) {
    auto& zeiten = falscheCodes[adresse];
    zeiten.push_back(Uhr::now());
    while (static_cast<int>(zeiten.size()) > grenzen.falscheCodes) zeiten.pop_front();
}

void Gastgeber::Innen::nimmAn() {
    annahme.async_accept(
        [this](const boost::system::error_code& fehler, asio::ip::tcp::socket socket) {
            // An aborted accept means that the acceptor was closed, so no further one is started.
            // After another error the attempt is dropped and accepting goes on.
            if (fehler == asio::error::operation_aborted) return;
            if (!fehler) nimm(std::move(socket));
            nimmAn();
        });
}

void Gastgeber::Innen::nimm(asio::ip::tcp::socket socket) {
    boost::system::error_code f;
    // The peer may be gone already; with the error code the call does not throw and the address is
    // merely unspecified.
    const asio::ip::tcp::endpoint gegenueber = socket.remote_endpoint(f);
    Zugang zugang;
    zugang.waehle = [this, adresse = gegenueber.address().to_string()](
                        const siegel::Eroeffnung& e) { return einlass(e, adresse); };
    // Copied per connection: one accepted before bieteSeite keeps having no page.
    zugang.seite = seite;
    auto leitung = std::make_shared<Leitung>(std::move(socket), std::move(zugang), groessterGruss,
                                             grenzen.warteschlange);
    // Before the new connection joins the list, or it would count against its own limit.
    machePlatz(leitung->adresse());
    anschluesse.push_back(std::make_shared<Anschluss>(leitung, io));
    // The callbacks are held by the Leitung, which the Anschluss owns; a strong pointer in them
    // would keep both alive for good.
    const std::weak_ptr<Anschluss> a = anschluesse.back();
    // Counted from acceptance and not renewed by arriving bytes, so a greeting sent in drips gains
    // no time. The handler also looks at maschine, because an expiry that is already queued can no
    // longer be cancelled.
    anschluesse.back()->frist.expires_after(grenzen.grussFrist);
    anschluesse.back()->frist.async_wait([a](const boost::system::error_code& f) {
        const auto da = a.lock();
        // A browser's file may take longer than a request: its answer is already on the way.
        if (!f && da && da->maschine == keineMaschine && !da->leitung->antwortet())
            da->leitung->schliesse();
    });
    leitung->beginne(
        [this, a](Lesestand stand, const json& n) {
            if (const auto da = a.lock()) empfange(*da, stand, n);
        },
        [this, a]() {
            if (const auto da = a.lock()) getrennt(*da);
        });
}

// A seat token names its machine by a hash; an opening by code from an address shut out is
// refused before the exchange, so that it tries no code.
Einlass Gastgeber::Innen::einlass(const siegel::Eroeffnung& e, const std::string& adresse) {
    // An Einlass with an empty first part is a refusal, and Leitung sends its second part to the
    // peer. Openings with 'P' are matched against each seat token and do not ask gesperrt, so a
    // known machine gets back in from an address that is shut out.
    if (e.art == 'P') {
        for (const std::string& platz : tisch.plaetze()) {
            if (siegel::nennt(e, platz)) return {platz, ""};
        }
        // A game of this code goes on only from the host's save, which knows its tokens.
        return {"", tisch.partie().gestartet() ? N_("Das Spiel hat schon begonnen")
                                               : N_("Dieser Platz gehoert zu keinem Spiel hier")};
    }
    if (gesperrt(adresse)) return {"", N_("Zu viele falsche Codes, spaeter wieder")};
    return {siegel::codePasswort(tisch.code()), ""};
}

void Gastgeber::Innen::lehneAb(Anschluss& a, const std::string& grund) {
    // Set first, so that empfange ignores whatever still arrives while the refusal is going out.
    // sende has to precede schliesseNachSenden, after which Leitung drops new messages.
    a.abgewiesen = true;
    a.leitung->sende({{"art", "abgelehnt"}, {"grund", grund}});
    a.leitung->schliesseNachSenden();
}

void Gastgeber::Innen::begruesse(Anschluss& a, Lesestand stand, const json& gruss) {
    const std::string adresse = a.leitung->adresse().to_string();
    // The first sealed frame did not open: another code (a seat token's exchange is no guess).
    if (stand == Lesestand::falscherCode && !a.leitung->mitPlatz()) merkeFalschenCode(adresse);
    if (stand == Lesestand::keinJson) return lehneAb(a, N_("Keine JSON-Nachricht"));
    // Wrong codes, broken seals and empty or oversized frames end here without an answer.
    if (stand != Lesestand::nachricht) return a.leitung->schliesse();
    const bool platz = tisch.bringtPlatz(gruss);
    // Asked again although einlass has asked: of several exchanges begun side by side from one
    // address, the others may have used up its wrong codes since.
    if (!platz && gesperrt(adresse))
        return lehneAb(a, N_("Zu viele falsche Codes, spaeter wieder"));
    const auto begruesst = [](const Anschluss& x) { return x.maschine != keineMaschine; };
    // This connection has no number yet and is not in the count: with verbindungen at 8, the ninth
    // finds 8 >= 8 and is refused. A seat token skips the limit, as its old connection may still
    // hold one of the places.
    if (!platz && zaehle(begruesst) >= grenzen.verbindungen)
        return lehneAb(a, N_("Das Spiel ist voll"));
    const Begruessung b = tisch.begruesse(gruss, a.leitung->browser());
    if (b.maschine == keineMaschine) {
        if (b.grund == "Falscher Code") merkeFalschenCode(adresse);
        return lehneAb(a, b.grund);
    }
    // A machine that comes back while its old connection still seems open: the new one holds.
    for (auto& alt : anschluesse) {
        if (alt.get() == &a || alt->maschine != b.maschine) continue;
        // Cleared before closing, so that getrennt returns early and tisch is not told that the
        // machine has left just as it comes back.
        alt->maschine = keineMaschine;
        alt->leitung->schliesse();
    }
    // From here on verteile finds this connection under its number; empfange calls it next, so
    // what tisch has left for the machine goes out at once.
    a.maschine = b.maschine;
    a.frist.cancel();
    // The small limit for greetings held until now, bounding what a caller without a seat could
    // make the host buffer.
    a.leitung->setzeGrenze(groessteNachricht);
    a.leitung->halteWach(grenzen.puls);
}

void Gastgeber::Innen::empfange(Anschluss& a, Lesestand stand, const json& nachricht) {
    if (a.abgewiesen) return;
    if (a.maschine == keineMaschine) {
        begruesse(a, stand, nachricht);
    } else if (stand == Lesestand::siegelBruch) {
        // Leitung closes by itself after this callback, and getrennt then tells tisch.
        return;  // the connection ends; nothing of it is played
    } else if (stand == Lesestand::leer || stand == Lesestand::zuGross) {
        // Leitung stops reading after such a frame, so the connection has to be ended from here.
        lehneAb(a, stand == Lesestand::leer ? N_("Leere Nachricht")
                                            : N_("Nachricht groesser als 64 KiB"));
    } else {
        tisch.bearbeite(a.maschine, nachricht);  // a text that is no JSON is refused there
    }
    verteile();
    // Asked after verteile: the last refusal must be in the queue before schliesseNachSenden, or
    // it would be dropped.
    if (a.maschine != keineMaschine && tisch.sollGetrenntWerden(a.maschine)) {
        a.abgewiesen = true;  // what it sends after the last refusal is not played
        a.leitung->schliesseNachSenden();
    }
}

void Gastgeber::Innen::getrennt(Anschluss& a) {
    a.tot = true;
    // Kept here because takt will remove the Anschluss together with its own figure.
    meisteWartende = std::max(meisteWartende, a.leitung->hoechstensGewartet());
    a.frist.cancel();
    if (a.maschine == keineMaschine) return;
    // tisch needs the number, so it is cleared only afterwards; clearing it before verteile keeps
    // the news of the departure from being addressed to the closed connection.
    tisch.getrennt(a.maschine);
    a.maschine = keineMaschine;
    verteile();
}

void Gastgeber::Innen::verteile() {
    // One save covers all events since the last: from number 12 to 15, sichere runs once. The
    // number is taken over even without sichere, so setting it later triggers no save until
    // something new happens.
    if (sichere && tisch.ereignisNummer() != gesichert) sichere(tisch);
    gesichert = tisch.ereignisNummer();
    for (Ausgang& aus : tisch.nimmAusgaenge()) {
        // A message for all goes to eigene and to each greeted connection, one for the host to
        // eigene alone, and one for another machine to the connection with its number. If that
        // machine has no connection, the message is dropped.
        if (aus.an == alleMaschinen || aus.an == gastgeberMaschine) eigene.push_back(aus.nachricht);
        if (aus.an == gastgeberMaschine) continue;
        for (auto& a : anschluesse) {
            if (a->maschine != keineMaschine && (aus.an == alleMaschinen || aus.an == a->maschine))
                a->leitung->sende(aus.nachricht);
        }
    }
}

std::unique_ptr<Gastgeber> Gastgeber::oeffne(unsigned short port, const std::string& code,
                                             std::uint32_t saat, std::string& fehler,
                                             const std::string& adresse, Grenzen grenzen) {
    auto innen = std::make_unique<Innen>(code, saat, grenzen);
    boost::system::error_code f;
    // Each step below runs only while f is clear, so f keeps the first failure, a malformed
    // adresse included, and that is the reason put into fehler.
    const asio::ip::address wo = asio::ip::make_address(adresse, f);
    const asio::ip::tcp::endpoint ende(wo, port);
    if (!f) innen->annahme.open(ende.protocol(), f);
    // Lets a restarted host bind the port while connections of the previous run linger in
    // TIME_WAIT.
    if (!f) innen->annahme.set_option(asio::ip::tcp::acceptor::reuse_address(true), f);
    if (!f) innen->annahme.bind(ende, f);
    if (!f) innen->annahme.listen(asio::socket_base::max_listen_connections, f);
    if (f) {
        fehler = sprache::fuelle(
            sprache::uebersetzt("Netzspiel: Port %s laesst sich nicht oeffnen (%s)"),
            {std::to_string(port), sprache::grund(f)});
        return nullptr;
    }
    innen->nimmAn();
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<Gastgeber>(new Gastgeber(std::move(innen)));
}

Gastgeber::Gastgeber(std::unique_ptr<Innen> i) : innen(std::move(i)) {}
// Defaulted here, where Innen is complete, as the unique_ptr needs to delete it.
Gastgeber::~Gastgeber() = default;

unsigned short Gastgeber::port() const {
    boost::system::error_code f;
    // Asked of the acceptor, so a port chosen by the system (0 in oeffne) is reported as the real
    // one. On failure the result is 0.
    return innen->annahme.local_endpoint(f).port();
}

bool Gastgeber::ipv6() const {
    boost::system::error_code f;
    return innen->annahme.local_endpoint(f).address().is_v6();
}

const Tisch& Gastgeber::tisch() const {
    return innen->tisch;
}

std::string offenZeile(const std::string& port, const std::string& code) {
    return sprache::fuelle(sprache::uebersetzt("Netzspiel offen: Port %s, Code %s"), {port, code});
}

std::string Gastgeber::offenText() const {
    return offenZeile(std::to_string(port()), innen->tisch.code());
}

void Gastgeber::bieteSeite(std::shared_ptr<const Seite> s) {
    innen->seite = std::move(s);
}

std::string Gastgeber::browserText() const {
    if (!innen->seite) return "";
    boost::system::error_code f;
    const asio::ip::address wo = innen->annahme.local_endpoint(f).address();
    // A host open on every address is bound to a wildcard that no browser can call, so
    // eigeneAdresse stands in; a loopback address is shown as it is. The code follows '#', a part
    // of the address that browsers do not send with the request.
    const std::string adresse = wo.is_loopback() ? wo.to_string() : eigeneAdresse();
    return sprache::fuelle(
        sprache::uebersetzt("Im Browser: %s"),
        {"http://" + adresse + ":" + std::to_string(port()) + "/#" + innen->tisch.code()});
}

int Gastgeber::verbindungen() const {
    return innen->offene();
}

std::size_t Gastgeber::meisteWartende() const {
    // Starts from the largest figure of the connections gone, then compares those still listed.
    std::size_t meiste = innen->meisteWartende;
    for (const auto& a : innen->anschluesse)
        meiste = std::max(meiste, a->leitung->hoechstensGewartet());
    return meiste;
}

void Gastgeber::takt() {
    // poll runs what is ready and does not wait. If it runs out of work the context counts as
    // stopped, and without restart later polls would do nothing.
    innen->io.poll();
    innen->io.restart();
    auto& liste = innen->anschluesse;
    // Only now, with no handler running that might still hold a reference into the list.
    liste.erase(std::remove_if(liste.begin(), liste.end(), [](const auto& a) { return a->tot; }),
                liste.end());
    innen->verteile();
}

bool Gastgeber::fahreFort(const logic::SpielStand& stand, const Sitze& sitze,
                          const std::vector<std::string>& plaetze, int augen) {
    return innen->tisch.fahreFort(stand, sitze, plaetze, augen);
}

void Gastgeber::sichereVorDemSenden(std::function<void(const Tisch&)> sichere) {
    innen->sichere = std::move(sichere);
}

void Gastgeber::anfrage(const json& a) {
    innen->tisch.bearbeite(gastgeberMaschine, a);
    // At once, so that the outcome is in eigene when this returns and the host's own game need not
    // wait for the next takt.
    innen->verteile();
}

std::deque<json>& Gastgeber::eigene() {
    return innen->eigene;
}

}  // namespace net
