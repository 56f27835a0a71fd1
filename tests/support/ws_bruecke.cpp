/*
 * Carries bytes between plain TCP connections and WebSocket connections on the loopback address.
 * Each accepted connection gets a Paar, which connects to the target, shakes hands and then runs
 * two independent loops, one per direction. A loop starts its next read only after its write has
 * finished. Handlers run inside takt on the caller's thread, so the shared flag stumm needs no
 * lock.
 */
#include "tests/support/ws_bruecke.h"

#include <array>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <string>

namespace testsupport {

namespace websocket = boost::beast::websocket;
using Fehler = boost::system::error_code;

// Has to be owned by a shared_ptr before verbinde is called, because the handlers take
// shared_from_this to keep the pair alive while an operation is pending. stumm refers to the
// bridge's own flag, so a change reaches pairs that already exist.
struct WsBruecke::Paar : std::enable_shared_from_this<Paar> {
    asio::ip::tcp::socket tcp;
    websocket::stream<asio::ip::tcp::socket> ws;
    std::array<char, 4096> puffer{};
    boost::beast::flat_buffer nachricht;
    const bool& stumm;

    Paar(asio::ip::tcp::socket s, asio::io_context& io, const bool& st)
        : tcp(std::move(s)), ws(io), stumm(st) {}

    void verbinde(unsigned short ziel) {
        auto selbst = shared_from_this();
        const asio::ip::tcp::endpoint wo(asio::ip::make_address("127.0.0.1"), ziel);
        ws.next_layer().async_connect(wo, [selbst, ziel](const Fehler& f) {
            if (f) return selbst->schliesse();
            // The decorator edits the upgrade request, so it has to be set before the handshake.
            selbst->ws.set_option(websocket::stream_base::decorator([](websocket::request_type& r) {
                r.set(boost::beast::http::field::sec_websocket_protocol, "binary");
            }));
            selbst->ws.binary(true);
            selbst->ws.async_handshake("127.0.0.1:" + std::to_string(ziel), "/",
                                       [selbst](const Fehler& f) {
                                           if (f) return selbst->schliesse();
                                           selbst->vomGast();
                                           selbst->vomGastgeber();
                                       });
        });
    }

    // Silence holds the bytes back, as a frozen tab would, and goes on once it is over.
    template <typename Weiter>
    void nachDerStille(Weiter weiter) {
        if (!stumm) return weiter();
        auto selbst = shared_from_this();
        // The waiting handler shares ownership of the timer; a timer local to this call would be
        // destroyed on return, which cancels the wait. The flag is looked at again every 20 ms,
        // and meanwhile this direction starts no new read.
        auto warte = std::make_shared<asio::steady_timer>(tcp.get_executor());
        warte->expires_after(std::chrono::milliseconds(20));
        warte->async_wait(
            [selbst, weiter, warte](const Fehler&) { selbst->nachDerStille(weiter); });
    }

    void vomGast() {
        auto selbst = shared_from_this();
        tcp.async_read_some(asio::buffer(puffer), [selbst](const Fehler& f, std::size_t n) {
            if (f) return selbst->schliesse();
            selbst->nachDerStille([selbst, n] {
                // The write uses puffer in place, so the next read may overwrite it only once the
                // write is done. A read yields at most 4096 bytes: 10000 bytes become at least
                // three messages.
                selbst->ws.async_write(asio::buffer(selbst->puffer.data(), n),
                                       [selbst](const Fehler& f, std::size_t) {
                                           if (f) return selbst->schliesse();
                                           selbst->vomGast();
                                       });
            });
        });
    }

    void vomGastgeber() {
        auto selbst = shared_from_this();
        ws.async_read(nachricht, [selbst](const Fehler& f, std::size_t) {
            if (f) return selbst->schliesse();
            selbst->nachDerStille([selbst] {
                asio::async_write(selbst->tcp, selbst->nachricht.data(),
                                  [selbst](const Fehler& f, std::size_t) {
                                      if (f) return selbst->schliesse();
                                      // async_read appends to the buffer; without this the next
                                      // message would be sent on with the previous one in front.
                                      selbst->nachricht.consume(selbst->nachricht.size());
                                      selbst->vomGastgeber();
                                  });
            });
        });
    }

    // Either loop may end up here after the other. The error code overloads do not throw on a
    // socket that is already closed, and closing makes the other loop's pending operations fail.
    void schliesse() {
        Fehler f;
        tcp.close(f);
        ws.next_layer().close(f);
    }
};

WsBruecke::WsBruecke(unsigned short z)
    : annahme(io, {asio::ip::make_address("127.0.0.1"), 0}), ziel(z) {
    nimmAn();
}

WsBruecke::~WsBruecke() {
    for (auto& p : paare) p->schliesse();
}

unsigned short WsBruecke::port() const {
    return annahme.local_endpoint().port();
}

void WsBruecke::nimmAn() {
    annahme.async_accept([this](const Fehler& f, asio::ip::tcp::socket s) {
        // A failed accept ends the chain; otherwise nimmAn arms the next accept itself.
        if (f) return;
        paare.push_back(std::make_shared<Paar>(std::move(s), io, stumm));
        paare.back()->verbinde(ziel);
        nimmAn();
    });
}

void WsBruecke::takt() {
    io.poll();
    // Once poll has run out of work the context counts as stopped, and a later poll would return
    // without running anything.
    io.restart();
}

}  // namespace testsupport
