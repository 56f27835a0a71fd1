#pragma once

#include <string>

// The host's request to its home router to forward the game's port from the internet, by
// NAT-PMP and then UPnP IGD. Both libraries block, so the asking runs in a thread of this
// module's own (about 2 s at most for each way), and the frame loop only polls its answer.
// The lease lasts an hour and is renewed at half-time; it is removed when the game ends, and
// at the latest when the program exits, where the thread is joined. No other part of the
// game touches threads; no GL here.
namespace router {

// The program's command line allows the request (unless --ohne-router); until then no
// request goes out, so that a program that only links the game asks nothing.
void erlaube(bool ja);
bool erlaubt();

// Asks for the TCP port, in the background; a lease asked for before is given up first. ipv6:
// the port is open on IPv6 too, so that this machine's global IPv6 address reaches it.
void frage(unsigned short port, bool ipv6);
// Gives the lease up, in the background: the game has ended.
void gibFrei();

// Whether the router has answered the request of the game now open: false while it asks and
// when nothing was asked.
bool beantwortet();
// The line that says how the game is reached from outside, in the game's language, once
// answered: "Im Internet erreichbar: <address>:<port>" (with a global IPv6 address of this
// machine named too, where it has one), or that the router opens no port; empty before.
std::string zeile();

// A global IPv6 address of this machine, empty where it has none.
std::string globaleIpv6Adresse();

}  // namespace router
