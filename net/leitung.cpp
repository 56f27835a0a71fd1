/*
 * Carries one connection through two chains of asynchronous calls. lies reads a piece, hands each
 * finished frame to empfang and starts the next read; schreib writes the queue one frame at a
 * time. Both chains hold a shared_ptr to the Leitung, so it must be owned by one before beginne or
 * sende is called. Closing and errors both end in beende.
 */
#include "net/leitung.h"

namespace net {

Leitung::Leitung(asio::ip::tcp::socket s, std::size_t grenze)
    : socket(std::move(s)), leser(grenze) {
    asio::error_code fehler;
    // Kept now, since a closed socket can no longer name its peer.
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
        // A handler may still arrive after closing.
        if (!selbst->istOffen) return;
        if (fehler) return selbst->beende();
        selbst->leser.fuettere(selbst->puffer.data(), anzahl);
        nlohmann::json nachricht;
        for (;;) {
            const Lesestand stand = selbst->leser.naechste(nachricht);
            if (stand == Lesestand::unvollstaendig) break;
            selbst->empfang(stand, nachricht);
            // The receiver may have closed the connection in the callback.
            if (!selbst->istOffen) return;
            // A frame that cannot be skipped ends the reading; its owner closes.
            if (stand == Lesestand::leer || stand == Lesestand::zuGross) return;
        }
        selbst->lies();
    });
}

void Leitung::sende(const nlohmann::json& nachricht) {
    if (!istOffen || schliessen) return;
    warteschlange.push_back(rahmen(nachricht));
    // A write already running picks up the new frame itself; two at once could mix their bytes.
    if (!schreibt) schreib();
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
                          // Removed only now: async_write reads from this string until it is done.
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
    // Set before the callback, so a schliesse called from it returns at once.
    istOffen = false;
    asio::error_code fehler;
    socket.close(fehler);
    warteschlange.clear();
    Ende e = std::move(ende);
    ende = nullptr;
    if (e) e();
}

}  // namespace net
