#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "net/rahmen.h"

// A joining machine's side of a network game: the connection to the host, the greeting
// with the code (and the seat token, when it has been here before), the host's messages in
// order. A connection that is lost after the welcome is tried again every wiederholung
// for aufgebenNach, with the seat token; a refusal or a host that is not there at the
// first try ends it with one line in the game's language. A host that has sent nothing for
// puls.stille counts as lost. Polled from the frame clock; no threads.
namespace net {

enum class GastZustand { verbindet, verbunden, getrennt, aufgegeben };

struct Wiederholung {
    std::chrono::milliseconds abstand{2000};
    std::chrono::milliseconds aufgebenNach{120000};
    Puls puls;
};

class Gast {
public:
    // A machine that watches (zuschauen) greets without a seat token and takes no colour.
    Gast(const std::string& host, unsigned short port, const std::string& code,
         const std::string& platz = "", Wiederholung wiederholung = Wiederholung(),
         bool zuschauen = false);
    ~Gast();

    void takt();
    // Closes the connection and greets again after wiederholung.abstand: a watcher, which asks
    // for nothing, gets the whole state again that way.
    void erneuere();
    // A request to the host; dropped while there is no connection.
    void sende(const nlohmann::json& anfrage);

    GastZustand zustand() const;
    // Why the game was left (aufgegeben) or the last refusal: one line in the game's language,
    // with the system's reason where there is one.
    const std::string& grund() const;
    // The machine number and seat token of the welcome; keineMaschine and empty before it.
    int maschine() const;
    const std::string& platz() const;
    // The host's messages, oldest first (the welcome and refusals among them).
    std::deque<nlohmann::json>& ankunft();

    struct Innen;

private:
    std::unique_ptr<Innen> innen;
};

// "HOST:PORT" into its parts; false for anything else (the port 1 to 65535).
bool trenneAdresse(const std::string& text, std::string& host, unsigned short& port);

}  // namespace net
