#include "router/router.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <natpmp.h>
#include <netinet/in.h>
#include <sys/select.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "sprache/sprache.h"

namespace router {

namespace {

using Uhr = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int leaseSekunden = 3600;
// Renewed at half-time, so that a lost renewal still has the other half to be repeated in.
constexpr auto erneuerung = std::chrono::seconds(leaseSekunden / 2);
constexpr auto fristJeWeg = 2000ms;
// UPnP's search takes most of its way's time; the calls to the router after it the rest.
constexpr int suchMillisekunden = 1500;
constexpr const char* beschreibung = "brettspiel";

enum class Weg { keiner, natpmp, upnp };

// What the way that answered needs to renew and to remove its mapping.
struct Zuordnung {
    Weg weg = Weg::keiner;
    std::string aussenAdresse;
    unsigned short aussenPort = 0;
    // UPnP: where the router takes its commands, and this machine's address behind it.
    std::string steuerung, dienst, innenAdresse;
    bool dauerhaft = false;  // the router keeps no leases: the mapping holds until removed
};

// NAT-PMP: one request and its answer, waiting at most until bis.
// An error (a router that refuses, or a port nothing listens on) ends the wait at once.
bool natpmpAntwort(natpmp_t& n, natpmpresp_t& antwort, Uhr::time_point bis) {
    int r = NATPMP_TRYAGAIN;
    while (r == NATPMP_TRYAGAIN) {
        const auto rest = std::chrono::duration_cast<std::chrono::microseconds>(bis - Uhr::now());
        if (rest <= 0us) return false;
        timeval warte{};
        getnatpmprequesttimeout(&n, &warte);
        const long wartet = warte.tv_sec * 1000000L + warte.tv_usec;
        if (wartet > rest.count())
            warte = {static_cast<time_t>(rest.count() / 1000000),
                     static_cast<suseconds_t>(rest.count() % 1000000)};
        fd_set lesbar;
        FD_ZERO(&lesbar);
        FD_SET(n.s, &lesbar);
        select(n.s + 1, &lesbar, nullptr, nullptr, &warte);
        r = readnatpmpresponseorretry(&n, &antwort);
    }
    return r == 0;
}

// Maps the port for the lease (0: removes it); the router's address and the port it gave.
bool natpmpOrdne(unsigned short port, int lease, Zuordnung& z) {
    natpmp_t n;
    if (initnatpmp(&n, 0, 0) < 0) return false;
    const Uhr::time_point bis = Uhr::now() + fristJeWeg;
    natpmpresp_t antwort{};
    bool gut = sendnewportmappingrequest(&n, NATPMP_PROTOCOL_TCP, port, port, lease) >= 0 &&
               natpmpAntwort(n, antwort, bis) && antwort.type == NATPMP_RESPTYPE_TCPPORTMAPPING;
    if (gut && lease > 0) {
        z.aussenPort = antwort.pnu.newportmapping.mappedpublicport;
        gut = sendpublicaddressrequest(&n) >= 0 && natpmpAntwort(n, antwort, bis) &&
              antwort.type == NATPMP_RESPTYPE_PUBLICADDRESS;
        char text[INET_ADDRSTRLEN] = "";
        if (gut) inet_ntop(AF_INET, &antwort.pnu.publicaddress.addr, text, sizeof text);
        z.aussenAdresse = text;
        z.weg = Weg::natpmp;
    }
    closenatpmp(&n);
    return gut;
}

bool upnpOrdne(const std::string& port, Zuordnung& z) {
    const std::string lease = z.dauerhaft ? "0" : std::to_string(leaseSekunden);
    int r =
        UPNP_AddPortMapping(z.steuerung.c_str(), z.dienst.c_str(), port.c_str(), port.c_str(),
                            z.innenAdresse.c_str(), beschreibung, "TCP", nullptr, lease.c_str());
    // 725: OnlyPermanentLeasesSupported; the mapping is then removed when the game ends.
    if (r == 725 && !z.dauerhaft) {
        z.dauerhaft = true;
        return upnpOrdne(port, z);
    }
    return r == UPNPCOMMAND_SUCCESS;
}

// Finds the router (an Internet Gateway Device), then maps the port on it.
bool upnpFrage(unsigned short port, Zuordnung& z) {
    int fehler = 0;
    UPNPDev* geraete =
        upnpDiscover(suchMillisekunden, nullptr, nullptr, UPNP_LOCAL_PORT_ANY, 0, 2, &fehler);
    if (geraete == nullptr) return false;
    UPNPUrls urls{};
    IGDdatas daten{};
    char innen[64] = "";
#if MINIUPNPC_API_VERSION >= 18
    char wan[64] = "";
    const int igd = UPNP_GetValidIGD(geraete, &urls, &daten, innen, sizeof innen, wan, sizeof wan);
#else
    const int igd = UPNP_GetValidIGD(geraete, &urls, &daten, innen, sizeof innen);
#endif
    freeUPNPDevlist(geraete);
    bool gut = igd == 1;  // a connected router
    if (gut) {
        z.steuerung = urls.controlURL;
        z.dienst = daten.first.servicetype;
        z.innenAdresse = innen;
        char aussen[40] = "";
        gut = UPNP_GetExternalIPAddress(z.steuerung.c_str(), z.dienst.c_str(), aussen) ==
                  UPNPCOMMAND_SUCCESS &&
              aussen[0] != '\0' && upnpOrdne(std::to_string(port), z);
        z.aussenAdresse = aussen;
        z.aussenPort = port;
        z.weg = Weg::upnp;
    }
    if (igd != 0) FreeUPNPUrls(&urls);
    return gut;
}

bool erneuere(unsigned short port, Zuordnung& z) {
    if (z.weg == Weg::natpmp) return natpmpOrdne(port, leaseSekunden, z);
    return upnpOrdne(std::to_string(port), z);
}

void loese(unsigned short port, Zuordnung& z) {
    if (z.weg == Weg::natpmp) {
        natpmpOrdne(port, 0, z);
    } else if (z.weg == Weg::upnp) {
        const std::string p = std::to_string(port);
        UPNP_DeletePortMapping(z.steuerung.c_str(), z.dienst.c_str(), p.c_str(), "TCP", nullptr);
    }
}

// One request: its thread asks, holds the lease and removes it when told to end.
struct Anfrage {
    unsigned short port;
    bool ipv6;
    std::mutex sperre;
    std::condition_variable geweckt;
    bool ende = false;     // guarded by sperre
    bool antwort = false;  // guarded by sperre
    Zuordnung zuordnung;   // the answer's, guarded by sperre once antwort is set
    bool fertig = false;   // guarded by sperre: the thread has done its last step
    std::thread faden;

    Anfrage(unsigned short p, bool v6) : port(p), ipv6(v6) {
        faden = std::thread([this] { arbeite(); });
    }

    void arbeite() {
        Zuordnung z;
        if (!natpmpOrdne(port, leaseSekunden, z)) {
            z = Zuordnung();
            if (!upnpFrage(port, z)) z = Zuordnung();
        }
        std::unique_lock<std::mutex> l(sperre);
        zuordnung = z;
        antwort = true;
        while (z.weg != Weg::keiner && !ende) {
            if (geweckt.wait_for(l, erneuerung, [this] { return ende; })) break;
            l.unlock();
            erneuere(port, z);
            l.lock();
        }
        l.unlock();
        loese(port, z);
        l.lock();
        fertig = true;
    }
    void beende() {
        std::lock_guard<std::mutex> l(sperre);
        ende = true;
        geweckt.notify_all();
    }
    bool istFertig() {
        std::lock_guard<std::mutex> l(sperre);
        return fertig;
    }
};

// The request of the game now open, and those of ended games still removing their leases.
// The holder's end, at the program's exit, ends and joins them all.
struct Anfragen {
    bool erlaubt = false;
    std::unique_ptr<Anfrage> jetzt;
    std::vector<std::unique_ptr<Anfrage>> gehende;

    void raeumeAuf() {
        for (auto i = gehende.begin(); i != gehende.end();) {
            if ((*i)->istFertig()) {
                (*i)->faden.join();
                i = gehende.erase(i);
            } else {
                ++i;
            }
        }
    }
    void gibAuf() {
        if (!jetzt) return;
        jetzt->beende();
        gehende.push_back(std::move(jetzt));
    }
    ~Anfragen() {
        gibAuf();
        for (auto& a : gehende) a->faden.join();
    }
};

Anfragen anfragen;

std::string mitPort(const std::string& adresse, unsigned short port) {
    return adresse + ":" + std::to_string(port);
}

}  // namespace

void erlaube(bool ja) {
    anfragen.erlaubt = ja;
}

bool erlaubt() {
    return anfragen.erlaubt;
}

void frage(unsigned short port, bool ipv6) {
    gibFrei();
    if (!anfragen.erlaubt) return;
    anfragen.jetzt = std::make_unique<Anfrage>(port, ipv6);
}

void gibFrei() {
    anfragen.gibAuf();
    anfragen.raeumeAuf();
}

bool beantwortet() {
    anfragen.raeumeAuf();
    if (!anfragen.jetzt) return false;
    std::lock_guard<std::mutex> l(anfragen.jetzt->sperre);
    return anfragen.jetzt->antwort;
}

std::string zeile() {
    if (!beantwortet()) return "";
    Anfrage& a = *anfragen.jetzt;
    Zuordnung z;
    {
        std::lock_guard<std::mutex> l(a.sperre);
        z = a.zuordnung;
    }
    std::vector<std::string> wo;
    if (z.weg != Weg::keiner) wo.push_back(mitPort(z.aussenAdresse, z.aussenPort));
    const std::string v6 = a.ipv6 ? globaleIpv6Adresse() : "";
    if (!v6.empty()) wo.push_back(mitPort("[" + v6 + "]", a.port));
    if (wo.empty())
        return sprache::uebersetzt(
            "Der Router oeffnet keinen Port: nur im eigenen Netz erreichbar");
    std::string liste = wo.front();
    for (std::size_t i = 1; i < wo.size(); ++i) liste += ", " + wo[i];
    return sprache::fuelle(sprache::uebersetzt("Im Internet erreichbar: %s"), {liste});
}

std::string globaleIpv6Adresse() {
    ifaddrs* liste = nullptr;
    if (getifaddrs(&liste) != 0) return "";
    std::string gefunden;
    for (const ifaddrs* i = liste; i != nullptr && gefunden.empty(); i = i->ifa_next) {
        if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET6) continue;
        const in6_addr& a = reinterpret_cast<const sockaddr_in6*>(i->ifa_addr)->sin6_addr;
        if ((a.s6_addr[0] & 0xe0) != 0x20) continue;  // global unicast is 2000::/3
        char text[INET6_ADDRSTRLEN] = "";
        if (inet_ntop(AF_INET6, &a, text, sizeof text) != nullptr) gefunden = text;
    }
    freeifaddrs(liste);
    return gefunden;
}

}  // namespace router
