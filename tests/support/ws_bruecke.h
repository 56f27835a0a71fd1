#pragma once

#include <memory>
#include <vector>

#include "net/asio.h"

// What a browser tab's socket layer does, for tests on one machine: each TCP connection to
// the bridge becomes a WebSocket to the host (subprotocol "binary"), each read becomes one
// binary message, and the messages' payloads come back as a stream. Polled, no threads.
namespace testsupport {

class WsBruecke {
public:
    explicit WsBruecke(unsigned short ziel);
    ~WsBruecke();
    unsigned short port() const;
    void takt();
    // While stumm, nothing is passed on either way: a tab that has frozen.
    void setzeStumm(bool s) { stumm = s; }
    bool istStumm() const { return stumm; }

    struct Paar;

private:
    void nimmAn();

    asio::io_context io;
    asio::ip::tcp::acceptor annahme;
    unsigned short ziel;
    bool stumm = false;
    std::vector<std::shared_ptr<Paar>> paare;
};

}  // namespace testsupport
