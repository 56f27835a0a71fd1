// A tab has no sockets of the system's, and its lid offers no network game
// (plattform::hatNetzspiel), so the network's code is linked but never reached. The seal and
// the router's request stand in here without libsodium and the router's libraries: the seal
// refuses every exchange and every frame, so no connection could ever be taken up, and the
// router is never asked.
#include "net/siegel.h"
#include "router/router.h"

// The seal keeps the class of net/siegel.h, whose counters only the real one moves.
#pragma clang diagnostic ignored "-Wunused-private-field"

namespace net::siegel {

const char kennung[4] = {'\xf0', 'b', 's', '\x02'};

std::size_t siegelBytes() {
    return 16;
}

namespace cpace {
Bytes lvCat(std::initializer_list<Bytes>) {
    return {};
}
Bytes generatorString(const Bytes&, const Bytes&, const Bytes&) {
    return {};
}
Bytes generator(const Bytes&, const Bytes&, const Bytes&) {
    return {};
}
Bytes mal(const Bytes&, const Bytes&) {
    return {};
}
Bytes iskIr(const Bytes&, const Bytes&, const Bytes&, const Bytes&, const Bytes&, const Bytes&) {
    return {};
}
}  // namespace cpace

Bytes Eroeffnung::alsBytes() const {
    return {};
}
bool Eroeffnung::aus(const Bytes&) {
    return false;
}
Bytes platzZeichen(const Bytes&, const std::string&) {
    return {};
}
bool nennt(const Eroeffnung&, const std::string&) {
    return false;
}
Beitritt::Beitritt(const std::string&, const std::string&) {}
bool Beitritt::schliesse(const Bytes&, Schluessel&) const {
    return false;
}
bool antworte(const Eroeffnung&, const std::string&, Bytes&, Schluessel&) {
    return false;
}
Bytes ablehnung(const std::string&) {
    return {};
}
std::string codePasswort(const std::string& code) {
    return code;
}
Bytes Siegel::versiegle(const Bytes&) {
    return {};
}
bool Siegel::oeffne(const Bytes&, Bytes&) {
    return false;
}

}  // namespace net::siegel

namespace router {

void erlaube(bool) {}
bool erlaubt() {
    return false;
}
void frage(unsigned short, bool) {}
void gibFrei() {}
bool beantwortet() {
    return false;
}
std::string zeile() {
    return "";
}
std::string globaleIpv6Adresse() {
    return "";
}

}  // namespace router
