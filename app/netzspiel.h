#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/aufruf.h"
#include "app/spielstand.h"
#include "logic/logic.h"
#include "net/gast.h"
#include "net/gastgeber.h"
#include "net/partie.h"

// The shell's side of a network game: this machine either hosts it (the Tisch decides, the
// shell plays its events) or joins one (the host's events arrive over the connection). Every
// intent of this machine's players and of the host's computer goes out as a request; every
// event comes back through the same steps keys and clicks take, when the scene is ready
// for it. Polled once a frame; no GL here.
namespace netzspiel {

// Opens a game on the port (0: the system chooses) of the address (every address by
// default); the line says where and with which code, or why the port did not open, and goes
// to standard output, or to standard error when the port did not open. The command line's
// --eroeffnen, the lid's "Eroeffnen" and a host's "Weiterspielen" all open here. Tests
// shorten the limits.
bool eroeffne(unsigned short port, std::uint32_t saat, std::string& zeile,
              const std::string& adresse = "0.0.0.0", const net::Grenzen& grenzen = net::Grenzen());
// A seat token, when given, is this machine's from an earlier run of the same game. Tests
// shorten the tries after a lost connection.
bool trittBei(const std::string& host, unsigned short port, const std::string& code,
              const std::string& platz = "",
              const net::Wiederholung& wiederholung = net::Wiederholung());
// The start of a run: BRETTSPIEL_SAAT, when set, seeds the die (of the host: the game's), so
// that a test plays the same game every time; the join the command line asks for begins. A
// join to the game of this machine's save (gespeichert, when given: the same host, port and
// code) greets the host with the saved seat token, as "Weiterspielen" does. The lid opens the
// game that --eroeffnen asks for (netzdeckel::uebernimmAufruf).
void starte(const NetzAufruf& aufruf, const spielstand::Stand* gespeichert = nullptr);
// Watches a network game from this machine: joins it without a colour, shows every event
// and sends nothing but the pulse; the keys of the game say so in the corner. A watcher
// keeps no save: the game is the players', and the host's again after any loss (a game
// watched to the end still joins this machine's list of finished games).
bool schaueZu(const std::string& host, unsigned short port, const std::string& code,
              const net::Wiederholung& wiederholung = net::Wiederholung());
// This machine watches the network game that is on.
bool zuschauer();
// The line the corner shows for a key of the game on a watching machine.
std::string zuschauerGrund();
// Takes up the network game of a save: the host opens its port again with the same code
// and seats, a joining machine greets the host again with its seat token. False, with the
// reason on standard error and in the corner, when the port cannot be opened or the seats
// do not fit the game.
bool fahreFort(const spielstand::Stand& stand);
// What the save of this machine adds to the game: none outside a network game and on a
// joining machine that has not been welcomed.
std::optional<spielstand::Netz> spielstandNetz();
// A network game is on, hosted here or joined.
bool aktiv();
// The network games begun here since the program started, the one on now among them: each
// has a number of its own.
int partieNummer();
bool gastgeber();
// The game ends here: the connection or the port is closed.
void beende();

// The people at this machine play the colour (the host's computer is not among them).
bool spieltHier(logic::Farbe farbe);
// A request has gone out and its answer has not yet been played: no second one meanwhile.
bool wartet();
// An intent of this machine: {"art": "wuerfeln", ...} and the others of net::Tisch. A joining
// machine without its host says so in the corner instead.
void fordere(const nlohmann::json& anfrage);

// The host hands every colour whose machine has gone to the computer; it returns to its
// machine when that comes back. The corner says which colours the computer now plays, or
// that none waited; on a joining machine, that this is the host's.
void uebergibGetrennte();

// One frame: what the network has brought, then the next event if the scene is ready.
void takt();
// Between frames: the network alone, what it has brought taken in and, on the host, the
// events it decided sent on. True when something has come for the scene to play.
bool horche();

// Whole states the scene has taken since the start: a scene that follows every event takes
// only the one of its welcome.
int uebernahmen();
// The host's line that names port and code; empty unless this machine hosts.
std::string offenText();
// This machine's number in the game (net::gastgeberMaschine on the host); net::keineMaschine
// outside a network game and until the host has welcomed it.
int maschine();
// A machine as the lids name it: "Gastgeber", "Rechner 2", ...
std::string maschinenName(int maschine);
// Why the last join ended, in one line; empty again once another join begins.
const std::string& beitrittsFehler();

// The seats as the host last told them; null outside a network game.
const net::Sitze* sitze();
// "2 schauen zu" ("1 schaut zu"): how many machines watch; empty while none does.
std::string zuschauerZeile();
// The lines the corner adds: each colour whose machine is gone, how many watch, and why a
// join failed.
std::vector<std::string> eckZeilen();

}  // namespace netzspiel
