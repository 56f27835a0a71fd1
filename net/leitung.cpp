#include "net/leitung.h"

#include <algorithm>

namespace net {

using Uhr = std::chrono::steady_clock;

namespace {

bool istPuls(const nlohmann::json& n) {
    return n.is_object() && n.size() == 1 && n.value("art", nlohmann::json()) == "puls";
}

}  // namespace

Leitung::Leitung(asio::ip::tcp::socket s, std::size_t grenze, std::size_t warteGrenze)
    : socket(std::move(s)), leser(grenze), warteGrenze(warteGrenze), wecker(socket.get_executor()) {
    asio::error_code fehler;
    const auto ende = socket.remote_endpoint(fehler);
    if (!fehler) gegenueber = ende.address();
    socket.set_option(asio::ip::tcp::no_delay(true), fehler);  // events are small and urgent
}

void Leitung::beginne(Empfang e, Ende n) {
    empfang = std::move(e);
    ende = std::move(n);
    lies();
}

void Leitung::lies() {
    auto selbst = shared_from_this();
    socket.async_read_some(asio::buffer(puffer), [selbst](const asio::error_code& fehler,
                                                          std::size_t anzahl) {
        if (!selbst->istOffen) return;
        if (fehler) return selbst->beende();
        selbst->letzteBytes = Uhr::now();
        selbst->leser.fuettere(selbst->puffer.data(), anzahl);
        nlohmann::json nachricht;
        for (;;) {
            const Lesestand stand = selbst->leser.naechste(nachricht);
            if (stand == Lesestand::unvollstaendig) break;
            if (selbst->wach && stand == Lesestand::nachricht && istPuls(nachricht)) continue;
            selbst->empfang(stand, nachricht);
            if (!selbst->istOffen) return;
            // A frame that cannot be skipped ends the reading; its owner closes.
            if (stand == Lesestand::leer || stand == Lesestand::zuGross) return;
        }
        selbst->lies();
    });
}

void Leitung::sende(const nlohmann::json& nachricht) {
    if (!istOffen || schliessen) return;
    std::string bytes = rahmen(nachricht);
    if (warteBytes + bytes.size() > warteGrenze) {
        // Closed on the next poll, not inside the caller's round of sending: the owner's
        // answer to a closed connection must not overtake what that round still sends.
        schliessen = true;
        auto selbst = shared_from_this();
        asio::post(socket.get_executor(), [selbst]() { selbst->schliesse(); });
        return;
    }
    warteBytes += bytes.size();
    meisteBytes = std::max(meisteBytes, warteBytes);
    warteschlange.push_back(std::move(bytes));
    if (!schreibt) schreib();
}

void Leitung::halteWach(Puls p) {
    puls = p;
    wach = true;
    letzteBytes = Uhr::now();
    wache();
}

void Leitung::wache() {
    wecker.expires_after(puls.abstand);
    auto selbst = shared_from_this();
    wecker.async_wait([selbst](const asio::error_code& fehler) {
        if (fehler || !selbst->istOffen) return;
        if (Uhr::now() - selbst->letzteBytes >= selbst->puls.stille) {
            selbst->stumm = true;
            return selbst->schliesse();
        }
        if (selbst->warteschlange.empty()) selbst->sende({{"art", "puls"}});
        selbst->wache();
    });
}

void Leitung::schreib() {
    if (warteschlange.empty()) {
        schreibt = false;
        if (schliessen) schliesse();
        return;
    }
    schreibt = true;
    auto selbst = shared_from_this();
    asio::async_write(socket, asio::buffer(warteschlange.front()),
                      [selbst](const asio::error_code& fehler, std::size_t) {
                          if (!selbst->istOffen) return;
                          if (fehler) return selbst->beende();
                          selbst->warteBytes -= selbst->warteschlange.front().size();
                          selbst->warteschlange.pop_front();
                          selbst->schreib();
                      });
}

void Leitung::schliesseNachSenden() {
    schliessen = true;
    if (!schreibt) schliesse();
}

void Leitung::schliesse() {
    if (!istOffen) return;
    asio::error_code fehler;
    socket.shutdown(asio::ip::tcp::socket::shutdown_both, fehler);
    socket.close(fehler);
    beende();
}

void Leitung::beende() {
    if (!istOffen) return;
    istOffen = false;
    asio::error_code fehler;
    socket.close(fehler);
    wecker.cancel();
    warteschlange.clear();
    warteBytes = 0;
    Ende e = std::move(ende);
    ende = nullptr;
    if (e) e();
}

}  // namespace net
