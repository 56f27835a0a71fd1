/*
 * Answers a browser that speaks HTTP to the game's port, either with a page file held in memory or
 * by turning its connection into a WebSocket. An Anfrage collects the request's bytes until its
 * headers end, then either holds a finished answer, which Seite builds from files loaded
 * beforehand, or reports that a WebSocket is wanted. In that case the same Anfrage goes to
 * WebSocket::nimmAn, which reads the parsed headers again, so it must still hold them then. The
 * remaining functions tell HTTP from game bytes and look up this machine's own address.
 */
#include "net/seite.h"

// A tab never hosts, and lacks the system's list of addresses.
#ifndef __EMSCRIPTEN__
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#endif

#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace net {

namespace {

const char* const installiert = "/usr/share/games/brettspiel-web";

// False when the file cannot be opened or a read fails; an empty file is read successfully as
// empty text.
bool liesDatei(const std::filesystem::path& pfad, std::string& inhalt) {
    std::ifstream ein(pfad, std::ios::binary);
    if (!ein) return false;
    inhalt.assign(std::istreambuf_iterator<char>(ein), std::istreambuf_iterator<char>());
    return !ein.bad();
}

// A short answer with a text body; every answer closes the connection.
std::string kurz(const char* status, const std::string& extra = "") {
    const std::string koerper = std::string(status) + "\n";
    return std::string("HTTP/1.1 ") + status + "\r\nContent-Type: text/plain; charset=utf-8\r\n" +
           extra + "Content-Length: " + std::to_string(koerper.size()) +
           "\r\nConnection: close\r\n\r\n" + koerper;
}

}  // namespace

const std::vector<Seite::Datei>& Seite::tabelle() {
    static const std::vector<Datei> namen = {
        {"/index.html", "text/html; charset=utf-8", ""},
        {"/seite.js", "text/javascript; charset=utf-8", ""},
        {"/brettspiel.js", "text/javascript; charset=utf-8", ""},
        {"/brettspiel.wasm", "application/wasm", ""},
        {"/brettspiel.data.gz", "application/gzip", ""},
    };
    return namen;
}

std::shared_ptr<const Seite> Seite::lade(const std::string& ordner) {
    if (ordner.empty()) return nullptr;
    auto seite = std::make_shared<Seite>();
    // Each entry is copied, because the shared table keeps its contents empty and only the copy
    // receives the file's bytes.
    for (Datei d : tabelle()) {
        // The leading slash has to go: joined as "/index.html" the name would count as an absolute
        // path and replace ordner altogether.
        if (!liesDatei(std::filesystem::path(ordner) / d.pfad.substr(1), d.inhalt)) return nullptr;
        seite->dateien.push_back(std::move(d));
    }
    return seite;
}

std::string Seite::findeOrdner() {
    // build/ is the game's folder in a checkout, and ./play --web builds build-web/ beside it.
    for (const char* ordner : {"build-web", "../build-web", installiert}) {
        bool alle = true;
        // With an error code to write to, is_regular_file answers false for a path it cannot
        // examine instead of throwing.
        std::error_code fehler;
        for (const Datei& d : tabelle())
            alle = alle && std::filesystem::is_regular_file(
                               std::filesystem::path(ordner) / d.pfad.substr(1), fehler);
        // A folder counts only when it holds all the files, so a half-finished build is passed
        // over for the next candidate.
        if (alle) return ordner;
    }
    return "";
}

std::string Seite::antwort(const std::string& methode, const std::string& ziel,
                           bool upgrade) const {
    // An upgrade arrives here only if it was not a valid WebSocket request for "/", since
    // Anfrage::fuettere keeps that one to itself.
    if (upgrade) return kurz("501 Not Implemented");
    const bool kopf = methode == "HEAD";
    if (!kopf && methode != "GET") return kurz("405 Method Not Allowed", "Allow: GET, HEAD\r\n");
    // A query is no part of the name: the page's own options (?seite=...) travel in it.
    const std::string pfad = ziel.substr(0, ziel.find('?'));
    // The comparison below is for the whole name: "/?seite=2" becomes "/" and then "/index.html",
    // while "/index.html/" matches nothing and gets 404.
    const std::string name = pfad == "/" ? "/index.html" : pfad;
    for (const Datei& d : dateien) {
        if (d.pfad != name) continue;
        // HEAD gets the same headers as GET, Content-Length of the real file included, and only
        // the body is left out.
        return "HTTP/1.1 200 OK\r\nContent-Type: " + d.art +
               "\r\nContent-Length: " + std::to_string(d.inhalt.size()) +
               "\r\nCache-Control: no-cache\r\nX-Content-Type-Options: nosniff\r\n"
               "Connection: close\r\n\r\n" +
               (kopf ? std::string() : d.inhalt);
    }
    return kurz("404 Not Found");
}

namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;

struct Anfrage::Innen {
    std::shared_ptr<const Seite> seite;
    http::request_parser<http::empty_body> leser;
    std::string puffer;  // what the parser has not taken yet
};

Anfrage::Anfrage(std::shared_ptr<const Seite> seite) : innen(std::make_unique<Innen>()) {
    innen->seite = std::move(seite);
    innen->leser.header_limit(groessteAnfrage);
}

Anfrage::~Anfrage() = default;

bool Anfrage::fuettere(const char* daten, std::size_t anzahl) {
    // Once the outcome is known it stays: later bytes are dropped and cannot change the answer.
    if (!fertig.empty() || willWebSocket) return true;
    std::string& puffer = innen->puffer;
    puffer.append(daten, anzahl);
    auto& leser = innen->leser;
    boost::beast::error_code fehler;
    // The parser may take only part of what it is given and wants the rest again together with the
    // bytes that follow, so only what it took is erased. It is called again as long as it makes
    // progress; when it takes nothing, the loop ends and the remainder waits for the next call.
    while (!puffer.empty() && !leser.is_header_done()) {
        const std::size_t genommen =
            leser.put(boost::asio::const_buffer(puffer.data(), puffer.size()), fehler);
        puffer.erase(0, genommen);
        if (fehler == http::error::need_more && genommen > 0) continue;
        break;
    }
    // Waiting for more is allowed only while the untaken remainder stays within groessteAnfrage.
    // Beyond that the code falls through to the 431 answer, so a header line without an end cannot
    // make the buffer grow without bound.
    const bool mehr = fehler == http::error::need_more || (!fehler && !leser.is_header_done());
    if (mehr && puffer.size() <= groessteAnfrage) return false;
    const auto& kopf = leser.get();
    if (fehler == http::error::header_limit || puffer.size() > groessteAnfrage) {
        fertig = kurz("431 Request Header Fields Too Large");
    } else if (fehler && fehler != http::error::need_more) {
        fertig = kurz("400 Bad Request");
    } else if (websocket::is_upgrade(kopf) && kopf.target() == "/") {
        // A browser waits for the answer before its first frame; bytes before it are no
        // browser's.
        if (puffer.empty())
            willWebSocket = true;
        else
            fertig = kurz("400 Bad Request");
    } else {
        // Any Upgrade header counts here, whatever protocol it names, and leads to the 501 in
        // Seite::antwort.
        const bool upgrade = kopf.find(http::field::upgrade) != kopf.end();
        fertig = innen->seite ? innen->seite->antwort(std::string(kopf.method_string()),
                                                      std::string(kopf.target()), upgrade)
                              : kurz("404 Not Found");
    }
    return true;
}

struct WebSocket::Innen {
    websocket::stream<asio::ip::tcp::socket> strom;
    explicit Innen(asio::ip::tcp::socket socket) : strom(std::move(socket)) {}
};

WebSocket::WebSocket(asio::ip::tcp::socket socket, std::size_t groessteNachricht)
    : innen(std::make_unique<Innen>(std::move(socket))) {
    innen->strom.binary(true);
    // Without automatic fragmenting each schreibe goes out as one WebSocket frame.
    innen->strom.auto_fragment(false);
    setzeGrenze(groessteNachricht);
}

WebSocket::~WebSocket() = default;

// The tab's socket layer asks for the subprotocol "binary"; a browser refuses an answer that
// names one it did not ask for. Beast's refusal of a bad upgrade closes as every answer does.
void WebSocket::nimmAn(const Anfrage& anfrage, Fertig fertig) {
    const auto& kopf = anfrage.innen->leser.get();
    const auto protokolle = kopf.find(http::field::sec_websocket_protocol);
    // This is a plain search in the header's text, so a list such as "chat, binary" is accepted
    // too.
    const bool binaer = protokolle != kopf.end() &&
                        protokolle->value().find("binary") != boost::beast::string_view::npos;
    innen->strom.set_option(
        websocket::stream_base::decorator([binaer](websocket::response_type& a) {
            if (a.result() != http::status::switching_protocols)
                a.set(http::field::connection, "close");
            else if (binaer)
                a.set(http::field::sec_websocket_protocol, "binary");
        }));
    innen->strom.async_accept(
        kopf, [fertig](const boost::system::error_code& fehler) { fertig(fehler, 0); });
}

void WebSocket::setzeGrenze(std::size_t groessteNachricht) {
    innen->strom.read_message_max(groessteNachricht);
}

void WebSocket::lies(asio::mutable_buffer puffer, Fertig fertig) {
    // May finish with only a part of a message; the caller gets the number of bytes and treats
    // them as a stream, without regard to message ends.
    innen->strom.async_read_some(puffer, std::move(fertig));
}

void WebSocket::schreibe(asio::const_buffer bytes, Fertig fertig) {
    innen->strom.async_write(bytes, std::move(fertig));
}

void WebSocket::schliesse() {
    // Both calls below report into fehler instead of throwing, so closing a socket whose peer has
    // already gone raises nothing. The TCP connection ends directly, without a WebSocket closing
    // handshake.
    boost::system::error_code fehler;
    auto& socket = innen->strom.next_layer();
    socket.shutdown(asio::ip::tcp::socket::shutdown_both, fehler);
    socket.close(fehler);
}

bool istHttp(unsigned char erstesByte) {
    return erstesByte >= 'A' && erstesByte <= 'Z';
}

#ifdef __EMSCRIPTEN__
std::string eigeneAdresse() {
    return "127.0.0.1";
}
#else
std::string eigeneAdresse() {
    ifaddrs* liste = nullptr;
    if (getifaddrs(&liste) != 0) return "127.0.0.1";
    std::string gefunden;
    // The loop stops at the first address that could be turned into text.
    for (const ifaddrs* i = liste; i != nullptr && gefunden.empty(); i = i->ifa_next) {
        if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
        const in_addr& a = reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr;
        if ((ntohl(a.s_addr) >> 24) == 127) continue;
        char text[INET_ADDRSTRLEN] = "";
        if (inet_ntop(AF_INET, &a, text, sizeof text) != nullptr) gefunden = text;
    }
    // The list may be freed here because gefunden holds its own copy of the text.
    freeifaddrs(liste);
    return gefunden.empty() ? "127.0.0.1" : gefunden;
}
#endif

}  // namespace net
