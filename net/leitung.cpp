/*
 * Carries one connection between raw bytes and sealed JSON messages, for the host as for a joining
 * machine. lies collects bytes in roh until tausche has finished the key exchange; versiegle then
 * switches to leser, and oeffne turns each frame into a message for empfang. On the host the first
 * byte may instead start an HTTP request, answered with a file or turned into a WebSocket that
 * carries the same exchange. Writing goes through one queue, emptied by schreib one entry at a
 * time. The asynchronous handlers hold a shared_ptr to the Leitung, so a shared_ptr must own it
 * before beginne.
 */
#include "net/leitung.h"

#include <algorithm>

#include "sprache/sprache.h"

namespace net {

const char* const neuereVersion = N_("Der Gastgeber hat eine neuere Version von brettspiel");

using Uhr = std::chrono::steady_clock;

namespace {

bool istPuls(const nlohmann::json& n) {
    // A message with further fields is no pulse, even with this art. The json default lets an art
    // that is not a string compare unequal instead of throwing.
    return n.is_object() && n.size() == 1 && n.value("art", nlohmann::json()) == "puls";
}

}  // namespace

Leitung::Leitung(asio::ip::tcp::socket s, Zugang z, std::size_t grenze, std::size_t warteGrenze)
    : socket(std::move(s)),
      zugang(std::move(z)),
      leser(grenze + siegel::siegelBytes()),
      warteGrenze(warteGrenze),
      wecker(socket.get_executor()) {
    // Kept from the start, because the socket can no longer tell it once it is closed or moved
    // into the WebSocket.
    boost::system::error_code fehler;
    const auto ende = socket.remote_endpoint(fehler);
    if (!fehler) gegenueber = ende.address();
    socket.set_option(asio::ip::tcp::no_delay(true), fehler);  // events are small and urgent
}

void Leitung::beginne(Empfang e, Ende n) {
    empfang = std::move(e);
    ende = std::move(n);
    // Without waehle this is the joining side, which speaks first; the host waits for the opening.
    if (!zugang.waehle) {
        beitritt = std::make_unique<siegel::Beitritt>(zugang.code, zugang.platz);
        schreibeRoh(beitritt->eroeffnung());
    }
    lies();
}

void Leitung::setzeGrenze(std::size_t grenze) {
    leser.setzeGrenze(grenze + siegel::siegelBytes());
    if (ws) ws->setzeGrenze(nachrichtGrenze());
}

std::size_t Leitung::nachrichtGrenze() const {
    // A WebSocket message has to hold a whole frame with its length in front, and at least a
    // greeting's worth of bytes.
    return std::max(leser.hoechstens(), groessterGruss) + laengenBytes;
}

// False asks for more bytes. True means that the exchange is over, which may also be a refusal or
// a close, so lies checks versiegelt as well.
bool Leitung::tausche() {
    if (roh.size() < sizeof siegel::kennung) return false;
    return zugang.waehle ? tauscheAlsGastgeber() : tauscheAlsGast();
}

// A host of the older protocol answers with a plain frame or closes; anything else that is
// not the answer ends the connection.
bool Leitung::tauscheAlsGast() {
    if (roh.compare(0, 4, siegel::kennung, 4) != 0) {
        empfang(Lesestand::alteVersion, nullptr);
        schliesse();
        return true;
    }
    if (roh.size() < 6) return false;
    if (roh[4] == 'A') {
        // Through unsigned char, since a plain char may be negative: 0xC8 has to mean 200, for 206
        // bytes in all, and not -56. The refusal is passed on in the same form as a sealed one, so
        // the owner handles both alike.
        const std::size_t laenge = static_cast<unsigned char>(roh[5]);
        if (roh.size() < 6 + laenge) return false;
        empfang(Lesestand::nachricht, {{"art", "abgelehnt"}, {"grund", roh.substr(6, laenge)}});
        schliesse();
        return true;
    }
    siegel::Schluessel schluessel;
    if (roh.size() < 5 + siegel::punktBytes) return false;
    if (roh[4] != 'Y' || !beitritt->schliesse(roh.substr(5, siegel::punktBytes), schluessel)) {
        empfang(Lesestand::siegelBruch, nullptr);
        schliesse();
        return true;
    }
    // What follows the answer already belongs to sealed frames; versiegle hands it to leser.
    roh.erase(0, 5 + siegel::punktBytes);
    versiegle(schluessel);
    return true;
}

// An older program's greeting (a length and JSON) is told in its own form why it is not let
// in.
bool Leitung::tauscheAlsGastgeber() {
    if (roh.compare(0, 4, siegel::kennung, 4) != 0) {
        // A fresh Leser reads roh from its beginning on each call, as roh keeps its bytes until
        // the greeting is complete.
        Leser alt(groessterGruss);
        alt.fuettere(roh.data(), roh.size());
        nlohmann::json gruss;
        const Lesestand stand = alt.naechste(gruss);
        if (stand == Lesestand::unvollstaendig) return false;
        if (stand == Lesestand::nachricht && gruss.is_object() &&
            gruss.value("art", "") == "hallo") {
            // Written raw, because sende would hold it back for a seal that never comes.
            schreibeRoh(rahmen({{"art", "abgelehnt"}, {"grund", neuereVersion}}));
            roh.clear();
            schliesseNachSenden();
        } else {
            schliesse();
        }
        return true;
    }
    if (roh.size() < siegel::eroeffnungBytes) return false;
    siegel::Eroeffnung e;
    if (!e.aus(roh.substr(0, siegel::eroeffnungBytes))) {
        schliesse();
        return true;
    }
    roh.erase(0, siegel::eroeffnungBytes);
    platzEroeffnung = e.art == 'P';
    const Einlass einlass = zugang.waehle(e);
    std::string antwort;
    siegel::Schluessel schluessel;
    // An empty password is the refusal of waehle; its reason goes out unsealed, as no key exists.
    if (einlass.passwort.empty()) {
        schreibeRoh(siegel::ablehnung(einlass.grund));
        schliesseNachSenden();
    } else if (!siegel::antworte(e, einlass.passwort, antwort, schluessel)) {
        schliesse();
    } else {
        // The answer goes before versiegle, which may send held messages at once: the peer needs
        // the answer to open them.
        schreibeRoh(antwort);
        versiegle(schluessel);
        // The first sealed frame at once: a joining machine with another code learns it here.
        sende({{"art", "puls"}});
    }
    return true;
}

// An HTTP request's first byte is enough; it has bounds of its own, larger than a greeting's.
bool Leitung::nimmAnfrage() {
    // Once ws is set the bytes are those of the exchange inside the WebSocket and are not looked
    // at as HTTP again.
    if (!zugang.waehle || ws || roh.empty() || !istHttp(static_cast<unsigned char>(roh[0])))
        return false;
    anfrage = std::make_unique<Anfrage>(zugang.seite);
    std::string bisher;
    // Leaves roh empty, so that an exchange after an upgrade does not begin with the request's
    // bytes.
    bisher.swap(roh);
    frage(bisher.data(), bisher.size());
    return true;
}

// The answer may be a large file: it is not held to the queue's cap, which is for a game's
// messages; the host counts the connection as one in its greeting until the answer is out.
void Leitung::frage(const char* daten, std::size_t anzahl) {
    if (!anfrage->fuettere(daten, anzahl)) return lies();
    if (schliessen) return;
    if (anfrage->webSocket()) return werdeWebSocket();
    // This bypasses schreibeRoh and must do its counting, because schreib subtracts the size of
    // each entry it has sent.
    warteBytes += anfrage->antwort().size();
    meisteBytes = std::max(meisteBytes, warteBytes);
    warteschlange.push_back(anfrage->antwort());
    if (!schreibt) schreib();
    schliesseNachSenden();
}

// Reading goes on once the upgrade's answer is out: the bytes that follow are the exchange's.
void Leitung::werdeWebSocket() {
    // From here on reading and writing go through ws, as socket has been moved from. anfrage stays
    // until the upgrade is answered, since nimmAn uses it; it has to go before lies, which would
    // otherwise pass the new bytes to frage.
    ws = std::make_unique<WebSocket>(std::move(socket), nachrichtGrenze());
    auto selbst = shared_from_this();
    ws->nimmAn(*anfrage, [selbst](const boost::system::error_code& fehler, std::size_t) {
        if (!selbst->istOffen) return;
        if (fehler) return selbst->schliesse();
        selbst->anfrage.reset();
        selbst->lies();
    });
}

void Leitung::versiegle(const siegel::Schluessel& schluessel) {
    // Must exist before the loop below: without it sende would only put the held messages back
    // into vorSiegel. They go out in the order in which they were given.
    aus = std::make_unique<siegel::Siegel>(schluessel);
    leser.fuettere(roh.data(), roh.size());
    roh.clear();
    std::deque<nlohmann::json> warten;
    warten.swap(vorSiegel);
    for (const nlohmann::json& n : warten) sende(n);
}

Lesestand Leitung::oeffne(const std::string& koerper, nlohmann::json& nachricht) {
    std::string klar;
    // If the very first frame does not open, the two sides hold different keys, hence different
    // codes. Once one has opened, a failure means a damaged frame.
    if (!aus->oeffne(koerper, klar))
        return ersterRahmen ? Lesestand::falscherCode : Lesestand::siegelBruch;
    ersterRahmen = false;
    // Parses without exceptions; broken text gives a discarded value and keinJson, which does not
    // end the connection here.
    nachricht = nlohmann::json::parse(klar, nullptr, false);
    return nachricht.is_discarded() ? Lesestand::keinJson : Lesestand::nachricht;
}

void Leitung::lies() {
    auto selbst = shared_from_this();
    auto gelesen = [selbst](const boost::system::error_code& fehler, std::size_t anzahl) {
        // A read that had finished before the close still reports here and must not reach the
        // owner.
        if (!selbst->istOffen) return;
        if (fehler) return selbst->beende();
        // Bytes of an unfinished frame count as a sign of life too, so a long message on a slow
        // line does not look like silence.
        selbst->letzteBytes = Uhr::now();
        if (selbst->anfrage) return selbst->frage(selbst->puffer.data(), anzahl);
        if (!selbst->versiegelt()) {
            selbst->roh.append(selbst->puffer.data(), anzahl);
            if (selbst->nimmAnfrage()) return;
            // The exchange's bytes are few; a peer that sends more before it is done is cut off.
            if (selbst->roh.size() > groessterGruss + laengenBytes) return selbst->schliesse();
            if (!selbst->tausche() || !selbst->versiegelt()) {
                // After a refusal the connection stays open until the answer is out, and reading
                // goes on so that the peer's close is noticed.
                if (selbst->istOffen) selbst->lies();
                return;
            }
        } else {
            selbst->leser.fuettere(selbst->puffer.data(), anzahl);
        }
        nlohmann::json nachricht;
        // One read can bring several frames or a piece of one, so frames are taken until leser has
        // no complete one left; the rest waits there for the next read.
        for (;;) {
            std::string koerper;
            Lesestand stand = selbst->leser.naechsterRahmen(koerper);
            if (stand == Lesestand::unvollstaendig) break;
            if (stand == Lesestand::nachricht) stand = selbst->oeffne(koerper, nachricht);
            if (stand == Lesestand::falscherCode || stand == Lesestand::siegelBruch) {
                selbst->empfang(stand, nullptr);
                return selbst->schliesse();
            }
            // Before halteWach a pulse is passed on like any message, so a joining side sees the
            // host's first one and knows that its code fits.
            if (selbst->wach && stand == Lesestand::nachricht && istPuls(nachricht)) continue;
            selbst->empfang(stand, nachricht);
            // The owner may have closed the connection inside the callback; remaining frames are
            // then left unread.
            if (!selbst->istOffen) return;
            // A frame that cannot be skipped ends the reading; its owner closes.
            if (stand == Lesestand::leer || stand == Lesestand::zuGross) return;
        }
        selbst->lies();
    };
    if (ws) return ws->lies(asio::buffer(puffer), gelesen);
    socket.async_read_some(asio::buffer(puffer), gelesen);
}

void Leitung::sende(const nlohmann::json& nachricht) {
    if (!istOffen || schliessen) return;
    if (!versiegelt()) {
        // Held until versiegle, so the owner can send before the exchange is done.
        vorSiegel.push_back(nachricht);
        return;
    }
    schreibeRoh(aus->versiegle(nachricht.dump()));
}

void Leitung::schreibeRoh(std::string bytes) {
    if (!istOffen || schliessen) return;
    // With a limit of 1000 and 900 bytes waiting, 100 more still fit, while 200 more would make
    // 1100 and end the connection.
    if (warteBytes + bytes.size() > warteGrenze) {
        // Closed on the next poll, not inside the caller's round of sending: the owner's
        // answer to a closed connection must not overtake what that round still sends.
        schliessen = true;
        auto selbst = shared_from_this();
        // The timer's executor is used because socket may have been moved into ws.
        asio::post(wecker.get_executor(), [selbst]() { selbst->schliesse(); });
        return;
    }
    warteBytes += bytes.size();
    meisteBytes = std::max(meisteBytes, warteBytes);
    // Appending to a std::deque leaves the front string in place, which the running write still
    // points into.
    warteschlange.push_back(std::move(bytes));
    if (!schreibt) schreib();
}

void Leitung::halteWach(Puls p) {
    puls = p;
    wach = true;
    // Silence counts from here, not from whatever arrived earlier.
    letzteBytes = Uhr::now();
    wache();
}

void Leitung::wache() {
    wecker.expires_after(puls.abstand);
    auto selbst = shared_from_this();
    wecker.async_wait([selbst](const boost::system::error_code& fehler) {
        if (fehler || !selbst->istOffen) return;
        // Checked once per abstand, so the close comes at the first tick at or after stille: with
        // 2 s and 5 s, a peer silent from the start is closed at 6 s.
        if (Uhr::now() - selbst->letzteBytes >= selbst->puls.stille) {
            // Set before schliesse, which calls ende at once, so that it already holds there.
            selbst->stumm = true;
            return selbst->schliesse();
        }
        // With entries still waiting a pulse is needless, and for a peer that does not read the
        // pulses would only pile up.
        if (selbst->warteschlange.empty()) selbst->sende({{"art", "puls"}});
        selbst->wache();
    });
}

void Leitung::schreib() {
    if (warteschlange.empty()) {
        // Lets the next schreibeRoh start writing again; a close put off by schliesseNachSenden
        // happens now.
        schreibt = false;
        if (schliessen) schliesse();
        return;
    }
    schreibt = true;
    auto selbst = shared_from_this();
    auto geschrieben = [selbst](const boost::system::error_code& fehler, std::size_t) {
        // beende has emptied the queue by then, so front and pop_front below would have no entry
        // to work on.
        if (!selbst->istOffen) return;
        if (fehler) return selbst->beende();
        // The entry leaves the queue only after it has been sent in full: the write reads from its
        // memory, and until then it counts as waiting.
        selbst->warteBytes -= selbst->warteschlange.front().size();
        selbst->warteschlange.pop_front();
        selbst->schreib();
    };
    if (ws) return ws->schreibe(asio::buffer(warteschlange.front()), geschrieben);
    asio::async_write(socket, asio::buffer(warteschlange.front()), geschrieben);
}

void Leitung::schliesseNachSenden() {
    schliessen = true;
    // With no write under way this closes at once, so ende may run before the call returns.
    if (!schreibt) schliesse();
}

void Leitung::schliesse() {
    if (!istOffen) return;
    boost::system::error_code fehler;
    // The error is ignored: the peer may have gone first, or the socket may have moved into ws.
    socket.shutdown(asio::ip::tcp::socket::shutdown_both, fehler);
    if (ws) ws->schliesse();
    beende();
}

void Leitung::beende() {
    if (!istOffen) return;
    // Cleared first, so that a schliesse called from within ende returns at once.
    istOffen = false;
    boost::system::error_code fehler;
    socket.close(fehler);
    if (ws) ws->schliesse();
    wecker.cancel();
    warteschlange.clear();
    warteBytes = 0;
    // Moved out before the call, so the owner hears of the end once. empfang stays set, because
    // this may be running inside it.
    Ende e = std::move(ende);
    ende = nullptr;
    if (e) e();
}

}  // namespace net
