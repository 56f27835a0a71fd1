#pragma once

#include <asio.hpp>

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "net/rahmen.h"

// One TCP connection of a network game, either side: reads frames into checked messages
// and writes messages in order. Driven by the io_context its owner polls; no threads.
namespace net {

class Leitung : public std::enable_shared_from_this<Leitung> {
public:
    // A message, or the state that ends the reading (leer, zuGross); a text that is no JSON
    // comes as keinJson and reading goes on.
    using Empfang = std::function<void(Lesestand stand, const nlohmann::json& nachricht)>;
    using Ende = std::function<void()>;

    Leitung(asio::ip::tcp::socket socket, std::size_t grenze);
    // Starts reading; ende is called once, when the connection is gone or closed.
    void beginne(Empfang empfang, Ende ende);
    void setzeGrenze(std::size_t grenze) { leser.setzeGrenze(grenze); }
    void sende(const nlohmann::json& nachricht);
    // Closes once what is queued has been written (a refusal that is to arrive).
    void schliesseNachSenden();
    void schliesse();
    bool offen() const { return istOffen; }
    const asio::ip::address& adresse() const { return gegenueber; }

private:
    void lies();
    void schreib();
    void beende();

    asio::ip::tcp::socket socket;
    asio::ip::address gegenueber;
    Leser leser;
    std::array<char, 4096> puffer{};
    std::deque<std::string> warteschlange;
    Empfang empfang;
    Ende ende;
    bool istOffen = true;
    bool schreibt = false;
    bool schliessen = false;  // after the queue
};

}  // namespace net
